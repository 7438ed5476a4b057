// The schedule's limited hours over a span, as the Speed tab draws them.
#include "api/families/schedule_limits.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

constexpr std::int64_t kHour = 3'600'000;
// A Sunday 00:00 in a clock without a time zone (1970-01-04 was a Sunday).
constexpr std::int64_t kSunday = 3 * 24 * kHour;

// Counts whole hours since kSunday and splits them into a day, 0 being Sunday, and an hour of that
// day, then adds where the hour starts and ends. Monday 09:10 is 33 whole hours on, which gives
// day 1, hour 9 and the bounds kSunday + 33 h and + 34 h. The times passed in must not lie before
// kSunday, as the remainders could then be negative.
WeekHour UtcWeekHour(std::int64_t ms) {
    const std::int64_t hours = (ms - kSunday) / kHour;
    return WeekHour{static_cast<int>((hours / 24) % 7), static_cast<int>(hours % 24),
                    kSunday + hours * kHour, kSunday + (hours + 1) * kHour};
}

// Sets the whole week to mode 1 first, then marks the given {day, hour} cells, with days numbered
// as in UtcWeekHour. The upload limit keeps a number while its switch is off, so the tests can
// tell that the switch decides.
ScheduleRecord Limited(std::initializer_list<std::pair<int, int>> hours) {
    ScheduleRecord s;
    s.schedulerEnabled = true;
    s.downloadLimitEnabled = true;
    s.downloadLimit = 500;
    s.uploadLimitEnabled = false;
    s.uploadLimit = 40;
    for (auto& row : s.week)
        row.fill(1);
    for (const auto& [day, hour] : hours)
        s.week[day][hour] = kScheduleLimitedMode;
    return s;
}

TEST(ScheduleLimits, LimitedHoursOfTheSpanBecomeStretches) {
    const ScheduleRecord monday9to11 = Limited({{1, 9}, {1, 10}, {1, 14}});
    const std::int64_t monday = kSunday + 24 * kHour;
    // The second case spans 09:10 to 10:01, so the stretch from 09:00 to 11:00 must shrink to
    // those two times.
    struct Case {
        const char* what;
        ScheduleRecord schedule;
        std::int64_t from, to;
        std::vector<std::pair<std::int64_t, std::int64_t>> want;
    } cases[] = {
        {"two hours joined, one apart",
         monday9to11,
         monday + 8 * kHour,
         monday + 15 * kHour,
         {{monday + 9 * kHour, monday + 11 * kHour}, {monday + 14 * kHour, monday + 15 * kHour}}},
        {"cut at both ends of the span",
         monday9to11,
         monday + 9 * kHour + 600'000,
         monday + 10 * kHour + 60'000,
         {{monday + 9 * kHour + 600'000, monday + 10 * kHour + 60'000}}},
        {"outside the limited hours", monday9to11, monday, monday + 9 * kHour, {}},
        {"another day",
         monday9to11,
         monday + 24 * kHour + 8 * kHour,
         monday + 24 * kHour + 12 * kHour,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SpeedLimitStretch> got =
            ScheduleLimits(c.schedule, c.from, c.to, UtcWeekHour);
        // A wrong count has to end the test here, because the loop reads want by the index of got.
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fromMs, c.want[i].first);
            EXPECT_EQ(got[i].toMs, c.want[i].second);
            EXPECT_EQ(got[i].download, 500000.0);  // KB/s in decimal units
            EXPECT_LT(got[i].upload, 0);           // that limit is off
        }
    }
}

TEST(ScheduleLimits, NothingWhileTheSchedulerOrBothLimitsAreOff) {
    const std::int64_t monday = kSunday + 24 * kHour;
    ScheduleRecord off = Limited({{1, 9}});
    off.schedulerEnabled = false;
    ScheduleRecord noLimits = Limited({{1, 9}});
    // Limited leaves the upload switch off, so with this one cleared no limit is on.
    noLimits.downloadLimitEnabled = false;
    for (const ScheduleRecord& s : {off, noLimits}) {
        // The span holds the limited 09:00 hour, so an empty result can come from the switches
        // alone.
        EXPECT_TRUE(ScheduleLimits(s, monday, monday + 24 * kHour, UtcWeekHour).empty());
    }
}

}  // namespace
}  // namespace tandrel
