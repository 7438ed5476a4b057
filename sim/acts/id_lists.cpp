/*
 * Reads comma-separated numbers into ids or indexes, both through ForEachNumber. Numbers are
 * handed over as they are read, so when a later piece is bad the callers drop what they have
 * collected and return nullopt.
 */
#include "sim/acts/id_lists.h"

#include <algorithm>

#include "sim/state/text_fields.h"

namespace tandrel::sim {
namespace {

constexpr std::size_t kLongestList = 10000;

// Calls `take` with each number; false at the first piece that is not a number in range.
template <typename Take>
bool ForEachNumber(const std::string& text, long long low, long long high, Take take) {
    std::size_t start = 0;
    std::size_t count = 0;
    // Empty pieces are skipped: "3,,5," gives 3 and 5. After the last piece start becomes size +
    // 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        if (comma > start) {
            const std::optional<long long> value = ReadIntText(text.substr(start, comma - start));
            // The count covers repeated numbers too, so it also bounds the linear search in
            // ReadIdList.
            if (!value || *value < low || *value > high || ++count > kLongestList) {
                return false;
            }
            take(*value);
        }
        start = comma + 1;
    }
    return true;
}

}  // namespace

// Keeps the first of each id in the order given, so "7,3,7" gives 7 and 3. A text without numbers
// is refused.
std::optional<std::vector<int>> ReadIdList(const std::string& text) {
    std::vector<int> ids;
    const bool ok = ForEachNumber(text, 1, 1LL << 30, [&ids](long long value) {
        if (std::find(ids.begin(), ids.end(), static_cast<int>(value)) == ids.end()) {
            ids.push_back(static_cast<int>(value));
        }
    });
    if (!ok || ids.empty()) {
        return std::nullopt;
    }
    return ids;
}

// Unlike in an id list, 0 is allowed, and a text without numbers gives an empty set.
std::optional<std::set<std::size_t>> ReadIndexList(const std::string& text) {
    std::set<std::size_t> indexes;
    const bool ok = ForEachNumber(text, 0, 1LL << 30, [&indexes](long long value) {
        indexes.insert(static_cast<std::size_t>(value));
    });
    if (!ok) {
        return std::nullopt;
    }
    return indexes;
}

}  // namespace tandrel::sim
