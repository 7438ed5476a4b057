/*
 * Works out the language of the program's texts from the setting's three-letter code or, failing
 * that, from the desktop's locale names. Both are reduced to a numeric language id, with 0 meaning
 * no match, so the sources can be tried in turn until one gives an id; English ends the chain. The
 * chosen id is kept in one process-wide atomic, which ApplyLanguage sets through SetTextLanguage
 * and TextLanguage reads.
 */
#include "core/strings/languages.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace tandrel {
namespace {

constexpr std::array<LanguageInfo, 16> kLanguages = {{
    {u"CHS", 2052, "zh-CN", u"中文(简体)"},
    {u"CHT", 1028, "zh-TW", u"中文(繁體)"},
    {u"NLD", 1043, "nl", u"Nederlands"},
    {u"ENU", 1033, "en", u"English"},
    {u"FRA", 1036, "fr", u"Français"},
    {u"DEU", 1031, "de", u"Deutsch"},
    {u"ITA", 1040, "it", u"Italiano"},
    {u"JPN", 1041, "ja", u"日本語"},
    {u"RUS", 1049, "ru", u"Русский"},
    {u"KOR", 1042, "ko", u"한국어"},
    {u"PLK", 1045, "pl", u"Polski"},
    {u"CSY", 1029, "cs", u"Čeština"},
    {u"DAN", 1030, "da", u"Dansk"},
    {u"FIN", 1035, "fi", u"Suomi"},
    {u"NOR", 1044, "nb", u"Norsk bokmål"},
    {u"SVE", 1053, "sv", u"Svenska"},
}};

// Plain language subtags that map to one table.
struct LocaleLanguage {
    std::string_view language;
    int id;
};
constexpr std::array<LocaleLanguage, 17> kLocaleLanguages = {{
    {"nl", 1043},
    {"en", 1033},
    {"fr", 1036},
    {"de", 1031},
    {"it", 1040},
    {"ja", 1041},
    {"ru", 1049},
    {"ko", 1042},
    {"pl", 1045},
    {"cs", 1029},
    {"da", 1030},
    {"fi", 1035},
    {"nb", 1044},
    {"nn", 1044},
    {"no", 1044},
    {"sv", 1053},
    {"zh", 2052},
}};

// Only a to z are changed, so the result does not depend on the C locale; the table's codes need
// nothing more.
char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsCLocale(std::string_view locale) {
    // The "C." prefix matters to DesktopLanguages, which passes the locale with its codeset, as in
    // "C.UTF-8"; LanguageIdForLocale has already cut that off.
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// Read and written with relaxed order, which is enough because no other data is published along
// with the id.
std::atomic<int> gTextLanguage{kEnglishLanguageId};

}  // namespace

std::span<const LanguageInfo> Languages() {
    return kLanguages;
}

const LanguageInfo* FindLanguage(int languageId) {
    for (const LanguageInfo& info : kLanguages) {
        if (info.id == languageId) return &info;
    }
    return nullptr;
}

int LanguageIdForCode(std::u16string_view code) {
    if (code.size() != 3) return 0;
    for (const LanguageInfo& info : kLanguages) {
        if (Upper(code[0]) == info.code[0] && Upper(code[1]) == info.code[1] &&
            Upper(code[2]) == info.code[2]) {
            return info.id;
        }
    }
    return 0;
}

int LanguageIdForLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a BCP 47 tag with "-".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (IsCLocale(locale)) return 0;
    std::vector<std::string> parts;
    size_t start = 0;
    // Each pass moves start one past the separator, or one past the end after the last part, which
    // stops the loop: "zh_TW" gives "zh" and "tw" and leaves start at 6 for a length of 5. The
    // name is not empty here, so parts.front() below exists.
    while (start <= locale.size()) {
        size_t end = locale.find_first_of("_-", start);
        if (end == std::string_view::npos) end = locale.size();
        parts.push_back(Lower(locale.substr(start, end - start)));
        start = end + 1;
    }
    const std::string& language = parts.front();
    // Chinese has two tables, so the script or territory decides: "zh-Hant" and "zh_HK" give 1028,
    // while plain "zh" and "zh_CN" give 2052.
    if (language == "zh") {
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string& part = parts[i];
            if (part == "hant" || part == "tw" || part == "hk" || part == "mo") return 1028;
        }
        return 2052;
    }
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.language == language) return entry.id;
    }
    return 0;
}

std::vector<std::string> DesktopLanguages(const LanguageEnvLookup& env) {
    auto get = [&env](const char* name) -> std::string_view {
        const char* value = env ? env(name) : std::getenv(name);
        return value ? std::string_view(value) : std::string_view{};
    };
    std::string_view locale = get("LC_ALL");
    // An empty variable counts as unset, so the next one is asked.
    if (locale.empty()) locale = get("LC_MESSAGES");
    if (locale.empty()) locale = get("LANG");

    std::vector<std::string> languages;
    // glibc ignores LANGUAGE while the locale is "C".
    std::string_view list = get("LANGUAGE");
    // An unset locale counts as "C" here, so LANGUAGE is ignored then too.
    if (!IsCLocale(locale)) {
        while (!list.empty()) {
            size_t colon = list.find(':');
            std::string_view item = list.substr(0, colon);
            if (!item.empty()) languages.emplace_back(item);
            list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
        }
    }
    // A "C" locale is listed as well; it maps to 0 later, so NeutralLanguageId passes over it and
    // ends at English.
    if (!locale.empty()) languages.emplace_back(locale);
    return languages;
}

int NeutralLanguageId(std::span<const std::string> userLanguages) {
    for (const std::string& locale : userLanguages) {
        if (int id = LanguageIdForLocale(locale); id != 0) return id;
    }
    return kEnglishLanguageId;
}

void Language::Set(std::u16string_view settingText) {
    code_.assign(settingText);
    for (char16_t& c : code_)
        c = Upper(c);
}

void SetTextLanguage(int languageId) {
    // An id without a table is stored as English, so readers get an id that FindLanguage knows.
    gTextLanguage.store(FindLanguage(languageId) ? languageId : kEnglishLanguageId,
                        std::memory_order_relaxed);
}

int TextLanguage() {
    return gTextLanguage.load(std::memory_order_relaxed);
}

int ApplyLanguage(const Language& language, std::span<const std::string> desktopLanguages) {
    int id = language.id();
    if (id == 0) id = NeutralLanguageId(desktopLanguages);
    SetTextLanguage(id);
    return id;
}

}  // namespace tandrel
