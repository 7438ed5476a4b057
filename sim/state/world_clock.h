#pragma once
// Calendar facts of a Unix time, in UTC: the NAS runs its schedule on UTC.

#include <cstdint>

namespace tandrel::sim {

// 0 = Sunday.
inline int WeekdayOf(std::int64_t unixSeconds) {
    const std::int64_t days =
        unixSeconds >= 0 ? unixSeconds / 86400 : (unixSeconds - 86399) / 86400;
    // 1 January 1970 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

inline int HourOf(std::int64_t unixSeconds) {
    return static_cast<int>(((unixSeconds % 86400) + 86400) % 86400 / 3600);
}

}  // namespace tandrel::sim
