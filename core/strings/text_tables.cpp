/*
 * Turns the compiled-in data files into hash maps from id to UTF-16 text and answers lookups from
 * them. A lookup finds the language's slot, parses its data the first time it is asked for, and
 * falls back to English for a missing or empty text. The parsed tables live in one static object
 * for the rest of the run, so the pointers handed out stay valid. The parser keeps no state of its
 * own and also serves callers that bring their own data.
 */
#include "core/strings/text_tables.h"

#include <array>
#include <charconv>
#include <mutex>

#include "core/strings/languages.h"
#include "core/text/text_codec.h"

// Generated from resources/strings/ (tandrel) and resources/strings/skyren/ (the updater).
#define TANDREL_TEXT_DATA(tag)               \
    extern const char kTandrelTexts_##tag[]; \
    extern const char kUpdaterTexts_##tag[];
TANDREL_TEXT_DATA(zh_CN)
TANDREL_TEXT_DATA(zh_TW)
TANDREL_TEXT_DATA(nl)
TANDREL_TEXT_DATA(en)
TANDREL_TEXT_DATA(fr)
TANDREL_TEXT_DATA(de)
TANDREL_TEXT_DATA(it)
TANDREL_TEXT_DATA(ja)
TANDREL_TEXT_DATA(ru)
TANDREL_TEXT_DATA(ko)
TANDREL_TEXT_DATA(pl)
TANDREL_TEXT_DATA(cs)
TANDREL_TEXT_DATA(da)
TANDREL_TEXT_DATA(fi)
TANDREL_TEXT_DATA(nb)
TANDREL_TEXT_DATA(sv)
#undef TANDREL_TEXT_DATA

namespace tandrel {
namespace {

struct EmbeddedTable {
    int languageId;
    const char* tandrel;
    const char* updater;
};

#define TANDREL_TEXT_ENTRY(id, tag) \
    { id, kTandrelTexts_##tag, kUpdaterTexts_##tag }
// The position of an entry here is also the index of its parsed table in both arrays of
// ParsedCatalogs, whose size follows this one.
constexpr std::array<EmbeddedTable, 16> kEmbedded = {{
    TANDREL_TEXT_ENTRY(2052, zh_CN),
    TANDREL_TEXT_ENTRY(1028, zh_TW),
    TANDREL_TEXT_ENTRY(1043, nl),
    TANDREL_TEXT_ENTRY(1033, en),
    TANDREL_TEXT_ENTRY(1036, fr),
    TANDREL_TEXT_ENTRY(1031, de),
    TANDREL_TEXT_ENTRY(1040, it),
    TANDREL_TEXT_ENTRY(1041, ja),
    TANDREL_TEXT_ENTRY(1049, ru),
    TANDREL_TEXT_ENTRY(1042, ko),
    TANDREL_TEXT_ENTRY(1045, pl),
    TANDREL_TEXT_ENTRY(1029, cs),
    TANDREL_TEXT_ENTRY(1030, da),
    TANDREL_TEXT_ENTRY(1035, fi),
    TANDREL_TEXT_ENTRY(1044, nb),
    TANDREL_TEXT_ENTRY(1053, sv),
}};
#undef TANDREL_TEXT_ENTRY

// Resolves the escapes in a single pass, so a doubled backslash followed by n gives a backslash
// and an n, not a line break. An unknown escape yields the character after the backslash, and a
// backslash at the very end stays.
std::string Unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            char next = raw[++i];
            out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
            out.push_back(raw[i]);
        }
    }
    return out;
}

const EmbeddedTable* FindEmbedded(int languageId) {
    for (const EmbeddedTable& table : kEmbedded) {
        if (table.languageId == languageId) return &table;
    }
    return nullptr;
}

// One language's table of one catalogue, parsed on first use (a run reads its own language and
// English; the other tables are never parsed); read-only afterwards.
struct ParsedTable {
    // A once_flag can be neither copied nor moved, so the tables sit in fixed arrays and are
    // filled in place.
    std::once_flag once;
    TextTable table;
};

struct ParsedCatalogs {
    std::array<ParsedTable, kEmbedded.size()> tandrel;
    std::array<ParsedTable, kEmbedded.size()> updater;
};

ParsedCatalogs& Catalogs() {
    // Built on the first call; the language makes that initialisation happen once even when
    // several threads arrive together.
    static ParsedCatalogs catalogs;
    return catalogs;
}

}  // namespace

TextTable ParseTextTable(std::string_view data, std::vector<TextTableIssue>* issues,
                         std::unordered_map<int, int>* lines) {
    TextTable table;
    auto report = [issues](int line, std::string what) {
        if (issues) issues->push_back({line, std::move(what)});
    };
    int lineNumber = 0;
    while (!data.empty()) {
        ++lineNumber;
        size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        // Without a final line break the rest of the data is the last line, and emptying the view
        // ends the loop.
        data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
        // Files with Windows line ends would otherwise carry the carriage return into each text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            report(lineNumber, "no tab between id and text");
            continue;
        }
        int id = 0;
        auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, id);
        // The number must fill everything before the tab: "12a" stops early at the a, an empty id
        // fails to convert, and "-5" converts but is refused as negative.
        if (ec != std::errc{} || ptr != line.data() + tab || id < 0) {
            report(lineNumber, "the id is not a decimal number");
            continue;
        }
        // Only the first tab separates, so later ones belong to the text. Unescaping before
        // decoding is possible because a backslash byte never occurs inside a multi-byte UTF-8
        // character. emplace leaves an existing entry alone, which keeps the first text of a
        // repeated id.
        if (!table.emplace(id, FromUtf8(Unescape(line.substr(tab + 1)))).second) {
            report(lineNumber, "id " + std::to_string(id) + " given twice");
        } else if (lines) {
            lines->emplace(id, lineNumber);
        }
    }
    return table;
}

std::string_view TextTableData(TextCatalog catalog, int languageId) {
    const EmbeddedTable* table = FindEmbedded(languageId);
    if (!table) return {};
    return catalog == TextCatalog::kTandrel ? table->tandrel : table->updater;
}

const TextTable* FindTextTable(TextCatalog catalog, int languageId) {
    for (size_t i = 0; i < kEmbedded.size(); ++i) {
        if (kEmbedded[i].languageId != languageId) continue;
        const bool tandrel = catalog == TextCatalog::kTandrel;
        ParsedTable& parsed = tandrel ? Catalogs().tandrel[i] : Catalogs().updater[i];
        // Concurrent first callers wait here until the one parse is done. If it throws, the flag
        // stays unset and the next call tries again.
        std::call_once(parsed.once, [&] {
            parsed.table = ParseTextTable(tandrel ? kEmbedded[i].tandrel : kEmbedded[i].updater);
        });
        return &parsed.table;
    }
    return nullptr;
}

std::u16string PickText(const TextTable* language, const TextTable* english, int id) {
    for (const TextTable* table : {language, english}) {
        if (!table) continue;
        auto it = table->find(id);
        // An empty text counts as missing, so an entry with nothing after its tab still shows the
        // English wording.
        if (it != table->end() && !it->second.empty()) return it->second;
    }
    return {};
}

std::u16string LookUpText(TextCatalog catalog, int languageId, int id) {
    return PickText(FindTextTable(catalog, languageId), FindTextTable(catalog, kEnglishLanguageId),
                    id);
}

}  // namespace tandrel
