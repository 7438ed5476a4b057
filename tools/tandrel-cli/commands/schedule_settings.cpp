/*
 * Turns one KEY=VALUE text into a change of a schedule record held in memory; nothing is sent from
 * here. ApplyScheduleSetting splits the text and picks a setter by the key, and the numeric values
 * and hours are parsed through Number. Each setter checks all of its input before it writes, so a
 * rejected setting leaves the record as it was. An empty string means success; other text is the
 * message for the user.
 */
#include "tools/tandrel-cli/commands/schedule_settings.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace tandrel::cli {
namespace {

constexpr const char* kDays[kScheduleDays] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
constexpr std::int64_t kHighestSpeed = 999999;

// The whole text must be one number in range: from_chars stops at the first character it cannot
// use, so "12x" fails on at != end. An overflowing value fails on the error code, and a leading
// plus sign or space is refused too.
std::optional<std::int64_t> Number(const std::string& text, std::int64_t lowest,
                                   std::int64_t highest) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> Mode(const std::string& text) {
    return Number(text, 1, 4);
}

// "sun" to "sat" as 0 to 6; "all" as -1.
std::optional<int> DayIndex(const std::string& name) {
    if (name == "all") return -1;
    for (int day = 0; day < static_cast<int>(kScheduleDays); ++day) {
        if (name == kDays[day]) return day;
    }
    return std::nullopt;
}

std::string SetFlag(bool& flag, const std::string& key, const std::string& value) {
    if (value != "true" && value != "false") return key + " wants true or false";
    flag = value == "true";
    return {};
}

std::string SetSpeed(std::int64_t& speed, const std::string& key, const std::string& value) {
    const std::optional<std::int64_t> number = Number(value, 0, kHighestSpeed);
    if (!number) return key + " wants a whole number from 0 to 999999 (KB/s)";
    speed = *number;
    return {};
}

// The 24 modes of "M,M,...,M", a trailing comma allowed.
std::optional<std::vector<std::int64_t>> DayModes(const std::string& text) {
    std::vector<std::int64_t> modes;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::optional<std::int64_t> mode = Mode(text.substr(start, comma - start));
        if (!mode) return std::nullopt;
        modes.push_back(*mode);
        // After a trailing comma start equals the text size, which ends the loop without an extra
        // entry. "1,,2" instead yields an empty piece, which Mode rejects.
        start = comma + 1;
    }
    if (modes.size() != kScheduleHours) return std::nullopt;
    return modes;
}

std::string SetHours(ScheduleRecord& s, const std::string& key, const std::string& value) {
    const size_t colon = key.find(':');
    const std::optional<int> day = DayIndex(key.substr(0, colon));
    if (!day) return {};  // not a day key; the caller reports it
    std::int64_t first = 0;
    std::int64_t last = kScheduleHours - 1;
    if (colon != std::string::npos) {
        const std::string hours = key.substr(colon + 1);
        const size_t dash = hours.find('-');
        const std::optional<std::int64_t> from = Number(hours.substr(0, dash), 0, 23);
        const std::optional<std::int64_t> to =
            dash == std::string::npos ? from : Number(hours.substr(dash + 1), 0, 23);
        // For "8-17" the range is 8 to 17 with both ends included, and a lone "8" gives 8 twice. A
        // range cannot wrap past midnight, so "22-3" is refused.
        if (!from || !to || *from > *to) return key + ": hours are H or H-H, from 0 to 23";
        first = *from;
        last = *to;
    }
    // Indexed by hour of the day, not by offset from first, so modes[h] below works for a single
    // mode and a list alike.
    std::vector<std::int64_t> modes(kScheduleHours, 0);
    if (const std::optional<std::int64_t> one = Mode(value)) {
        modes.assign(kScheduleHours, *one);
    } else if (const auto list = DayModes(value); list && colon == std::string::npos) {
        modes = *list;
    } else {
        return key + " wants a mode 1 to 4" +
               (colon == std::string::npos ? " or 24 of them separated by commas" : "");
    }
    for (int d = 0; d < static_cast<int>(kScheduleDays); ++d) {
        // A day of -1 skips nothing, so "all" writes the same hours into each day.
        if (*day >= 0 && d != *day) continue;
        for (std::int64_t h = first; h <= last; ++h) {
            s.week[d][h] = modes[h];
        }
    }
    return {};
}

}  // namespace

std::string ApplyScheduleSetting(ScheduleRecord& s, const std::string& assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) return "'" + assignment + "' is not KEY=VALUE";
    const std::string key = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    if (key == "enable_scheduler") return SetFlag(s.schedulerEnabled, key, value);
    if (key == "enable_max_download_speed") return SetFlag(s.downloadLimitEnabled, key, value);
    if (key == "enable_max_upload_speed") return SetFlag(s.uploadLimitEnabled, key, value);
    if (key == "max_download_speed") return SetSpeed(s.downloadLimit, key, value);
    if (key == "max_upload_speed") return SetSpeed(s.uploadLimit, key, value);
    // The test is whether the optional holds a value, so "sun" (0) and "all" (-1) both pass.
    if (DayIndex(key.substr(0, key.find(':')))) return SetHours(s, key, value);
    return "unknown schedule setting '" + key + "' (see 'schedule get')";
}

}  // namespace tandrel::cli
