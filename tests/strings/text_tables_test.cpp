/*
 * Tests the text tables on three levels: the parser on small tables written in the test, the
 * shipped data of every language in both catalogues, and the lookup that picks a language and
 * falls back to English. The data tests loop over the catalogues and Languages(), so a new
 * language is covered as soon as it is listed. The lookup through LoadText and LoadUpdaterText
 * depends on a current language shared by the whole process, which the fixture class sets back
 * after each test.
 */
#include "core/strings/text_tables.h"

#include <gtest/gtest.h>

#include "core/strings/languages.h"
#include "core/strings/string_table.h"
#include "core/strings/text_table_check.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

// The data tests visit only the catalogues listed here, so a new one has to be added to be
// checked.
constexpr TextCatalog kCatalogs[] = {TextCatalog::kTandrel, TextCatalog::kUpdater};

const char* CatalogName(TextCatalog catalog) {
    return catalog == TextCatalog::kTandrel ? "tandrel" : "updater";
}

TEST(TextTableParseTest, ReportsBadLinesAndKeepsTheGoodOnes) {
    std::vector<TextTableIssue> issues;
    TextTable table = ParseTextTable(
        "# comment\n"
        "1\tone\r\n"
        "\n"
        "two\tbad id\n"
        "3 no tab\n"
        "1\tagain\n"
        "4\t  spaced \\t tab \\\\ back \\n line  \n"
        "5\t",
        &issues);
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].line, 4);
    EXPECT_EQ(issues[1].line, 5);
    EXPECT_EQ(issues[2].line, 6);
    EXPECT_EQ(table.at(1), u"one");
    EXPECT_EQ(table.at(4), u"  spaced \t tab \\ back \n line  ");
    EXPECT_EQ(table.at(5), u"");
    EXPECT_EQ(table.size(), 3u);
}

// Every data file passes the build's check (so the check is not skipped by a build that never
// ran it) and has no empty text.
TEST(TextTableDataTest, EveryLanguageFileIsSound) {
    for (TextCatalog catalog : kCatalogs) {
        const std::string_view english = TextTableData(catalog, kEnglishLanguageId);
        // Stops the test here, since the check of every language compares with the English data.
        ASSERT_FALSE(english.empty());
        for (const LanguageInfo& info : Languages()) {
            SCOPED_TRACE(std::string(CatalogName(catalog)) + "/" + std::string(info.tag));
            const std::string_view data = TextTableData(catalog, info.id);
            EXPECT_FALSE(data.empty());
            for (const TextTableProblem& problem : CheckTextTable(english, data)) {
                ADD_FAILURE() << "id " << problem.id << " line " << problem.line << ": "
                              << problem.what;
            }
            // The parser accepts an empty text, so emptiness has to be looked for separately.
            for (const auto& [id, text] : ParseTextTable(data))
                EXPECT_FALSE(text.empty()) << id;
        }
    }
}

TEST(TextTableDataTest, EnglishHoldsTheTextsAsTheUserKnowsThem) {
    struct Case {
        TextCatalog catalog;
        int id;
        std::u16string_view text;
    };
    const Case cases[] = {
        {TextCatalog::kTandrel, 57344, u"Tandrel"},
        {TextCatalog::kTandrel, 128, u"Tandrel"},
        {TextCatalog::kTandrel, 175, u"Status"},
        {TextCatalog::kTandrel, 215, u"Connect to a VELMORA NAS"},
        {TextCatalog::kTandrel, 119, u"Status"},
        {TextCatalog::kTandrel, 165, u"    Files    "},
        {TextCatalog::kTandrel, 184, u"Do you really want to remove %s from Tandrel ?"},
        {TextCatalog::kTandrel, 308,
         u"You must add at least one NAS to Tandrel before it can be used as the default "
         u"application to open torrent files."},
        {TextCatalog::kTandrel, 1392, u"Port:"},
        {TextCatalog::kTandrel, 9010, u"The system cannot open the device or file specified."},
        {TextCatalog::kUpdater, 103, u"Release notes"},
        {TextCatalog::kUpdater, 102,
         u"A new version of %s (%s) is available. Would you like to download it now?"},
        {TextCatalog::kUpdater, 120, u"Close"},
    };
    for (const Case& c : cases) {
        // Both sides are turned into UTF-8 so that a failure prints readable text.
        EXPECT_EQ(ToUtf8(LookUpText(c.catalog, kEnglishLanguageId, c.id)), ToUtf8(c.text))
            << CatalogName(c.catalog) << " " << c.id;
    }
}

