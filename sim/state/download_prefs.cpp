/*
 * Turns the text fields of a request body into typed download settings and a week schedule. Each
 * Apply function copies the current state, builds a table of rules that write into that copy, and
 * runs the table through ApplyRules. The copy replaces the caller's object only after every check
 * has passed, so a refused request changes nothing. Nothing here locks; callers must keep other
 * threads off the object meanwhile.
 */
#include "sim/state/download_prefs.h"

#include <functional>
#include <vector>

namespace tandrel::sim {
namespace {

constexpr std::size_t kLongestFolder = 4095;

// One field of a body and how it is checked and stored.
struct FieldRule {
    const char* name;
    // Returns false for a bad text and then leaves its target as it was.
    std::function<bool(const std::string& text)> apply;
};

bool Refuse(std::string* why, const std::string& text) {
    *why = text;
    return false;
}

// The rule keeps the bare pointer, so the target must outlive it. The same holds for IntInto and
// FolderInto.
std::function<bool(const std::string&)> BoolInto(bool* target) {
    return [target](const std::string& text) {
        const std::optional<bool> value = ReadBoolText(text);
        if (value) *target = *value;
        return value.has_value();
    };
}

std::function<bool(const std::string&)> IntInto(int* target, int low, int high) {
    return [target, low, high](const std::string& text) {
        const std::optional<long long> value = ReadIntText(text);
        // Compared as long long, before the cast, so a number too large for int is refused instead
        // of wrapping into the range. Both limits are allowed values.
        if (!value || *value < low || *value > high) {
            return false;
        }
        *target = static_cast<int>(*value);
        return true;
    };
}

std::function<bool(const std::string&)> FolderInto(std::string* target) {
    return [target](const std::string& text) {
        // Checks the length in bytes only; whether the folder exists is settled in ApplySettings,
        // once all fields are in.
        if (text.size() > kLongestFolder) {
            return false;
        }
        *target = text;
        return true;
    };
}

// Goes by the rules, not by the fields: a field without a rule is ignored and an absent one keeps
// its value. It stops at the first bad value in table order, when earlier rules have already
// written, so targets must belong to a scratch copy.
bool ApplyRules(const TextFields& fields, const std::vector<FieldRule>& rules, std::string* why) {
    for (const FieldRule& rule : rules) {
        const std::optional<std::string> text = fields.Find(rule.name);
        if (text && !rule.apply(*text)) {
            return Refuse(why, std::string("invalid value for ") + rule.name);
        }
    }
    return true;
}

// "1,1,2,...," with exactly 24 values from 1 to 4.
bool ReadDay(const std::string& text, std::array<int, 24>* hours) {
    std::array<int, 24> values{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            // The last value may come without a comma; `start` then lands past the end and the
            // loop stops. With a trailing comma `start` equals the size, which stops it too, so
            // both forms are accepted.
            comma = text.size();
        }
        const std::optional<long long> value = ReadIntText(text.substr(start, comma - start));
        // The count is tested before the store below, so a 25th value is refused rather than
        // written past the array.
        if (!value || *value < 1 || *value > 4 || count >= values.size()) {
            return false;
        }
        values[count++] = static_cast<int>(*value);
        start = comma + 1;
    }
    // Catches short lists; an empty text skips the loop, leaves the count at 0 and is refused
    // here.
    if (count != values.size()) {
        return false;
    }
    *hours = values;
    return true;
}

}  // namespace

// Every hour needs a real mode from the start, because a request may set some days and leave the
// others alone.
WeekSchedule::WeekSchedule() {
    for (auto& day : hours) {
        day.fill(static_cast<int>(HourMode::Default));
    }
}

HourMode WeekSchedule::ModeAt(int day, int hour) const {
    // The range test comes before the indexing, so a day of 7 or an hour of 24 gives Default
    // instead of reading outside the table. A disabled schedule gives Default for every hour, but
    // its stored hours are kept.
    if (!enabled || day < 0 || day > 6 || hour < 0 || hour > 23) {
        return HourMode::Default;
    }
    return static_cast<HourMode>(
        hours[static_cast<std::size_t>(day)][static_cast<std::size_t>(hour)]);
}

