// The fixed upper-case table behind case-insensitive names and the enumeration order.
#include <gtest/gtest.h>

#include <vector>

#include "platform/registry/key_names.h"
#include "platform/registry/upcase_table.h"

namespace tandrel::platform {
namespace {

TEST(RegistryNames, UnitsUpperCaseOneToOne) {
    struct Case {
        char16_t in;
        char16_t out;
    };
    const Case cases[] = {
        {u'a', u'A'},     {u'z', u'Z'},     {u'A', u'A'},
        {u'_', u'_'},     {u'0', u'0'},     {0x00E9, 0x00C9},  // é
        {0x00FF, 0x0178},                                      // ÿ to Ÿ, outside Latin-1
        {0x00DF, 0x00DF},                                      // ß has no one-unit upper case
        {0x0101, 0x0100}, {0x0102, 0x0102},  // a run of pairs: only the lower halves map
        {0x03C3, 0x03A3}, {0x03C2, 0x03A3},  // σ and final ς
        {0x0430, 0x0410}, {0xFF41, 0xFF21},  // Cyrillic а, full-width a
        {0xD800, 0xD800}, {0xDF26, 0xDF26},  // surrogates stay
        {0xFFFF, 0xFFFF}, {0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(UpcaseUnit(c.in)), static_cast<int>(c.out))
            << "unit " << std::hex << static_cast<int>(c.in);
    }
}

TEST(RegistryNames, FoldKeysCompareAsUpperCasedCodeUnits) {
    EXPECT_EQ(FoldKey(u"Tandrel"), FoldKey(u"TANDREL"));
    EXPECT_EQ(FoldKey(u"Tandrel"),
              (std::vector<std::uint8_t>{0, 'T', 0, 'A', 0, 'N', 0, 'D', 0, 'R', 0, 'E', 0, 'L'}));
    // Big-endian, so byte order is code-unit order: İ (U+0130) before ȁ's upper case U+0200,
    // where little-endian bytes would put them the other way round.
    EXPECT_LT(FoldKey(u"\u0130"), FoldKey(u"\u0201"));
}

TEST(RegistryNames, KeyPathsSplitOnBackslash) {
    std::vector<std::u16string_view> names;
    ASSERT_TRUE(SplitKeyPath(u"Software\\VELMORA\\Tandrel\\0", names));
    EXPECT_EQ(names, (std::vector<std::u16string_view>{u"Software", u"VELMORA", u"Tandrel", u"0"}));
    ASSERT_TRUE(SplitKeyPath(u"", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(SplitKeyPath(u"a\\\\b", names));
}

}  // namespace
}  // namespace tandrel::platform
