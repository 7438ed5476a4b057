/*
 * Pins down how single JSON values become text, sizes, ages and numbers. The readers share one
 * contract: a value of the wrong type is refused through false, nullopt or a null pointer, and an
 * output string passed in keeps its content. Lookups return pointers that go straight into the
 * readers, so a missing member needs no check in between.
 */
#include "api/families/reply_read.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <memory>

#include "core/text/text_codec.h"

namespace tandrel {
namespace {

Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a parse failure is
    // recorded here and the test goes on with whatever the value holds.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

TEST(TextDecoderTest, AsciiShortcutAgreesWithTheFullConversion) {
    // Every byte value, alone and inside ASCII text, in code pages of different families.
    for (const char* codePage : {"WINDOWS-1252", "WINDOWS-1251", "CP932", "CP936", "UTF-8"}) {
        const reply::TextDecoder text(codePage);
        for (int b = 1; b < 256; ++b) {
            // Leaves 0x20 to 0xFF without the quote and the backslash.
            if (b == '"' || b == '\\' || b < 0x20) continue;
            // The ASCII after the byte matters in double-byte code pages: in CP932 the lead byte
            // 0x81 takes the following "c" (0x63) as its second half, so bytes converted one at a
            // time would give another result.
            const std::string bytes = std::string("ab") + static_cast<char>(b) + "cd";
            const Json::Value value(bytes);
            // Longer than any result, so leftovers would show if the decoder did not replace the
            // whole string.
            std::u16string out = u"previous content that is longer";
            ASSERT_TRUE(text.Ansi(&value, out));
            EXPECT_EQ(out, FromAnsi(bytes, codePage)) << codePage << " byte " << b;
            ASSERT_TRUE(text.Utf8(&value, out));
            EXPECT_EQ(out, FromUtf8(bytes)) << codePage << " byte " << b;
        }
    }
}

TEST(TextDecoderTest, ControlCharactersAndOtherTypes) {
    const reply::TextDecoder text("WINDOWS-1252");
    const Json::Value reply = Parse(R"({"s":"a\tb\u0000c","n":1,"z":null})");
    std::u16string out = u"kept";
    EXPECT_FALSE(text.Ansi(reply::Get(reply, "n"), out));
    EXPECT_FALSE(text.Utf8(reply::Get(reply, "z"), out));
    EXPECT_FALSE(text.Utf8(reply::Get(reply, "missing"), out));
    EXPECT_EQ(out, u"kept");
    EXPECT_TRUE(text.Ansi(reply::Get(reply, "s"), out));
    // The length is given because the constructor would otherwise stop at the NUL and compare just
    // three characters.
    EXPECT_EQ(out, std::u16string(u"a\tb\0c", 5));  // an embedded NUL is kept
}

TEST(ReplyReadTest, SizesAgesAndNumbers) {
    const reply::TextDecoder text("WINDOWS-1252");
    const Json::Value r =
        Parse(R"({"str":"12 MB","small":500,"big":2500000000,"huge":18446744073709551615,
        "neg":-1,"frac":1.5,"whole":3.0,"age":7200,"agetext":"90","agebad":"9x","ageneg":-3,
        "agelong":"99999999999999999999","flag":true})");
    std::u16string size = u"kept";
    EXPECT_TRUE(reply::SizeText(text, reply::Get(r, "str"), size));
    EXPECT_EQ(size, u"12 MB");
    EXPECT_TRUE(reply::SizeText(text, reply::Get(r, "small"), size));
    // Units are decimal: 500 / 1000 gives 0.5 KB, and 2500000000 / 10^9 gives 2.5 GB below.
    EXPECT_EQ(size, u"0.5 KB");
    EXPECT_TRUE(reply::SizeText(text, reply::Get(r, "big"), size));
    EXPECT_EQ(size, u"2.5 GB");
    EXPECT_TRUE(reply::SizeText(text, reply::Get(r, "huge"), size));
    // The largest unsigned 64-bit number must not turn negative on the way, and it is still
    // written in GB.
    EXPECT_EQ(size, u"18446744073.71 GB");
    EXPECT_FALSE(reply::SizeText(text, reply::Get(r, "neg"), size));
    EXPECT_FALSE(reply::SizeText(text, reply::Get(r, "frac"), size));
    EXPECT_FALSE(reply::SizeText(text, reply::Get(r, "flag"), size));
    // The three refused values left the text of the last accepted one in place.
    EXPECT_EQ(size, u"18446744073.71 GB");

    EXPECT_EQ(reply::Age(reply::Get(r, "age")), 7200);
    EXPECT_EQ(reply::Age(reply::Get(r, "agetext")), 90);
    // Trailing text spoils the whole age; it is not read as 9. Twenty digits overflow and are
    // refused as well, not clamped.
    EXPECT_EQ(reply::Age(reply::Get(r, "agebad")), std::nullopt);
    EXPECT_EQ(reply::Age(reply::Get(r, "ageneg")), std::nullopt);
    EXPECT_EQ(reply::Age(reply::Get(r, "agelong")), std::nullopt);

    // A fraction of zero still makes a whole number, so 3.0 is accepted and 1.5 is not.
    EXPECT_EQ(reply::Int(reply::Get(r, "whole")), 3);
    EXPECT_EQ(reply::Int(reply::Get(r, "frac")), std::nullopt);
    EXPECT_EQ(reply::Int(reply::Get(r, "huge")), std::nullopt);
    EXPECT_EQ(reply::Int(reply::Get(r, "flag")), std::nullopt);
    EXPECT_EQ(reply::Bool(reply::Get(r, "small")), std::nullopt);
    EXPECT_EQ(reply::Real(reply::Get(r, "small")), 500.0);
    EXPECT_EQ(reply::Real(reply::Get(r, "flag")), std::nullopt);
}

TEST(ReplyReadTest, LookupsOnValuesThatAreNoObjects) {
    for (const char* text : {"[1,2]", "\"s\"", "3", "null", "true"}) {
        const Json::Value v = Parse(text);
        EXPECT_EQ(reply::Get(v, "a"), nullptr) << text;
        EXPECT_EQ(reply::Array(v, "a"), nullptr) << text;
        // Counting is allowed on values of other types and gives 0 for them.
        EXPECT_EQ(reply::TakenCount(&v), v.isArray() ? 2u : 0u) << text;
    }
}

// The text has four units, two letters and a surrogate pair. A cut at 3 would leave half the pair,
// so it falls back to 2; a cut at 4 changes nothing.
TEST(ReplyReadTest, CutKeepsSurrogatePairsWhole) {
    std::u16string text = u"ab\U0001F600";
    reply::CutToUnits(text, 3);
    EXPECT_EQ(text, u"ab");
    text = u"ab\U0001F600";
    reply::CutToUnits(text, 4);
    EXPECT_EQ(text, u"ab\U0001F600");
}

}  // namespace
}  // namespace tandrel
