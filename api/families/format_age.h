#pragma once
// The age of an RSS item or a search result as the lists show it ("3 Days").

#include <cstdint>
#include <string>

namespace tandrel {

// The unit words, loaded once per reply rather than once per item.
struct AgeUnits {
    std::u16string minute;  // "min.", also for one minute
    std::u16string hour, hours;
    std::u16string day, days;
    std::u16string week, weeks;
    std::u16string month, months;
    std::u16string year, years;
};

// The words of the current language's string table.
AgeUnits LoadAgeUnits();

// "--" for 0; otherwise the number of the largest unit that fits, with its word.
std::u16string FormatAge(std::int64_t seconds, const AgeUnits& units);

}  // namespace tandrel
