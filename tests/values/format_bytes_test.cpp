/*
 * Pins down how byte counts become size texts, how size texts are read back to bytes, and how
 * booleans and integers are written. The first two tests walk tables of input and expected result,
 * and the second also feeds FormatBytes output into SizeTextBytes, so a change to the written form
 * must keep both sides in step. Units are decimal: 1000 bytes make 1 KB.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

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
    // The count is streamed into the failure message because the loop shares one assertion line
    // among the rows.
    for (const BytesCase& c : cases) {
        EXPECT_EQ(FormatBytes(c.count), c.text) << c.count;
    }
}

TEST(SizeTextBytesTest, ReadsWhatFormatBytesWrites) {
    struct Case {
        std::u16string text;
        std::optional<std::uint64_t> bytes;
    };
    const Case cases[] = {
        {u"0 KB", 0},
        {u"0.5 KB", 500},
        {u"1.5 MB", 1500000},
        {u"2500 GB", 2500000000000},
        {u"1.23456789012 GB", 1234567890},  // below a byte is dropped
        {u"007.10 MB", 7100000},
        {u"18446744073.709551615 GB", UINT64_MAX},
        {u"18446744073.709551616 GB", std::nullopt},  // one byte too many
        {u"1 TB", std::nullopt},
        {u"1MB", std::nullopt},
        {u". KB", std::nullopt},
        {u"1.2.3 KB", std::nullopt},
        {u"--", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeTextBytes(c.text), c.bytes) << std::string(c.text.begin(), c.text.end());
    }
    // These counts need at most two decimals in their unit, so they survive the round trip. A
    // count such as 1234 would not: it is written as "1.23 KB", which reads back as 1230.
    for (const std::uint64_t count : {std::uint64_t{0}, std::uint64_t{500}, std::uint64_t{1500000},
                                      std::uint64_t{42000000000}}) {
        EXPECT_EQ(SizeTextBytes(FormatBytes(count)), count);
    }
}

TEST(SmallConversionsTest, BooleansAndIntegers) {
    EXPECT_EQ(BoolText(true), u"true");
    EXPECT_EQ(BoolText(false), u"false");
    EXPECT_EQ(IntText(0), u"0");
    EXPECT_EQ(IntText(-42), u"-42");
    // INT64_MIN has no positive counterpart in 64 bits, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(IntText(INT64_MIN), u"-9223372036854775808");
}

}  // namespace
}  // namespace tandrel
