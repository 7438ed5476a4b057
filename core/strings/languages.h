#pragma once
// The sixteen languages of the string tables, the program's language setting and the choice of
// the language texts are shown in.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

inline constexpr int kEnglishLanguageId = 1033;

struct LanguageInfo {
    std::u16string_view code;  // the setting's three-letter code, upper case ("JPN")
    int id;                    // the Windows language id (1041)
    std::string_view tag;      // the data file's name under resources/strings/ ("ja")
    std::u16string_view name;  // the language's name in itself ("日本語"), for the menu
};

// The sixteen languages, in the order of the code table.
std::span<const LanguageInfo> Languages();

// Null for an id that is not one of the sixteen.
const LanguageInfo* FindLanguage(int languageId);

// The id of a code, compared without regard to case ("jpn" gives 1041); 0 when the code is
// empty or not one of the sixteen.
int LanguageIdForCode(std::u16string_view code);

// The id for a desktop locale name ("de_DE.UTF-8", "zh_TW", "nb-NO", "zh-Hant"); 0 for "C",
// "POSIX" and languages that have no table.
int LanguageIdForLocale(std::string_view locale);

// The user's languages, most wanted first, as the C library picks message catalogues: the
// entries of LANGUAGE (unless the locale is "C"), then LC_ALL, LC_MESSAGES or LANG, whichever
// is set first. `env` defaults to the process environment.
using LanguageEnvLookup = std::function<const char*(const char* name)>;
std::vector<std::string> DesktopLanguages(const LanguageEnvLookup& env = {});

// The language used when the setting names none: the first of the user's languages that has a
// table, else English.
int NeutralLanguageId(std::span<const std::string> userLanguages);

// The program's language setting ("Lang"), held by the application object.
class Language {
  public:
    // Takes the setting's text; the code is kept in upper case.
    void Set(std::u16string_view settingText);
    const std::u16string& code() const { return code_; }
    // The code's language id; 0 when the code is empty or not in the table.
    int id() const { return LanguageIdForCode(code_); }

  private:
    std::u16string code_;
};

// The language every LoadText of this process uses. Set once at start-up, before any window
// exists; English until then.
void SetTextLanguage(int languageId);
int TextLanguage();

// Start-up: the setting's language, or the neutral choice from the desktop when the setting is
// empty or unknown. Sets the text language and returns it.
int ApplyLanguage(const Language& language, std::span<const std::string> desktopLanguages);

}  // namespace tandrel
