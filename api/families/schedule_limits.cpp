/*
 * Turns the weekly schedule's grid into the limited stretches of a time range. ScheduleLimits
 * walks the range hour by hour: the WeekHourOf function names the grid cell of each moment and the
 * end of its hour, and that end is the next moment asked about. No state is kept between calls.
 */
#include "api/families/schedule_limits.h"

#include <ctime>

namespace tandrel {

WeekHour LocalWeekHour(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    WeekHour h;
    h.weekday = local.tm_wday;
    h.hour = local.tm_hour;
    // The copy keeps tm_isdst, which tells apart the two passes of an hour that a clock change
    // repeats.
    std::tm start = local;
    start.tm_min = 0;
    start.tm_sec = 0;
    h.startMs = static_cast<std::int64_t>(std::mktime(&start)) * 1000;
    std::tm next = start;
    // An hour of 24 is fine: mktime carries it into the next day, and -1 makes it work out anew
    // whether summer time applies there.
    next.tm_hour += 1;
    next.tm_isdst = -1;
    h.endMs = static_cast<std::int64_t>(std::mktime(&next)) * 1000;
    // A clock change inside the hour: never a stretch that ends before it starts.
    if (h.endMs <= ms) h.endMs = ms + 1000;
    if (h.startMs > ms) h.startMs = ms;
    return h;
}

std::vector<SpeedLimitStretch> ScheduleLimits(const ScheduleRecord& schedule, std::int64_t fromMs,
                                              std::int64_t toMs, const WeekHourOf& weekHour) {
    std::vector<SpeedLimitStretch> stretches;
    if (!schedule.schedulerEnabled ||
        (!schedule.downloadLimitEnabled && !schedule.uploadLimitEnabled)) {
        return stretches;
    }
    const double down =
        schedule.downloadLimitEnabled ? static_cast<double>(schedule.downloadLimit) * 1000 : -1;
    const double up =
        schedule.uploadLimitEnabled ? static_cast<double>(schedule.uploadLimit) * 1000 : -1;
    std::int64_t at = fromMs;
    // At most a week of hours plus one; a longer span would repeat the week.
    for (int guard = 0; at < toMs && guard < 24 * 8; ++guard) {
        const WeekHour h = weekHour(at);
        // An end no later than the moment asked about would stall the walk, so it then moves on by
        // one hour.
        const std::int64_t end = h.endMs > at ? h.endMs : at + 3'600'000;
        const bool limited =
            h.weekday >= 0 && h.weekday < static_cast<int>(kScheduleDays) && h.hour >= 0 &&
            h.hour < static_cast<int>(kScheduleHours) &&
            schedule.week[static_cast<std::size_t>(h.weekday)][static_cast<std::size_t>(h.hour)] ==
                kScheduleLimitedMode;
        if (limited) {
            const std::int64_t stop = end < toMs ? end : toMs;
            // The limits are the same for the whole call, so touching ends are enough to join:
            // 10:20 to 12:10 with only hours 10 and 11 limited gives one stretch, 10:20 to 12:00.
            if (!stretches.empty() && stretches.back().toMs == at) {
                stretches.back().toMs = stop;
            } else {
                stretches.push_back(SpeedLimitStretch{at, stop, down, up});
            }
        }
        at = end;
    }
    return stretches;
}

}  // namespace tandrel
