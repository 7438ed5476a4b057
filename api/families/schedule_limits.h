#pragma once
// The stretches of time in which the weekly schedule limits the NAS's speeds: the hours in the
// limited-speed mode while the scheduler is on, with the limits that are enabled. What the
// Speed tab draws as a dashed line.

#include <cstdint>
#include <functional>
#include <vector>

#include "api/families/pref_records.h"

namespace tandrel {

// The schedule's mode of limited speed (1 default, 2 limited, 3 stop all, 4 seeding only).
inline constexpr std::int64_t kScheduleLimitedMode = 2;

struct SpeedLimitStretch {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    double download = -1;  // bytes per second; below zero: not limited
    double upload = -1;
};

// The hour of the week a moment falls in, and when that hour began (local time).
struct WeekHour {
    int weekday = 0;  // 0 Sunday .. 6 Saturday, as the schedule's rows
    int hour = 0;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
};
using WeekHourOf = std::function<WeekHour(std::int64_t ms)>;
// The PC's local time (the NAS is taken to keep the same time zone).
WeekHour LocalWeekHour(std::int64_t ms);

// The limited stretches within [fromMs, toMs), neighbouring hours of the same limits joined.
// The limits are in KB/s (1000 bytes, as the list's units).
std::vector<SpeedLimitStretch> ScheduleLimits(const ScheduleRecord& schedule, std::int64_t fromMs,
                                              std::int64_t toMs,
                                              const WeekHourOf& weekHour = LocalWeekHour);

}  // namespace tandrel
