/*
 * Checks two text validators, one for plain digits and one for port numbers, by running tables of
 * text and expected verdict through them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/values/value_checks.h"

namespace tandrel {
namespace {

struct CheckCase {
    std::u16string text;
    bool expected;
};

// Serves failure messages only. Each UTF-16 unit is cut to one char, so ASCII stays readable while
// U+FF11 loses its high byte.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(IsDigitsTextTest, NonEmptyDigitsOnly) {
    const CheckCase cases[] = {
        {u"", false},   {u"0", true},   {u"0123456789", true}, {u"12a", false},
        {u" 1", false}, {u"-1", false}, {u"1.5", false},       {u"\uFF11", false},  // full-width 1
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(IsDigitsText(c.text), c.expected) << Narrow(c.text);
}

// The limit is on the value, not on the length: "0065534" passes with seven characters, while
// "65535" fails with five.
TEST(IsPortTextTest, DigitsUpTo65534EmptyAllowed) {
    const CheckCase cases[] = {
        {u"", true},
        {u"0", true},
        {u"80", true},
        {u"65534", true},
        {u"65535", false},
        {u"70000", false},
        {u"0065534", true},                // leading zeros keep the value
        {u"99999999999999999999", false},  // no wrap-around into range
        {u"6553a", false},
        {u"-1", false},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(IsPortText(c.text), c.expected) << Narrow(c.text);
}

}  // namespace
}  // namespace tandrel
