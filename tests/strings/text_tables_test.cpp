#include "core/strings/text_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "core/strings/languages.h"
#include "core/strings/string_table.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

constexpr TextCatalog kCatalogs[] = {TextCatalog::kTandrel, TextCatalog::kUpdater};

const char* CatalogName(TextCatalog catalog) {
    return catalog == TextCatalog::kTandrel ? "tandrel" : "updater";
}

// The conversions of a text, in order ("%s %d" gives "sd"); "%%" is no conversion.
std::string Placeholders(std::u16string_view text) {
    std::string kinds;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') continue;
        if (i + 1 < text.size() && text[i + 1] == u'%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && std::u16string_view(u"-#0123456789.lhI").find(text[j]) !=
                                      std::u16string_view::npos) {
            ++j;
        }
        if (j < text.size()) kinds.push_back(static_cast<char>(text[j]));
    }
    return kinds;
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

// Every data file parses cleanly, lists only ids English has, keeps English's placeholders in
// order (a translation that swapped %s for %d would show the wrong thing) and has no empty text.
TEST(TextTableDataTest, EveryLanguageFileIsSound) {
    for (TextCatalog catalog : kCatalogs) {
        const TextTable* english = FindTextTable(catalog, kEnglishLanguageId);
        ASSERT_NE(english, nullptr);
        for (const LanguageInfo& info : Languages()) {
            SCOPED_TRACE(std::string(CatalogName(catalog)) + "/" + std::string(info.tag));
            std::string_view data = TextTableData(catalog, info.id);
            EXPECT_FALSE(data.empty());
            std::vector<TextTableIssue> issues;
            TextTable table = ParseTextTable(data, &issues);
            for (const TextTableIssue& issue : issues) {
                ADD_FAILURE() << "line " << issue.line << ": " << issue.what;
            }
            for (const auto& [id, text] : table) {
                EXPECT_FALSE(text.empty()) << id;
                auto it = english->find(id);
                if (it == english->end()) {
                    ADD_FAILURE() << "id " << id << " is not in the English table";
                    continue;
                }
                EXPECT_EQ(Placeholders(text), Placeholders(it->second)) << "id " << id;
            }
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
        {TextCatalog::kTandrel, 175, u"Statuts"},
        {TextCatalog::kTandrel, 119, u"Status"},
        {TextCatalog::kTandrel, 165, u"    Files    "},
        {TextCatalog::kTandrel, 184, u"Do you really want to remove %s from Tandrel ?"},
        {TextCatalog::kTandrel, 308,
         u"You must add at least one NAS to Tandrel before it can be used as the default "
         u"application to open torrent files."},
        {TextCatalog::kTandrel, 1392, u"Port:"},
        {TextCatalog::kTandrel, 9010, u"The system cannot open the device or file specified."},
        {TextCatalog::kUpdater, 103, u"Relaese notes"},
        {TextCatalog::kUpdater, 102,
         u"A new version of %s (%s) is available. Would you like to download it now?"},
        {TextCatalog::kUpdater, 120, u"Close"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(LookUpText(c.catalog, kEnglishLanguageId, c.id)), ToUtf8(c.text))
            << CatalogName(c.catalog) << " " << c.id;
    }
}

class CurrentLanguageTest : public ::testing::Test {
  protected:
    void TearDown() override { SetTextLanguage(kEnglishLanguageId); }
};

TEST_F(CurrentLanguageTest, TextMissingInCzechComesInEnglish) {
    const TextTable* czech = FindTextTable(TextCatalog::kTandrel, 1029);
    const TextTable* english = FindTextTable(TextCatalog::kTandrel, kEnglishLanguageId);
    ASSERT_NE(czech, nullptr);
    ASSERT_NE(english, nullptr);
    int missing = 0;
    for (const auto& [id, text] : *english) {
        if (!czech->contains(id)) {
            missing = id;
            break;
        }
    }
    if (missing == 0) GTEST_SKIP() << "the Czech table is complete";
    SetTextLanguage(1029);
    EXPECT_EQ(LoadText(missing), english->at(missing));
    EXPECT_EQ(LoadText(190), u"Zrušit");
}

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
    EXPECT_EQ(ToUtf8(LoadText(184, u"nas-1")), "Möchten Sie nas-1 wirklich aus Tandrel entfernen?");
    SetTextLanguage(kEnglishLanguageId);
    EXPECT_EQ(LoadText(298, 4), u"Selected 4 torrents");
    EXPECT_EQ(LoadUpdaterText(114, u"Tandrel", u"1.0.0.1"),
              u"Tandrel 1.0.0.1 is currently the latest version.");
}

TEST_F(CurrentLanguageTest, UpdaterTableIsSeparate) {
    SetTextLanguage(kEnglishLanguageId);
    EXPECT_EQ(LoadText(106), u"Inactive");
    EXPECT_EQ(LoadUpdaterText(106), u"Stop");
    SetTextLanguage(1041);
    EXPECT_EQ(ToUtf8(LoadUpdaterText(106)), "停止");
    EXPECT_EQ(LoadUpdaterText(103), u"Relaese notes");
}

}  // namespace
}  // namespace tandrel
