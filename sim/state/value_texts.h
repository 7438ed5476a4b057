#pragma once
// The texts Haulbay puts into its replies for sizes, speeds, times and percentages. Sizes use
// decimal units with two decimals at most, so the client's size comparisons can read them.

#include <cstdint>
#include <string>

namespace tandrel::sim {

std::string SizeText(std::uint64_t bytes);            // "0 KB", "1.5 MB", "2500 GB"
std::string SpeedText(std::uint64_t bytesPerSecond);  // SizeText + "/s"
std::string PercentText(double percent);              // "45.3"
// "HH:MM:SS", hours unbounded.
std::string DurationText(std::int64_t seconds);
// "YYYY/MM/DD HH:MM:SS" in UTC.
std::string DateTimeText(std::int64_t unixSeconds);

}  // namespace tandrel::sim
