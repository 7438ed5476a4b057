#include "core/strings/text_table_check.h"

#include <algorithm>
#include <charconv>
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

// The line each id is first given on, for the report.
std::unordered_map<int, int> LinesOfIds(std::string_view data) {
    std::unordered_map<int, int> lines;
    int lineNumber = 0;
    while (!data.empty()) {
        ++lineNumber;
        const size_t end = data.find('\n');
        const std::string_view line = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
        int id = 0;
        auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
        if (ec == std::errc{} && ptr != line.data() + line.size() && *ptr == '\t') {
            lines.emplace(id, lineNumber);
        }
    }
    return lines;
}

}  // namespace

std::vector<TextTableProblem> CheckTextTable(std::string_view englishData,
                                             std::string_view translationData) {
    std::vector<TextTableProblem> problems;
    std::vector<TextTableIssue> issues;
    const TextTable english = ParseTextTable(englishData);
    const TextTable translation = ParseTextTable(translationData, &issues);
    for (const TextTableIssue& issue : issues)
        problems.push_back({0, issue.line, issue.what});

    const std::unordered_map<int, int> lines = LinesOfIds(translationData);
    for (const auto& [id, text] : translation) {
        const int line = lines.count(id) ? lines.at(id) : 0;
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
    std::sort(problems.begin(), problems.end(),
              [](const TextTableProblem& a, const TextTableProblem& b) { return a.line < b.line; });
    return problems;
}

}  // namespace tandrel
