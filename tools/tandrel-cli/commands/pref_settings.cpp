/*
 * Turns KEY=VALUE texts into checked changes of a DownloadPrefs record, and turns such a record
 * back into key and value texts. Three tables tie each settable key to a member of the record, one
 * table for each kind of value, and ApplyPrefSetting searches them in turn. A value is checked
 * completely before it is stored, so a refused assignment leaves the record as it was. Both
 * functions work on the record alone, and sending it to the NAS is left to the caller.
 */
#include "tools/tandrel-cli/commands/pref_settings.h"

#include <charconv>
#include <cstdint>

#include "core/text/text_codec.h"
#include "core/values/value_checks.h"

namespace tandrel::cli {
namespace {

// Ties a key to a member through a member pointer, so one loop serves all number settings. Both
// limits are inclusive.
struct NumberRule {
    const char* key;
    std::int64_t DownloadPrefs::*field;
    std::int64_t lowest;
    std::int64_t highest;  // the sheet's field width or list range
};

// A new number setting needs a row here to be settable and a line in PrefTexts to be printed.
constexpr NumberRule kNumbers[] = {
    {"max_dl_number", &DownloadPrefs::maxDownloads, 1, 50},
    {"share_ratio", &DownloadPrefs::shareRatio, 0, 999999},
    {"port", &DownloadPrefs::port, 1, 65534},
    {"max_dl_rate", &DownloadPrefs::maxDownloadRate, 0, 999999},
    {"max_up_rate", &DownloadPrefs::maxUploadRate, 0, 999999},
    {"max_conn", &DownloadPrefs::maxConnections, 0, 9999},
    {"max_conn_per_peer", &DownloadPrefs::maxConnectionsPerPeer, 0, 9999},
    {"http_ftp_speed_limit", &DownloadPrefs::httpFtpLimit, 0, 999999},
};

struct FlagRule {
    const char* key;
    bool DownloadPrefs::*field;
};

constexpr FlagRule kFlags[] = {
    {"enable_share_ratio", &DownloadPrefs::shareRatioEnabled},
    {"enable_auto_remove", &DownloadPrefs::autoRemoveEnabled},
    {"enable_encryption", &DownloadPrefs::encryptionEnabled},
    {"enable_dht", &DownloadPrefs::dhtEnabled},
    {"enable_max_dl_rate", &DownloadPrefs::maxDownloadRateEnabled},
    {"enable_max_up_rate", &DownloadPrefs::maxUploadRateEnabled},
    {"enable_http_ftp_speed_limit", &DownloadPrefs::httpFtpLimitEnabled},
    {"enable_apns", &DownloadPrefs::pushEnabled},
    {"enable_watch", &DownloadPrefs::watchEnabled},
};

struct FolderRule {
    const char* key;
    std::u16string DownloadPrefs::*field;
};

constexpr FolderRule kFolders[] = {
    {"default_dl_dir", &DownloadPrefs::defaultFolder},
    {"watch_dir", &DownloadPrefs::watchFolder},
};

}  // namespace

std::string ApplyPrefSetting(DownloadPrefs& prefs, const std::string& assignment) {
    // Splits at the first '=', so a value may contain more of them: "watch_dir=a=b" gives the
    // value "a=b". An empty key is refused here, while an empty value goes on to the check for its
    // key.
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) return "'" + assignment + "' is not KEY=VALUE";
    const std::string key = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    for (const NumberRule& rule : kNumbers) {
        if (key != rule.key) continue;
        // Starts below every lowest limit in the table, so a value that yields no number fails the
        // range check.
        std::int64_t number = -1;
        // Eighteen digits stay below 10^18 and so fit in 64 bits, which means the conversion
        // cannot overflow. Leading zeros count towards the length but not the value: "007" is 7.
        const bool digits = IsDigitsText(FromUtf8(value)) && value.size() <= 18;
        if (digits) std::from_chars(value.data(), value.data() + value.size(), number);
        if (!digits || number < rule.lowest || number > rule.highest) {
            return key + " wants a whole number from " + std::to_string(rule.lowest) + " to " +
                   std::to_string(rule.highest);
        }
        prefs.*rule.field = number;
        return {};
    }
    for (const FlagRule& rule : kFlags) {
        if (key != rule.key) continue;
        if (value != "true" && value != "false") return key + " wants true or false";
        prefs.*rule.field = value == "true";
        return {};
    }
    for (const FolderRule& rule : kFolders) {
        if (key != rule.key) continue;
        std::u16string folder = FromUtf8(value);
        // The length is counted in UTF-16 units, so a character that needs a surrogate pair counts
        // as two.
        if (folder.empty() || folder.size() > kMaxPrefFolderUnits) {
            return key + " wants a folder of 1 to 4095 characters";
        }
        prefs.*rule.field = std::move(folder);
        return {};
    }
    return "unknown preference '" + key + "' (see 'prefs get')";
}

// The order of this list is the order of the printed lines. Folder keys must keep their "_dir"
// ending, because PutPrefs in prefs_commands.cpp uses it to tell folders from flags and numbers.
std::vector<std::pair<std::string, std::string>> PrefTexts(const DownloadPrefs& p) {
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    auto num = [](std::int64_t n) { return std::to_string(n); };
    return {
        {"enable_share_ratio", flag(p.shareRatioEnabled)},
        {"max_dl_number", num(p.maxDownloads)},
        {"enable_auto_remove", flag(p.autoRemoveEnabled)},
        {"enable_guide", flag(p.guideEnabled)},
        {"share_ratio", num(p.shareRatio)},
        {"default_dl_dir", ToUtf8(p.defaultFolder)},
        {"watch_dir", ToUtf8(p.watchFolder)},
        {"port", num(p.port)},
        {"enable_encryption", flag(p.encryptionEnabled)},
        {"enable_dht", flag(p.dhtEnabled)},
        {"enable_max_dl_rate", flag(p.maxDownloadRateEnabled)},
        {"max_dl_rate", num(p.maxDownloadRate)},
        {"enable_max_up_rate", flag(p.maxUploadRateEnabled)},
        {"max_up_rate", num(p.maxUploadRate)},
        {"max_conn", num(p.maxConnections)},
        {"max_conn_per_peer", num(p.maxConnectionsPerPeer)},
        {"enable_http_ftp_speed_limit", flag(p.httpFtpLimitEnabled)},
        {"http_ftp_speed_limit", num(p.httpFtpLimit)},
        {"enable_apns", flag(p.pushEnabled)},
        {"enable_watch", flag(p.watchEnabled)},
    };
}

}  // namespace tandrel::cli
