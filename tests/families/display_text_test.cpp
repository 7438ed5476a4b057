/*
 * Checks two text helpers against tables of input and expected output: one turns a number of
 * seconds into an age, the other removes bold tags. Fixed English words keep the age table
 * independent of the string table, which has a test of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/families/format_age.h"
#include "api/families/strip_bold.h"

namespace tandrel {
namespace {

AgeUnits English() {
    return AgeUnits{u"min.",  u"Hour",  u"Hours",  u"Day",  u"Days", u"Week",
                    u"Weeks", u"Month", u"Months", u"Year", u"Years"};
}

TEST(FormatAgeTest, LargestUnitThatFits) {
    constexpr std::int64_t kMinute = 60, kHour = 3600, kDay = 86400;
    // Counts round down, except that 1 to 59 seconds show as one minute. A month is 28 days and a
    // year 365, so 364 days give 364 / 28 = "13 Months" and one day more gives "1 Year".
    const struct {
        std::int64_t seconds;
        std::u16string text;
    } cases[] = {
        {0, u"--"},
        {1, u"1 min."},
        {45, u"1 min."},
        {60, u"1 min."},
        {61, u"1 min."},
        {90, u"1 min."},
        {59 * kMinute + 59, u"59 min."},
        {kHour, u"1 Hour"},
        {2 * kHour - 1, u"1 Hour"},
        {2 * kHour, u"2 Hours"},
        {23 * kHour, u"23 Hours"},
        {kDay, u"1 Day"},
        {2 * kDay, u"2 Days"},
        {6 * kDay, u"6 Days"},
        {7 * kDay, u"1 Week"},
        {27 * kDay, u"3 Weeks"},
        {28 * kDay, u"1 Month"},
        {56 * kDay, u"2 Months"},
        {364 * kDay, u"13 Months"},
        {365 * kDay, u"1 Year"},
        {730 * kDay, u"2 Years"},
    };
    const AgeUnits units = English();
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAge(c.seconds, units), c.text) << c.seconds;
    }
}

TEST(FormatAgeTest, WordsComeFromTheStringTable) {
    const AgeUnits units = LoadAgeUnits();
    EXPECT_EQ(FormatAge(7200, units), u"2 " + units.hours);
    // An empty word would let the comparison above pass with just "2 " on both sides.
    EXPECT_FALSE(units.hours.empty());
}

TEST(StripBoldTest, RemovesEveryBoldTag) {
    // One pass is not enough: "<</b>b>y" first becomes "<b>y", and only a further removal leaves
    // "y".
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"plain", u"plain"},
        {u"<b>Ubuntu</b> 24.04 <b>desktop</b>", u"Ubuntu 24.04 desktop"},
        {u"<b></b>", u""},
        {u"<<b>b>x<</b>/b>", u"x"},  // tags that appear once inner ones are gone
        {u"<</b>b>y", u"y"},
        {u"<B>case</B>", u"<B>case</B>"},  // case-sensitive
        {u"a < b > c <i>i</i>", u"a < b > c <i>i</i>"},
        {u"\u30a2<b>\u30cb</b>\u30e1", u"\u30a2\u30cb\u30e1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripBold(c.in), c.out) << std::string(c.in.begin(), c.in.end());
    }
}

}  // namespace
}  // namespace tandrel
