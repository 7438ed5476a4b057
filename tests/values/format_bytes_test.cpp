#include <gtest/gtest.h>

#include <cstdint>

#include "core/values/value_format.h"

namespace tandrel {
namespace {

struct BytesCase {
    std::uint64_t count;
    std::u16string text;
};

TEST(FormatBytesTest, UnitsRoundingAndTrailingZeros) {
    const BytesCase cases[] = {
        {0, u"0 KB"},
        {1, u"0 KB"},  // 0.001 rounds to 0.00
        {5, u"0.01 KB"},
        {500, u"0.5 KB"},
        {1000, u"1 KB"},
        {1234, u"1.23 KB"},
        {1010, u"1.01 KB"},
        {10100, u"10.1 KB"},
        {100000, u"100 KB"},
        {999999, u"1000 KB"},  // 999.999 rounds up but stays in KB
        {1000000, u"1 MB"},
        {1500000, u"1.5 MB"},
        {999999999, u"1000 MB"},
        {1000000000, u"1 GB"},
        {2500000000000, u"2500 GB"},
        {UINT64_MAX, u"18446744073.71 GB"},
    };
    for (const BytesCase& c : cases) {
        EXPECT_EQ(FormatBytes(c.count), c.text) << c.count;
    }
}

TEST(SmallConversionsTest, BooleansAndIntegers) {
    EXPECT_EQ(BoolText(true), u"true");
    EXPECT_EQ(BoolText(false), u"false");
    EXPECT_EQ(IntText(0), u"0");
    EXPECT_EQ(IntText(-42), u"-42");
    EXPECT_EQ(IntText(INT64_MIN), u"-9223372036854775808");
}

}  // namespace
}  // namespace tandrel
