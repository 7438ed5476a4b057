/*
 * Turns an age in seconds into a count and a unit word. LoadAgeUnits fetches the words once, and
 * FormatAge tries units from small to large, rounding down at each step.
 */
#include "api/families/format_age.h"

#include "core/strings/string_table.h"
#include "core/values/value_format.h"

namespace tandrel {
namespace {

std::u16string Count(std::int64_t number, const std::u16string& unit) {
    return IntText(number) + u' ' + unit;
}

}  // namespace

AgeUnits LoadAgeUnits() {
    AgeUnits units;
    units.minute = LoadText(253);
    units.hour = LoadText(254);
    units.hours = LoadText(255);
    units.day = LoadText(256);
    units.days = LoadText(257);
    units.week = LoadText(258);
    units.weeks = LoadText(259);
    units.month = LoadText(260);
    units.months = LoadText(261);
    units.year = LoadText(262);
    units.years = LoadText(263);
    return units;
}

std::u16string FormatAge(std::int64_t seconds, const AgeUnits& units) {
    if (seconds == 0) return u"--";
    // Anything up to a full minute shows as 1, negative ages included.
    if (seconds <= 60) return Count(1, units.minute);
    const std::int64_t minutes = seconds / 60;
    if (minutes <= 59) return Count(minutes, units.minute);
    const std::int64_t hours = seconds / 3600;
    if (hours == 1) return Count(1, units.hour);
    if (hours <= 23) return Count(hours, units.hours);
    const std::int64_t days = hours / 24;
    if (days == 1) return Count(1, units.day);
    if (days <= 6) return Count(days, units.days);
    const std::int64_t weeks = days / 7;
    if (weeks == 1) return Count(1, units.week);
    if (weeks <= 3) return Count(weeks, units.weeks);
    // A month is four weeks here: 28 days give 1, and 55 days (7 weeks) still give 1.
    const std::int64_t months = weeks / 4;
    if (months == 1) return Count(1, units.month);
    // Tests days, not months, because years is days / 365 and would be 0 below that: 364 days give
    // 13 months, 365 give 1 year.
    if (days <= 364) return Count(months, units.months);
    const std::int64_t years = days / 365;
    if (years == 1) return Count(1, units.year);
    return Count(years, units.years);
}

}  // namespace tandrel
