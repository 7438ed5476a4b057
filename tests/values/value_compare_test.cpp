#include <gtest/gtest.h>

#include <string>

#include "core/values/value_compare.h"

namespace tandrel {
namespace {

struct PairCase {
    std::u16string a;
    std::u16string b;
    int expected;
};

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(CompareSizeTextTest, UnitFirstThenNumberInvalidBelow) {
    const PairCase cases[] = {
        {u"1.5 GB", u"900 MB", 1},  // the unit decides first
        {u"900 MB", u"1.5 GB", -1},
        {u"2 KB", u"10 KB", -1},
        {u"10 KB", u"2 KB", 1},
        {u"1.5 MB", u"1.50 MB", 0},
        {u"0010 KB", u"10 KB", 0},
        {u"1.25 MB", u"1.3 MB", -1},
        {u"--", u"1 KB", -1},  // invalid below valid
        {u"1 KB", u"--", 1},
        {u"1 TB", u"2 TB", 0},  // unknown unit: both invalid
        {u"", u"", 0},
        {u"1.2.3 KB", u"1 KB", -1},  // two points
        {u" KB", u"1 KB", -1},       // empty number
        {u"1 kb", u"1 KB", -1},      // units are case-sensitive
        {u"1 KB ", u"1 KB", -1},     // the unit is all of the rest
        {u"1-2 KB", u"1 KB", -1},
        {u"99999999999999999999999 GB", u"99999999999999999999998 GB", 1},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(CompareSizeText(c.a, c.b), c.expected) << Narrow(c.a) << " vs " << Narrow(c.b);
    }
}

TEST(ComparePercentTextTest, InvalidOnTheOtherSide) {
    const PairCase cases[] = {
        {u"--", u"50%", 1},                          // invalid above valid, unlike sizes
        {u"50%", u"--", -1},    {u"50%", u"50", 0},  // the sign is optional
        {u"100%", u"99.9%", 1}, {u"9.5%", u"10%", -1},
        {u"%", u"1%", 1},  // empty number is invalid
        {u"", u"", 0},          {u"1.2.3%", u"abc", 0},
        {u"12%abc", u"12%", 0},  // only the text before the sign counts
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(ComparePercentText(c.a, c.b), c.expected) << Narrow(c.a) << " vs " << Narrow(c.b);
    }
}

TEST(ComparePercentTextTest, InvalidIsPlacedOppositeToSizes) {
    EXPECT_EQ(ComparePercentText(u"--", u"50%"), -CompareSizeText(u"--", u"50 KB"));
}

TEST(CompareNumberTextTest, AtoiValuesWithZeroRule) {
    const PairCase cases[] = {
        {u"10", u"9", 1},
        {u"-1", u"0", -1},
        {u"0", u"0", 0},
        {u"0", u"abc", 1},  // "0" is valid, "abc" is not
        {u"abc", u"5", -1},
        {u"00", u"5", -1},  // value 0 but not exactly "0": invalid
        {u"abc", u"", 0},
        {u"12abc", u"12", 0},  // leading digits only
        {u"  7", u"7", 0},     // leading white space is skipped
        {u"+3", u"3", 0},
        {u"99999999999", u"2147483647", 0},  // saturates at the int range
        {u"-99999999999", u"-2147483648", 0},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(CompareNumberText(c.a, c.b), c.expected) << Narrow(c.a) << " vs " << Narrow(c.b);
    }
}

TEST(CompareIntTest, Orders) {
    EXPECT_EQ(CompareInt(2, 1), 1);
    EXPECT_EQ(CompareInt(1, 1), 0);
    EXPECT_EQ(CompareInt(-5, 1), -1);
    EXPECT_EQ(CompareInt(INT64_MIN, INT64_MAX), -1);
}

}  // namespace
}  // namespace tandrel
