/*
 * Compares a translation with English id by id, looking at the ordered placeholder lists and not
 * at the wording. Parse issues of the translation are collected first, then the findings on the
 * texts it kept; issues in the English data are not collected. The line map filled while parsing
 * ties each finding to its place.
 */
#include "core/strings/text_table_check.h"

#include <algorithm>
#include <unordered_map>

#include "core/strings/text_format.h"
#include "core/strings/text_tables.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

std::string Joined(const std::vector<std::u16string>& placeholders) {
    if (placeholders.empty()) return "none";
    std::string out;
    for (const std::u16string& placeholder : placeholders) {
        if (!out.empty()) out += ' ';
        out += ToUtf8(placeholder);
    }
    return out;
}

}  // namespace

std::vector<TextTableProblem> CheckTextTable(std::string_view englishData,
                                             std::string_view translationData) {
    std::vector<TextTableProblem> problems;
    std::vector<TextTableIssue> issues;
    const TextTable english = ParseTextTable(englishData);
    std::unordered_map<int, int> lines;
    const TextTable translation = ParseTextTable(translationData, &issues, &lines);
    for (const TextTableIssue& issue : issues)
        problems.push_back({0, issue.line, issue.what});

    for (const auto& [id, text] : translation) {
        // at() finds every id here, because the parser records a line for each text it keeps.
        const int line = lines.at(id);
        const auto it = english.find(id);
        if (it == english.end()) {
            problems.push_back({id, line, "English has no text of this id"});
            continue;
        }
        const auto mine = TextPlaceholders(text);
        const auto theirs = TextPlaceholders(it->second);
        if (mine != theirs) {
            problems.push_back(
                {id, line,
                 "placeholders " + Joined(mine) + " differ from English's " + Joined(theirs)});
        }
    }
    // The table is a hash map and yields ids in no useful order. A line gives at most one problem,
    // being either skipped by the parser or compared once, so sorting by line alone fixes the
    // order.
    std::sort(problems.begin(), problems.end(),
              [](const TextTableProblem& a, const TextTableProblem& b) { return a.line < b.line; });
    return problems;
}

}  // namespace tandrel
