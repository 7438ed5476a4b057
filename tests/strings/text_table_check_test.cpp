/*
 * Tests CheckTextTable, which compares a translated table with the English one and lists the
 * entries whose placeholders would no longer fit the arguments the program passes. All rows run
 * against one small English table, and the reported problems must match in number, order, id and
 * line. A separate test covers TextPlaceholders, which extracts the placeholders from a text.
 */
#include "core/strings/text_table_check.h"

#include <gtest/gtest.h>

#include "core/strings/text_format.h"

namespace tandrel {
namespace {

// One text per line: id, tab, text. Text 300 mixes two texts, a number and a doubled percent sign
// so that dropping, reordering and undoubling can all be tried on it; 302 has no placeholder, for
// the case where one is added.
constexpr std::string_view kEnglish =
    "# English\n"
    "121\tAre you sure you want to remove %s\n"
    "298\tSelected %d torrents\n"
    "300\t%s of %s done (%d%%)\n"
    "301\tRatio %4.2lf\n"
    "302\tNo placeholder\n";

// Lines count from 1 and include comment lines. The id is 0 when the line itself could not be
// taken as a text, even if the message names an id, as for "id 121 given twice". Only the start of
// the message is compared.
struct Problem {
    int id;
    int line;
    std::string_view whatStart;
};

struct Case {
    const char* name;
    std::string_view translation;
    std::vector<Problem> expected;
};

TEST(TextTableCheckTest, GoodAndBrokenTables) {
    // Placeholders must agree in spelling, number and order, with "%%" counted as one of them. In
    // "(%d%)" the last percent sign forms no conversion, so the list is "%s %s %d" where English
    // has a fourth entry. Ids missing from the translation are no problem, but ids that English
    // lacks are.
    const Case cases[] = {
        {"complete and sound",
         "121\tMöchten Sie %s wirklich entfernen?\n298\t%d Torrents ausgewählt\n"
         "300\t%s von %s fertig (%d%%)\n301\tVerhältnis %4.2lf\n302\tKein Platzhalter\n",
         {}},
        {"texts left out show in English", "298\t%d Torrents ausgewählt\n", {}},
        {"a lone percent sign is plain text", "302\t100 % sicher\n", {}},
        {"a conversion of another type",
         "121\tMöchten Sie %d wirklich entfernen?\n",
         {{121, 1, "placeholders %d differ from English's %s"}}},
        {"a placeholder dropped",
         "# comment\n300\t%s fertig (%d%%)\n",
         {{300, 2, "placeholders %s %d %% differ"}}},
        {"a placeholder added",
         "302\tKein %s Platzhalter\n",
         {{302, 1, "placeholders %s differ from English's none"}}},
        {"placeholders reordered", "300\t%d%% von %s: %s\n", {{300, 1, "placeholders %d %% %s"}}},
        {"a percent sign no longer doubled",
         "300\t%s von %s fertig (%d%)\n",
         {{300, 1, "placeholders %s %s %d differ"}}},
        {"another precision", "301\tVerhältnis %.2lf\n", {{301, 1, "placeholders %.2lf"}}},
        {"an id English lacks",
         "298\t%d ausgewählt\n777\tGibt es nicht\n",
         {{777, 2, "English has no text of this id"}}},
        {"lines that are no texts",
         "abc\tx\n121\tweg %s\n121\tnochmal %s\n",
         {{0, 1, "the id is not a decimal number"}, {0, 3, "id 121 given twice"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextTableProblem> problems = CheckTextTable(kEnglish, c.translation);
        // Must be an ASSERT: the loop uses the same index for both lists and would run past the
        // end of the shorter one.
        ASSERT_EQ(problems.size(), c.expected.size());
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].id, c.expected[i].id);
            EXPECT_EQ(problems[i].line, c.expected[i].line);
            EXPECT_TRUE(problems[i].what.starts_with(c.expected[i].whatStart)) << problems[i].what;
        }
    }
}

TEST(TextPlaceholdersTest, ReadsConversionsAsTheFormatterDoes) {
    using List = std::vector<std::u16string>;
    EXPECT_EQ(TextPlaceholders(u"%s of %-5d, %I64u and %%"),
              (List{u"%s", u"%-5d", u"%I64u", u"%%"}));
    // A percent sign at the very end is dropped, but the conversion before it is still found.
    EXPECT_EQ(TextPlaceholders(u"%4.2lf%"), (List{u"%4.2lf"}));
    // Not conversions: an unknown type, a width beyond the formatter's limit, a trailing "%".
    EXPECT_EQ(TextPlaceholders(u"50 %q %99999d %"), List{});
}

}  // namespace
}  // namespace tandrel
