/*
 * Pins down the conversions between UTF-16 and code pages or UTF-8, byte by byte. ToAnsi runs once
 * per row of a table, while the other directions have plain tests. Most of the cases concern input
 * that has no exact counterpart, where a substitute is expected and the surrounding characters
 * must survive.
 */
#include "core/text/text_codec.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

struct AnsiCase {
    const char* name;
    std::u16string text;
    std::string codePage;
    std::string bytes;
};

class ToAnsiTest : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(ToAnsiTest, ConvertsToTheCodePage) {
    const AnsiCase& c = GetParam();
    EXPECT_EQ(ToAnsi(c.text, c.codePage), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToAnsiTest,
    ::testing::Values(
        AnsiCase{"ascii", u"abc 123", "WINDOWS-1252", "abc 123"},
        AnsiCase{"latin", u"\u00e9\u00fc", "WINDOWS-1252", "\xE9\xFC"},
        AnsiCase{"euro_sign_in_cp1252_range", u"\u20ac", "WINDOWS-1252", "\x80"},
        AnsiCase{"unmappable_becomes_question_mark", u"a\u4e2db", "WINDOWS-1252", "a?b"},
        AnsiCase{"surrogate_pair_is_one_character", u"a\U0001F600b", "WINDOWS-1252", "a?b"},
        AnsiCase{"lone_surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "WINDOWS-1252",
                 "a?b"},
        AnsiCase{"other_code_page", u"\u4e2d", "CP936", "\xD6\xD0"},
        AnsiCase{"unknown_code_page_falls_back", u"\u00e9", "NO-SUCH-CODEPAGE", "\xE9"},
        AnsiCase{"empty", u"", "WINDOWS-1252", ""}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(FromAnsiTest, DecodesAndKeepsUndefinedBytes) {
    EXPECT_EQ(FromAnsi("\xE9\x80", "WINDOWS-1252"), u"\u00e9\u20ac");
    // 0x81 has no character in windows-1252; it keeps its value, as the Windows conversion does.
    EXPECT_EQ(FromAnsi("a\x81z", "WINDOWS-1252"), u"a\u0081z");
    EXPECT_EQ(FromAnsi("\xD6\xD0", "CP936"), u"\u4e2d");
}

TEST(Utf8Test, RoundTripsAllPlanes) {
    const std::u16string text = u"a\u00e9\u4e2d\U0001F600";
    // The four characters take one, two, three and four bytes; the last is a surrogate pair in
    // UTF-16.
    EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

TEST(Utf8Test, MalformedInputBecomesReplacementCharacters) {
    // A lone surrogate is encoded as U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_EQ(FromUtf8("a\xC3"), u"a\uFFFD");        // cut short
    EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD");      // overlong
    EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD");  // encoded surrogate
    // The bad byte uses up only itself, so the x after it is kept.
    EXPECT_EQ(FromUtf8("\xFFx"), u"\uFFFDx");
}

// Decoding into a held text replaces all of it, whether the new text is longer or shorter, and
// a same-length refresh keeps the buffer.
TEST(Utf8Test, DecodesIntoAHeldText) {
    std::u16string held = u"an older and much longer text";
    FromUtf8("caf\xC3\xA9", held);
    EXPECT_EQ(held, u"caf\u00E9");
    FromUtf8("\xF0\x9F\x98\x80 and more text than before", held);
    EXPECT_EQ(held, u"\U0001F600 and more text than before");
    // The next text is one unit shorter, 27 against 28, and must be decoded into the same storage.
    const char16_t* buffer = held.data();
    FromUtf8("\xF0\x9F\x98\x81 and more text than after", held);
    EXPECT_EQ(held, u"\U0001F601 and more text than after");
    EXPECT_EQ(held.data(), buffer);
    FromUtf8("", held);
    EXPECT_TRUE(held.empty());
}

}  // namespace
}  // namespace tandrel
