/*
 * Checks that a long text is cut to a bound counted in UTF-16 code units with a mark after it, and
 * that ShowsText accepts exactly such a result for its text. The first test runs small bounds
 * through all three functions, the second takes the default bound and shown texts that must be
 * refused.
 */
#include "core/text/shown_text.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(ShownTextTest, CutsLongTextsWithTheMark) {
    const std::u16string pair = u"\U0001F600";  // two code units
    const struct {
        const char* name;
        std::u16string text;
        std::size_t longest;
        // A cut must not split a surrogate pair: with bound 4, the pair after "abc" starts at unit
        // 4, so just "abc" stays before the mark.
        std::u16string shown;
    } cases[] = {
        {"empty", u"", 4, u""},
        {"shorter", u"abc", 4, u"abc"},
        {"exactly the bound", u"abcd", 4, u"abcd"},
        {"one more", u"abcde", 4, std::u16string(u"abcd") + kCutMark},
        {"pair within", u"ab" + pair + u"cd", 4, u"ab" + pair + kCutMark},
        {"pair across the bound", u"abc" + pair + u"d", 4, std::u16string(u"abc") + kCutMark},
        {"pair as the last kept", u"abc" + pair, 5, u"abc" + pair},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCutForShowing(c.text, c.longest), c.text.size() > c.longest);
        EXPECT_EQ(ShownText(c.text, c.longest), c.shown);
        EXPECT_TRUE(ShowsText(c.shown, c.text, c.longest));
    }
}

TEST(ShownTextTest, ShowsTextTellsOtherTextsApart) {
    const std::u16string text(2000, u'x');
    const std::u16string shown = ShownText(text);
    // The mark comes on top of the bound, so a cut text is one unit longer than it.
    EXPECT_EQ(shown.size(), kLongestShownText + 1);
    EXPECT_EQ(shown.back(), kCutMark);
    EXPECT_TRUE(ShowsText(shown, text));
    // Past the bound another text shows the same.
    EXPECT_TRUE(ShowsText(shown, text + u"y"));
    const struct {
        const char* name;
        std::u16string shown;
        std::u16string text;
    } differ[] = {
        {"the whole text where a cut is due", text, text},
        {"another first character", u"y" + shown.substr(1), text},
        {"no mark", shown.substr(0, kLongestShownText) + u"x", text},
        {"a cut of a short text", std::u16string(u"ab") + kCutMark, u"abc"},
        {"a short text of another", u"abd", u"abc"},
    };
    for (const auto& c : differ) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ShowsText(c.shown, c.text));
    }
}

}  // namespace
}  // namespace tandrel