// Misspellings the tables once showed: none may come back, in any language or catalogue. "an"
// before "VELMORA" is wrong in English only.
TEST(TextTableDataTest, NoTableHoldsAKnownMisspelling) {
    struct Misspelling {
        std::u16string_view text;
        bool englishOnly;
    };
    // Written in lower case because the table texts are folded before the search; an entry with a
    // capital letter would never match.
    const Misspelling misspellings[] = {
        {u"statuts", false}, {u"relaese", false}, {u"an velmora", true}};
    // Folds only A to Z, so "Statuts" becomes "statuts" and letters outside ASCII stay as they
    // are. That is enough for these patterns.
    auto lower = [](std::u16string text) {
        for (char16_t& c : text) {
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        }
        return text;
    };
    for (TextCatalog catalog : kCatalogs) {
        for (const LanguageInfo& info : Languages()) {
            const TextTable* table = FindTextTable(catalog, info.id);
            ASSERT_NE(table, nullptr) << CatalogName(catalog) << "/" << info.tag;
            for (const auto& [id, text] : *table) {
                const std::u16string shown = lower(text);
                for (const Misspelling& wrong : misspellings) {
                    if (wrong.englishOnly && info.id != kEnglishLanguageId) continue;
                    EXPECT_EQ(shown.find(wrong.text), std::u16string::npos)
                        << CatalogName(catalog) << "/" << info.tag << " id " << id << ": "
                        << ToUtf8(text);
                }
            }
        }
    }
}

// For tests that change the current language. The setting outlives a test, so it goes back to
// English even when an assertion ends the test early.
class CurrentLanguageTest : public ::testing::Test {
  protected:
    void TearDown() override { SetTextLanguage(kEnglishLanguageId); }
};

TEST_F(CurrentLanguageTest, TextMissingInCzechComesInEnglish) {
    const TextTable* czech = FindTextTable(TextCatalog::kTandrel, 1029);
    const TextTable* english = FindTextTable(TextCatalog::kTandrel, kEnglishLanguageId);
    ASSERT_NE(czech, nullptr);
    ASSERT_NE(english, nullptr);
    // The shipped Czech table is complete: take one text out of a copy of it.
    TextTable partial = *czech;
    ASSERT_EQ(partial.erase(190), 1u);
    EXPECT_EQ(PickText(&partial, english, 190), u"Cancel");
    SetTextLanguage(1029);
    EXPECT_EQ(ToUtf8(LoadText(190)), "Zrušit");
}

// Id 2 is present in Czech but empty, and id 3 is absent; both give the English text, as does a
// missing table. Id 4 is in neither table and gives an empty text, not an error.
TEST(PickTextTest, MissingOrEmptyTranslationFallsBackToEnglish) {
    const TextTable english = ParseTextTable("1\tOne\n2\tTwo\n3\tThree\n");
    const TextTable czech = ParseTextTable("1\tJedna\n2\t\n");
    EXPECT_EQ(PickText(&czech, &english, 1), u"Jedna");
    EXPECT_EQ(PickText(&czech, &english, 2), u"Two");
    EXPECT_EQ(PickText(&czech, &english, 3), u"Three");
    EXPECT_EQ(PickText(nullptr, &english, 3), u"Three");
    EXPECT_EQ(PickText(&czech, &english, 4), u"");
}

TEST_F(CurrentLanguageTest, FormattedTextUsesTheTranslation) {
    SetTextLanguage(1031);
    // The name goes where the translation has its placeholder, here in the middle of the German
    // sentence, so callers must not build such texts from pieces.
    EXPECT_EQ(ToUtf8(LoadText(184, u"nas-1")), "Möchten Sie nas-1 wirklich aus Tandrel entfernen?");
    SetTextLanguage(kEnglishLanguageId);
    EXPECT_EQ(LoadText(298, 4), u"Selected 4 torrents");
    EXPECT_EQ(LoadUpdaterText(114, u"Tandrel", u"1.0.0.1"),
              u"Tandrel 1.0.0.1 is currently the latest version.");
}

// The same id means different texts in the two catalogues: 106 is "Inactive" in one and "Stop" in
// the other. The current language applies to both, so one SetTextLanguage call switches the
// updater's texts too.
TEST_F(CurrentLanguageTest, UpdaterTableIsSeparate) {
    SetTextLanguage(kEnglishLanguageId);
    EXPECT_EQ(LoadText(106), u"Inactive");
    EXPECT_EQ(LoadUpdaterText(106), u"Stop");
    SetTextLanguage(1041);
    EXPECT_EQ(ToUtf8(LoadUpdaterText(106)), "停止");
    EXPECT_EQ(ToUtf8(LoadUpdaterText(103)), "リリースノート");
    SetTextLanguage(kEnglishLanguageId);
    EXPECT_EQ(LoadUpdaterText(103), u"Release notes");
}

}  // namespace
}  // namespace tandrel
