/*
 * Turns "KEY=VALUE" texts into typed members of a DownloadPrefs record and turns the record back
 * into texts. An assignment is split at its '=', its key is looked up with FindPrefField, and the
 * value is checked by the field's kind before being written through the field's member pointer.
 * Refusals and key listings take their wording from one function, so both state the same range.
 */
#include "tools/tandrel-cli/commands/pref_settings.h"

#include <charconv>
#include <cstdint>

#include "api/families/pref_fields.h"
#include "core/text/text_codec.h"
#include "core/values/value_checks.h"

namespace tandrel::cli {
namespace {

// What is wrong with `value` for `field`, or nothing after storing it.
std::string Take(const PrefField& field, const std::string& value, DownloadPrefs& prefs) {
    switch (field.kind) {
        case PrefKind::kNumber: {
            std::int64_t number = -1;
            // Eighteen digits at most, 999999999999999999, fit in 64 bits, so from_chars cannot
            // overflow.
            const bool digits = IsDigitsText(FromUtf8(value)) && value.size() <= 18;
            if (digits) std::from_chars(value.data(), value.data() + value.size(), number);
            if (!digits || number < field.lowest || number > field.highest) break;
            prefs.*field.number = number;
            return {};
        }
        case PrefKind::kFlag:
            if (value != "true" && value != "false") break;
            prefs.*field.flag = value == "true";
            return {};
        case PrefKind::kFolder: {
            std::u16string folder = FromUtf8(value);
            // Folder length is counted in UTF-16 units after conversion, not in the bytes of
            // `value`.
            const auto units = static_cast<std::int64_t>(folder.size());
            if (units < field.lowest || units > field.highest) break;
            prefs.*field.folder = std::move(folder);
            return {};
        }
    }
    // Every failed check breaks out of the switch before its store, so reaching this line means
    // `prefs` is untouched.
    return std::string(field.key) + " wants " + PrefValuesTaken(field);
}

}  // namespace

std::string PrefValuesTaken(const PrefField& field) {
    const std::string range = std::to_string(field.lowest) + " to " + std::to_string(field.highest);
    switch (field.kind) {
        case PrefKind::kNumber:
            return "a whole number from " + range;
        case PrefKind::kFlag:
            return "true or false";
        case PrefKind::kFolder:
            return "a folder of " + range + " characters";
    }
    return {};
}

std::string ApplyPrefSetting(DownloadPrefs& prefs, const std::string& assignment) {
    // The first '=' splits, so a value may contain more: "KEY=a=b" gives "a=b".
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) return "'" + assignment + "' is not KEY=VALUE";
    const std::string key = assignment.substr(0, eq);
    const PrefField* field = FindPrefField(key);
    // A field that exists but is not editable is refused with the same words as an unknown key.
    if (!field || !field->editable) return "unknown preference '" + key + "' (see 'prefs get')";
    return Take(*field, assignment.substr(eq + 1), prefs);
}

std::vector<std::pair<std::string, std::string>> PrefTexts(const DownloadPrefs& prefs) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const PrefField& field : PrefFields()) {
        texts.emplace_back(field.key, ToUtf8(PrefValueText(field, prefs)));
    }
    return texts;
}

}  // namespace tandrel::cli
