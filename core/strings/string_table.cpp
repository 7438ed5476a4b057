#include "core/strings/string_table.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

#include "core/text/text_codec.h"

extern const char kStringTableEnglish[];

namespace tandrel {
namespace {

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

using Table = std::unordered_map<int, std::u16string>;

Table ParseTable(std::string_view data) {
    Table table;
    while (!data.empty()) {
        size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        int id = 0;
        auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, id);
        if (ec != std::errc{} || ptr != line.data() + tab) continue;
        table[id] = FromUtf8(Unescape(line.substr(tab + 1)));
    }
    return table;
}

const Table& EnglishTable() {
    static const Table table = ParseTable(kStringTableEnglish);
    return table;
}

}  // namespace

std::u16string LoadText(int id) {
    const Table& table = EnglishTable();
    auto it = table.find(id);
    return it == table.end() ? std::u16string{} : it->second;
}

}  // namespace tandrel