SettingsOutcome ApplySettings(const TextFields& fields, const FolderTree& folders,
                              DownloadSettings* settings, std::string* why) {
    // Declared before the rules, which hold pointers into it. With max_dl_number=51 the first rule
    // fails, `why` names that field and `*settings` stays as it was.
    DownloadSettings next = *settings;
    const std::vector<FieldRule> rules = {
        {"max_dl_number", IntInto(&next.maxDownloads, 1, 50)},
        {"enable_share_ratio", BoolInto(&next.enableShareRatio)},
        {"share_ratio", IntInto(&next.shareRatio, 0, 999999)},
        {"enable_auto_remove", BoolInto(&next.enableAutoRemove)},
        {"enable_guide", BoolInto(&next.enableGuide)},
        {"default_dl_dir", FolderInto(&next.defaultDir)},
        {"watch_dir", FolderInto(&next.watchDir)},
        {"port", IntInto(&next.port, 1, 65535)},
        {"enable_encryption", BoolInto(&next.enableEncryption)},
        {"enable_dht", BoolInto(&next.enableDht)},
        {"enable_max_dl_rate", BoolInto(&next.enableMaxDownloadRate)},
        {"max_dl_rate", IntInto(&next.maxDownloadRate, 0, 999999)},
        {"enable_max_up_rate", BoolInto(&next.enableMaxUploadRate)},
        {"max_up_rate", IntInto(&next.maxUploadRate, 0, 999999)},
        {"max_conn", IntInto(&next.maxConnections, 1, 9999)},
        {"max_conn_per_peer", IntInto(&next.maxConnectionsPerPeer, 1, 9999)},
        {"enable_http_ftp_speed_limit", BoolInto(&next.enableHttpFtpLimit)},
        {"http_ftp_speed_limit", IntInto(&next.httpFtpLimit, 0, 999999)},
        {"enable_apns", BoolInto(&next.enablePush)},
        {"enable_watch", BoolInto(&next.enableWatch)},
    };
    if (!ApplyRules(fields, rules, why)) {
        return SettingsOutcome::BadValue;
    }
    // Tests the merged result, so a stored folder that no longer exists also refuses a request
    // that names no folder.
    if (!folders.FolderExists(next.defaultDir)) {
        *why = "the default download folder does not exist";
        return SettingsOutcome::NoFolder;
    }
    // An empty watch folder is fine while watching is off.
    if ((next.enableWatch || !next.watchDir.empty()) && !folders.FolderExists(next.watchDir)) {
        *why = "the watch folder does not exist";
        return SettingsOutcome::NoFolder;
    }
    *settings = next;
    return SettingsOutcome::Applied;
}

// All or nothing, like ApplySettings: one bad day refuses the whole request, including valid speed
// limits sent with it.
bool ApplySchedule(const TextFields& fields, WeekSchedule* schedule, std::string* why) {
    WeekSchedule next = *schedule;
    std::vector<FieldRule> rules = {
        {"enable_scheduler", BoolInto(&next.enabled)},
        {"enable_max_download_speed", BoolInto(&next.enableMaxDownload)},
        {"max_download_speed", IntInto(&next.maxDownload, 0, 999999)},
        {"enable_max_upload_speed", BoolInto(&next.enableMaxUpload)},
        {"max_upload_speed", IntInto(&next.maxUpload, 0, 999999)},
    };
    for (std::size_t day = 0; day < 7; ++day) {
        // The lambda copies this pointer, not the loop variable, so each rule keeps writing to its
        // own day after the loop has moved on.
        std::array<int, 24>* hours = &next.hours[day];
        rules.push_back(
            {kDayNames[day], [hours](const std::string& text) { return ReadDay(text, hours); }});
    }
    if (!ApplyRules(fields, rules, why)) {
        return false;
    }
    *schedule = next;
    return true;
}

}  // namespace tandrel::sim
