/*
 * Splits key paths into validated names and turns names into byte keys that a byte-wise comparison
 * can match and order.
 */
#include "platform/registry/key_names.h"

#include "platform/registry/upcase_table.h"

namespace tandrel::platform {

bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string_view>& names) {
    names.clear();
    if (path.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t end = path.find(u'\\', start);
        std::u16string_view name =
            path.substr(start, end == std::u16string_view::npos ? path.npos : end - start);
        // A trailing separator leaves start at path.size(), where substr still yields an empty
        // view, so "A\" fails here.
        if (name.empty() || name.size() > kMaxKeyNameUnits) return false;
        names.push_back(name);
        if (end == std::u16string_view::npos) return true;
        start = end + 1;
    }
}

bool IsValidValueName(std::u16string_view name) {
    return name.size() <= kMaxValueNameUnits;
}

std::vector<std::uint8_t> FoldKey(std::u16string_view name) {
    std::vector<std::uint8_t> out;
    out.reserve(name.size() * 2);
    for (char16_t unit : name) {
        char16_t upper = UpcaseUnit(unit);
        // High byte first: 0x00FF gives 00 FF and sorts before 0x0130 as 01 30; low byte first
        // would reverse them.
        out.push_back(static_cast<std::uint8_t>(upper >> 8));
        out.push_back(static_cast<std::uint8_t>(upper & 0xFF));
    }
    return out;
}

}  // namespace tandrel::platform
