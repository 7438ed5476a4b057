// Decoding of form texts and of the Western code page, as the NAS reads them.

#include "sim/text/form_fields.h"
#include "tests/sim/case_label.h"

#include <gtest/gtest.h>

#include "sim/text/windows1252.h"

namespace tandrel::sim {
namespace {

// The expected text is a std::string because a decoded result may hold a NUL byte, while the
// encoded input is a plain C string and must not contain one.
struct DecodeCase {
    const char* encoded;
    std::string decoded;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the case type; failures then show the encoded text as a label.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << testing::CaseLabel(c.encoded);
}

class PercentDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecodeTest, DecodesLikeACgi) {
    EXPECT_EQ(PercentDecode(GetParam().encoded), GetParam().decoded);
}

// An escape counts when two hex digits follow the '%'; otherwise the '%' is kept and reading goes
// on at the next character. So "%%41" keeps the first '%', then turns "%41" into 'A'. The "%00x"
// case gives its length, 2, because a string built from the bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Cases, PercentDecodeTest,
                         ::testing::Values(DecodeCase{"a+b%26c", "a b&c"},
                                           DecodeCase{"%E9", "\xE9"},
                                           DecodeCase{"%e9%C3%a9", "\xE9\xC3\xA9"},
                                           DecodeCase{"%2B", "+"},
                                           DecodeCase{"%00x", std::string("\0x", 2)},
                                           DecodeCase{"100%", "100%"},  // too short for an escape
                                           DecodeCase{"%4", "%4"},      // one digit only
                                           DecodeCase{"%G1", "%G1"},    // not hex
                                           DecodeCase{"%%41", "%A"},    // a lone '%' then an escape
                                           DecodeCase{"plain", "plain"}, DecodeCase{"", ""}));

// Of five pieces between the ampersands four become pairs: the empty one in "&&" is dropped,
// "flag" gets an empty value, and the second "account" stays in pairs() although Find returns the
// first.
TEST(FormFieldsTest, SplitsPairsAndKeepsTheFirstOfARepeatedName) {
    const FormFields fields = FormFields::Parse("account=a+b%26c&password=p%3Dw&&flag&account=x");
    EXPECT_EQ(fields.Find("account"), "a b&c");
    EXPECT_EQ(fields.Find("password"), "p=w");
    EXPECT_EQ(fields.Find("flag"), "");
    // An absent name gives nullopt, which callers can tell from the empty value of "flag".
    EXPECT_EQ(fields.Find("missing"), std::nullopt);
    ASSERT_EQ(fields.pairs().size(), 4u);
    EXPECT_EQ(fields.pairs()[3].second, "x");
}

// The split is at the first '=', so "q=a=b" gives "a=b", and "=v" is a pair with an empty name.
TEST(FormFieldsTest, AnEqualsSignInsideAValueBelongsToTheValue) {
    EXPECT_EQ(FormFields::Parse("q=a=b").Find("q"), "a=b");
    EXPECT_EQ(FormFields::Parse("=v").Find(""), "v");
}

TEST(FormFieldsTest, EscapedNamesAreDecodedToo) {
    EXPECT_EQ(FormFields::Parse("pkg%2Dname=haulbay").Find("pkg-name"), "haulbay");
}

// Both sides are std::string so that the single NUL byte case can be written with its length.
struct CodePageCase {
    std::string bytes;
    std::string utf8;
};

void PrintTo(const CodePageCase& c, std::ostream* os) {
    *os << testing::CaseLabel(c.bytes);
}

class Windows1252Test : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(Windows1252Test, ConvertsToUtf8) {
    EXPECT_EQ(Windows1252ToUtf8(GetParam().bytes), GetParam().utf8);
}

// One input byte becomes one, two or three output bytes: 0xE9 is U+00E9 and gives C3 A9, while
// 0x80 is U+20AC and gives E2 82 AC.
INSTANTIATE_TEST_SUITE_P(
    Cases, Windows1252Test,
    ::testing::Values(CodePageCase{"abc", "abc"}, CodePageCase{"\xE9", "\xC3\xA9"},  // e acute
                      CodePageCase{"\x80", "\xE2\x82\xAC"},                          // euro
                      CodePageCase{"\x9F", "\xC5\xB8"},                              // Y diaeresis
                      CodePageCase{"\x81", "\xC2\x81"},  // undefined: the C1 control
                      CodePageCase{"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
                      CodePageCase{std::string("\0", 1), std::string("\0", 1)}));

}  // namespace
}  // namespace tandrel::sim
