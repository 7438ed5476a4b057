/*
 * Checks FormatText, which fills printf-like placeholders in a UTF-16 text from a list of typed
 * arguments. RunCases formats the rows of a table and compares them with the expected text. One
 * table holds placeholders that suit their arguments and the other holds those that do not. Two
 * further tests cover size: a field width has a limit, while the text of an argument is inserted
 * whole.
 */
#include "core/strings/text_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/text/text_codec.h"

namespace tandrel {
namespace {

// The views do not own their text, so rows must point at literals or at something else that
// outlives the table.
struct FormatCase {
    const char* name;
    std::u16string_view format;
    std::vector<TextArg> args;
    std::u16string_view expected;
};

void RunCases(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) {
        // Both sides are turned into UTF-8 so that a failure prints readable text. EXPECT lets the
        // remaining rows run, and the name tells which one failed.
        EXPECT_EQ(ToUtf8(FormatText(c.format, c.args)), ToUtf8(c.expected)) << c.name;
    }
}

TEST(FormatTextTest, ConversionsOfTheTables) {
    // Size markers such as l, h and I64 do not narrow the value: a plain %d prints the smallest
    // 64-bit integer in full. A precision on text counts characters, so "%8.3s" of "abcdef" gives
    // five spaces and "abc". 2.25 at one decimal gives 2.2, as an exact tie rounds to the even
    // digit.
    RunCases({
        {"text",
         u"Do you really want to remove %s from Tandrel ?",
         {u"nas-1"},
         u"Do you really want to remove nas-1 from Tandrel ?"},
        {"two texts",
         u"Download: %s  Upload: %s",
         {u"1.2 MB/s", u"30 KB/s"},
         u"Download: 1.2 MB/s  Upload: 30 KB/s"},
        {"decimal", u"Selected %d torrents", {3}, u"Selected 3 torrents"},
        {"negative", u"%d|%i|%ld", {-7, -8, std::int64_t{-9}}, u"-7|-8|-9"},
        {"unsigned", u"%u.%u.%u.%u", {1u, 0u, 12u, 65535u}, u"1.0.12.65535"},
        {"hex", u"%x %X %#x %08X", {255, 255, 255, 0xBEEFu}, u"ff FF 0xff 0000BEEF"},
        {"width", u"[%5d][%-5d][%05d]", {42, 42, -42}, u"[   42][42   ][-0042]"},
        {"precision", u"[%.3d][%.2s][%8.3s]", {7, u"abcdef", u"abcdef"}, u"[007][ab][     abc]"},
        {"char", u"%c%c%lc", {u'O', 107, 0x1F600u}, u"Ok\U0001F600"},
        {"wide and narrow markers",
         u"%S %hs %ls %I64d",
         {u"a", u"b", u"c", std::int64_t{1} << 40},
         u"a b c 1099511627776"},
        {"fixed point, C locale",
         u"%4.2lf|%.1f|%f|%6.2f",
         {1.5, 2.25, 0.5, -3.14159},
         u"1.50|2.2|0.500000| -3.14"},
        {"percent", u"100%% of %s", {u"x"}, u"100% of x"},
        {"no placeholders", u"Statuts", {}, u"Statuts"},
        {"utf-8 argument", u"%s", {std::string("Größe")}, u"Größe"},
        {"extremes",
         u"%d %u",
         {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()},
         u"-9223372036854775808 18446744073709551615"},
    });
}

// A translation may carry placeholders that do not fit what the caller passes: the result must
// stay within the arguments and show the rest as written.
TEST(FormatTextTest, MismatchedPlaceholdersAreHarmless) {
    // Only a recognised conversion uses up an argument, so "%q %s" with one argument gives "%q a".
    // The argument's own type decides how it is shown: "%6.2f" given "n/a" pads it to six
    // characters and does not cut it to two. Anything unsupported, including "*" and oversized
    // widths or precisions, is copied as written. A space ends a placeholder, so "50% off" stays
    // plain text although C would read "% o" as a conversion.
    RunCases({
        {"more placeholders than arguments", u"%s and %s and %d", {u"one"}, u"one and %s and %d"},
        {"no arguments at all", u"Remove %s?", {}, u"Remove %s?"},
        {"number asked for as text", u"%s items", {12}, u"12 items"},
        {"text asked for as a number", u"%d items", {u"twelve"}, u"twelve items"},
        {"text asked for as fixed point", u"%6.2f", {u"n/a"}, u"   n/a"},
        {"text asked for as a character", u"%c", {u"xyz"}, u"xyz"},
        {"unknown type", u"%q %s", {u"a"}, u"%q a"},
        {"pointer type is not supported", u"%p %n", {1, 2}, u"%p %n"},
        {"lone percent at the end", u"50%", {1}, u"50%"},
        {"percent before a space", u"50% off %s", {u"x"}, u"50% off x"},
        {"flags without a type", u"%-08", {1}, u"%-08"},
        {"huge width", u"%99999999999d!", {5}, u"%99999999999d!"},
        {"huge precision", u"%.2000f", {1.0}, u"%.2000f"},
        {"star width is not read from the arguments", u"%*d", {5, 6}, u"%*d"},
        {"null text", u"%s", {static_cast<const char16_t*>(nullptr)}, u"(null)"},
        {"zero character", u"[%c]", {0}, u"[]"},
        {"character beyond Unicode", u"%c", {0x110000u}, u"\uFFFD"},
        {"extra arguments are ignored", u"%d", {1, 2, 3}, u"1"},
    });
}

TEST(FormatTextTest, WidthIsBoundedSoTheResultStaysSmall) {
    // A width of 1024 is still honoured: 1023 spaces and then the digit. The much larger width in
    // the table above is left as text.
    std::u16string text = FormatText(u"%1024d", {1});
    EXPECT_EQ(text.size(), 1024u);
    EXPECT_EQ(text.back(), u'1');
}

TEST(FormatTextTest, LongArgumentsAreNeverCut) {
    // 5000 characters plus the two brackets make 5002. The argument is longer than the 1024 used
    // as a width above, so a limit on widths must not be applied to arguments.
    std::u16string link(5000, u'a');
    std::u16string text = FormatText(u"<%s>", {link});
    EXPECT_EQ(text.size(), 5002u);
}

}  // namespace
}  // namespace tandrel
