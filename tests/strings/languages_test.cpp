/*
 * Pins down how the language of the program's texts is chosen. Setting codes and desktop locale
 * names are mapped to numeric ids, where 0 means that there is no such language, and ApplyLanguage
 * takes the setting first, then the desktop's languages in order, then English. The environment is
 * handed in as a function, so the results do not depend on the machine. The chosen language is
 * shared by the whole process, which is why the tests that change it use a fixture that restores
 * English.
 */
#include "core/strings/languages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/strings/string_table.h"

namespace tandrel {
namespace {

TEST(LanguageCodesTest, CodesMapToTheirIdsWithoutRegardToCase) {
    struct Case {
        std::u16string_view code;
        int id;
    };
    // Case is ignored but the whole code must match: "ENU" gives 1033, while "EN" and "ENUS" both
    // give 0.
    const Case cases[] = {
        {u"jpn", 1041}, {u"JPN", 1041}, {u"Jpn", 1041}, {u"chs", 2052}, {u"CHT", 1028},
        {u"nor", 1044}, {u"PLK", 1045}, {u"CSY", 1029}, {u"sve", 1053}, {u"ENU", 1033},
        {u"XYZ", 0},    {u"", 0},       {u"EN", 0},     {u"ENUS", 0},   {u"JP N", 0},
    };
    for (const Case& c : cases) {
        // gtest has no readable output for these views, so the code is narrowed unit by unit,
        // which is enough for ASCII.
        EXPECT_EQ(LanguageIdForCode(c.code), c.id) << std::string(c.code.begin(), c.code.end());
    }
}

TEST(LanguageCodesTest, SixteenDistinctLanguagesEachFindable) {
    // Sets drop duplicates: if two of the sixteen languages shared an id, ids.size() would be 15.
    std::set<int> ids;
    std::set<std::u16string_view> codes;
    for (const LanguageInfo& info : Languages()) {
        ids.insert(info.id);
        codes.insert(info.code);
        EXPECT_EQ(LanguageIdForCode(info.code), info.id);
        // Must be an ASSERT, since the next line dereferences the result.
        ASSERT_NE(FindLanguage(info.id), nullptr);
        EXPECT_EQ(FindLanguage(info.id)->code, info.code);
    }
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_EQ(codes.size(), 16u);
    EXPECT_EQ(FindLanguage(0), nullptr);
    EXPECT_EQ(FindLanguage(1034), nullptr);
}

// The id follows every Set(): after "jpn" an unknown or empty code must give 0 and not leave 1041
// behind.
TEST(LanguageSettingTest, KeepsTheCodeInUpperCase) {
    Language language;
    language.Set(u"jpn");
    EXPECT_EQ(language.code(), u"JPN");
    EXPECT_EQ(language.id(), 1041);
    language.Set(u"XYZ");
    EXPECT_EQ(language.id(), 0);
    language.Set(u"");
    EXPECT_EQ(language.id(), 0);
}

TEST(DesktopLocaleTest, LocaleNamesMapToTables) {
    struct Case {
        const char* locale;
        int id;
    };
    // Encoding and modifier are ignored, as are case and the choice of "-" or "_". For most
    // languages the first part decides, so de_AT gives 1031. Chinese also depends on region or
    // script: TW, HK and Hant give 1028; CN, SG, Hans and a bare "zh" give 2052.
    const Case cases[] = {
        {"de_DE.UTF-8", 1031},
        {"de_AT", 1031},
        {"en_GB.UTF-8", 1033},
        {"fr_CA@euro", 1036},
        {"zh_CN.GB18030", 2052},
        {"zh_SG", 2052},
        {"zh_TW.UTF-8", 1028},
        {"zh_HK", 1028},
        {"zh-Hant", 1028},
        {"zh-Hans-CN", 2052},
        {"zh", 2052},
        {"nb_NO", 1044},
        {"nn_NO", 1044},
        {"no", 1044},
        {"pt_BR", 0},
        {"es", 0},
        {"C", 0},
        {"POSIX", 0},
        {"C.UTF-8", 0},
        {"", 0},
        {"JA_JP", 1041},
        {"ko-KR", 1042},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIdForLocale(c.locale), c.id) << c.locale;
}

TEST(DesktopLocaleTest, EnvironmentGivesTheUsersLanguagesInOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> languages;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE goes in front of the winner and its
    // empty parts are dropped: "pt_BR:ja::ko" with LANG de_DE gives four entries, de_DE last.
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, {"fr_FR"}},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "sv_SE"}}, {"sv_SE"}},
        {{{"LANG", "de_DE"}, {"LANGUAGE", "pt_BR:ja::ko"}}, {"pt_BR", "ja", "ko", "de_DE"}},
        // glibc ignores LANGUAGE in the C locale.
        {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, {"C"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // Behaves like getenv: null for an unset name, otherwise a pointer that stays valid as
        // long as the case's map.
        auto env = [&c](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DesktopLanguages(env), c.languages);
    }
}

class ApplyLanguageTest : public ::testing::Test {
  protected:
    void TearDown() override { SetTextLanguage(kEnglishLanguageId); }
};

TEST_F(ApplyLanguageTest, SettingWinsOverTheDesktop) {
    Language language;
    language.Set(u"jpn");
    // German has a table of its own, so a result of 1041 shows that the setting was tried first.
    const std::vector<std::string> desktop = {"de_DE.UTF-8"};
    EXPECT_EQ(ApplyLanguage(language, desktop), 1041);
    EXPECT_EQ(TextLanguage(), 1041);
}

TEST_F(ApplyLanguageTest, UnknownCodeBehavesAsEmpty) {
    const std::vector<std::string> desktop = {"pt_BR", "fr_FR.UTF-8"};
    Language unknown;
    unknown.Set(u"XYZ");
    Language empty;
    // "XYZ" and "pt_BR" both map to 0 and are passed over, which leaves fr_FR with 1036.
    EXPECT_EQ(ApplyLanguage(unknown, desktop), 1036);
    EXPECT_EQ(ApplyLanguage(empty, desktop), 1036);
    // Loading a text shows that the language was really switched, not just returned.
    EXPECT_EQ(LoadText(190), u"Annuler");
}

TEST_F(ApplyLanguageTest, NoUsableDesktopLanguageMeansEnglish) {
    Language empty;
    const std::vector<std::string> desktop = {"pt_BR", "C"};
    EXPECT_EQ(ApplyLanguage(empty, desktop), kEnglishLanguageId);
    EXPECT_EQ(ApplyLanguage(empty, {}), kEnglishLanguageId);
}

TEST_F(ApplyLanguageTest, AnIdOutsideTheTableFallsBackToEnglish) {
    SetTextLanguage(1034);
    // TextLanguage() reports the language in effect, not the one asked for.
    EXPECT_EQ(TextLanguage(), kEnglishLanguageId);
}

}  // namespace
}  // namespace tandrel
