/*
 * Formats numbers as reply texts for sizes, speeds, percentages, durations and dates. SpeedText
 * builds on SizeText; the others stand alone, and DateTimeText uses gmtime_r so that the host's
 * time zone plays no part.
 */
#include "sim/state/value_texts.h"

#include <cstdio>
#include <ctime>

namespace tandrel::sim {

std::string SizeText(std::uint64_t bytes) {
    const char* unit = "KB";
    double value = static_cast<double>(bytes) / 1e3;
    // The unit follows from the raw byte count, before rounding, so 999,999 bytes reads "1000 KB"
    // and not "1 MB".
    if (bytes >= 1000000000) {
        unit = "GB";
        value = static_cast<double>(bytes) / 1e9;
    } else if (bytes >= 1000000) {
        unit = "MB";
        value = static_cast<double>(bytes) / 1e6;
    }
    char number[64];
    std::snprintf(number, sizeof number, "%4.2f", value);
    std::string text = number;
    // A zero fraction goes entirely, otherwise one trailing zero: "2.00" becomes "2" and "1.20"
    // becomes "1.2".
    if (text.size() > 3 && text.compare(text.size() - 3, 3, ".00") == 0) {
        text.resize(text.size() - 3);
    } else if (text.size() > 1 && text.back() == '0') {
        text.pop_back();
    }
    // "%4.2f" pads small numbers on the left.
    const std::size_t first = text.find_first_not_of(' ');
    return text.substr(first == std::string::npos ? 0 : first) + " " + unit;
}

std::string SpeedText(std::uint64_t bytesPerSecond) {
    return SizeText(bytesPerSecond) + "/s";
}

std::string PercentText(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", percent);
    return text;
}

std::string DurationText(std::int64_t seconds) {
    // Negative spans show as 00:00:00. Hours are not wrapped into days: 360,000 seconds gives
    // 100:00:00.
    if (seconds < 0) {
        seconds = 0;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string DateTimeText(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    // gmtime_r returns null when the year does not fit into std::tm.
    if (gmtime_r(&time, &parts) == nullptr) {
        return "--";
    }
    char text[64];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
    return text;
}

}  // namespace tandrel::sim
