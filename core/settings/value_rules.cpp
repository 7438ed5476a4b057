#include "core/settings/value_rules.h"

#include <array>

#include "core/settings/nas_entry.h"
#include "core/settings/registry_layout.h"
#include "core/settings/torrent_folder.h"
#include "core/text/text_codec.h"
#include "core/values/value_checks.h"
#include "platform/registry/key_names.h"

namespace tandrel {

using platform::RegType;
using platform::RegValue;
namespace layout = reg_layout;

namespace {

enum class Kind {
    kText,  // REG_SZ of at most 259 units: the loaders' buffers held 260 with the terminator
    kPort,  // a text of digits up to 65534, or empty for the scheme's port
    kPin,   // a text "sha256//" and a base64 digest
    kDword,
};

struct Rule {
    std::u16string_view name;
    Kind kind;
};

constexpr std::array<std::u16string_view, 5> kRequiredNasValues = {
    layout::kHost, layout::kAccount, layout::kPassword, layout::kPort, layout::kHttps};

constexpr std::array<Rule, 6> kNasRules = {{
    {layout::kHost, Kind::kText},
    {layout::kAccount, Kind::kText},
    {layout::kPassword, Kind::kText},
    {layout::kPort, Kind::kPort},
    {layout::kHttps, Kind::kDword},
    {layout::kPin, Kind::kPin},
}};

constexpr std::array<Rule, 9> kSettingRules = {{
    {layout::kAppSizeX, Kind::kDword},
    {layout::kAppSizeY, Kind::kDword},
    {layout::kAppMax, Kind::kDword},
    {layout::kEnableAssociation, Kind::kDword},
    {layout::kDoubleClickNas, Kind::kText},
    {layout::kLanguage, Kind::kText},
    {layout::kCloudNameDomain, Kind::kText},
    {layout::kKeepInTray, Kind::kDword},
    {kTorrentFolderValue, Kind::kText},
}};

// The text of a REG_SZ value (REG_EXPAND_SZ reads as one too); false for any other value.
bool TextOf(const RegValue& value, std::u16string& text) {
    if (value.type != RegType::kSz && value.type != RegType::kExpandSz) return false;
    return platform::BytesToText(value.data, text);
}

// Why `value` does not fit `kind`, as the end of a sentence; empty when it does.
std::string Misfit(Kind kind, const RegValue& value) {
    if (kind == Kind::kDword) {
        if (value.type == RegType::kDword && value.data.size() == 4) return {};
        return "must be a dword: value";
    }
    std::u16string text;
    const bool isText = TextOf(value, text);
    switch (kind) {
        case Kind::kText:
            if (isText && text.size() <= layout::kMaxTextUnits) return {};
            return "must be a text (\"...\") of at most 259 characters";
        case Kind::kPort:
            if (isText && IsPortText(text)) return {};
            return "must be a port number in quotes (digits, at most 65534), or \"\"";
        case Kind::kPin:
            if (isText && IsPinText(ToUtf8(text))) return {};
            return "must be a certificate pin in quotes (\"sha256//\" and 44 base64 characters)";
        case Kind::kDword:
            break;
    }
    return {};
}

template <std::size_t N>
std::string Problem(const std::array<Rule, N>& rules, std::u16string_view name,
                    const RegValue& value) {
    const std::vector<std::uint8_t> fold = platform::FoldKey(name);
    for (const Rule& rule : rules) {
        if (platform::FoldKey(rule.name) != fold) continue;
        const std::string misfit = Misfit(rule.kind, value);
        if (misfit.empty()) return {};
        return "\"" + ToUtf8(name) + "\" " + misfit;
    }
    return {};
}

}  // namespace

std::span<const std::u16string_view> RequiredNasValues() {
    return kRequiredNasValues;
}

std::string NasValueProblem(std::u16string_view name, const RegValue& value) {
    return Problem(kNasRules, name, value);
}

std::string SettingValueProblem(std::u16string_view name, const RegValue& value) {
    return Problem(kSettingRules, name, value);
}

}  // namespace tandrel
