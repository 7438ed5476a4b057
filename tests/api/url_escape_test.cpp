/*
 * Compares three text conversions for requests with tables of exact results. UrlEscapeSegment
 * stays in UTF-16 and leaves characters beyond ASCII to a later step, FormEncode goes straight to
 * code page bytes, and SafeUploadName swaps doubtful characters for underscores. The functions are
 * called directly, with no session or simulator, and no case depends on another.
 */
#include "api/transport/url_escape.h"

#include "api/transport/upload_name.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(UrlEscapeSegmentTest, EscapesEverythingAFormDecoderCouldMisread) {
    struct Case {
        std::u16string in;
        std::u16string out;
    };
    // The equals sign passes through, so a whole name=value pair can be given at once, whereas &
    // and + are escaped. A space becomes %20 here, not the plus that FormEncode writes.
    const Case cases[] = {
        {u"abcXYZ019", u"abcXYZ019"},
        {u"name=value", u"name=value"},
        {u"-._~", u"-._~"},
        {u"a b", u"a%20b"},
        {u"a&b+c", u"a%26b%2Bc"},
        {u"100%", u"100%25"},
        {u"/?#", u"%2F%3F%23"},
        {u"\t\n\x7f", u"%09%0A%7F"},
        {u"\"<>'", u"%22%3C%3E%27"},
        {u"\u00e9\u4e2d", u"\u00e9\u4e2d"},  // left to the encoding that follows
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEscapeSegment(c.in), c.out);
    }
}

TEST(UrlEscapeSegmentTest, IsNeverTruncated) {
    // Each slash grows to the three characters %2F, hence 3000 from 1000.
    const std::u16string input(1000, u'/');
    EXPECT_EQ(UrlEscapeSegment(input).size(), 3000u);
}

TEST(FormEncodeTest, EncodesLoginFields) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    // Stricter than the segment escape: even the dot and the hyphen are escaped, and each of the
    // five white-space characters turns into a plus.
    const Case cases[] = {
        {u"a b&c", "a+b%26c"},    {u"\u00e9", "%E9"},
        {u"\t\n\v\f\r", "+++++"}, {u"user.name-1", "user%2Ename%2D1"},
        {u"\u4e2d", "%3F"},  // not in the code page: the platform's default character
        {u"\u20ac", "%80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormEncode(c.in), c.out);
    }
}

}  // namespace
}  // namespace tandrel

namespace tandrel {
namespace {

TEST(SafeUploadNameTest, KeepsOnlyCharactersEveryCodePageHolds) {
    struct Case {
        std::string in;
        std::string out;
    };
    // One underscore replaces a character, not a byte: the six bytes of the two CJK characters
    // give two. A name with nothing usable becomes upload.torrent. The long name is cut to 100
    // characters in front of its extension: 92 plus the 8 of ".torrent".
    const Case cases[] = {
        {"ubuntu-24.04_desktop.torrent", "ubuntu-24.04_desktop.torrent"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.torrent", "__.torrent"},       // two CJK characters
        {"\xD0\x9C\xD0\xB8\xD1\x80 2.torrent", "____2.torrent"},  // Cyrillic and a space
        {"a\"b\\c\r\n.torrent", "a_b_c__.torrent"},
        {"\xE6\x97\xA5", "upload.torrent"},
        {"", "upload.torrent"},
        {std::string(150, 'x') + ".torrent", std::string(92, 'x') + ".torrent"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeUploadName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tandrel
