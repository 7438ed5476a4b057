#pragma once
// The string tables compiled into the programs: one data file per language and catalogue,
// "<id><TAB><text>" a line, "#" comments, "\n", "\t" and "\\" escapes.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tandrel {

// tandrel's texts, and the updater's own table (whose ids overlap tandrel's).
enum class TextCatalog { kTandrel, kUpdater };

using TextTable = std::unordered_map<int, std::u16string>;

struct TextTableIssue {
    int line = 0;
    std::string what;
};

// Parses one data file. Lines that are not comments, empty, or "<id><TAB><text>" with a
// decimal id, and ids given twice (the first one stays), are reported in `issues` and skipped.
// `lines`, when given, receives the line each kept text stands on.
TextTable ParseTextTable(std::string_view data, std::vector<TextTableIssue>* issues = nullptr,
                         std::unordered_map<int, int>* lines = nullptr);

// The compiled-in data file of one language; empty when the catalogue has none.
std::string_view TextTableData(TextCatalog catalog, int languageId);

// The parsed table of one language; null when the catalogue has none for it.
const TextTable* FindTextTable(TextCatalog catalog, int languageId);

// The text of `id` in `languageId`; a text that table lacks (or holds empty) comes from the
// English table. Empty when English has none either.
std::u16string LookUpText(TextCatalog catalog, int languageId, int id);

// The rule behind LookUpText: the text of `id` in `language`, or in `english` when `language`
// is null, lacks it or holds it empty.
std::u16string PickText(const TextTable* language, const TextTable* english, int id);

}  // namespace tandrel
