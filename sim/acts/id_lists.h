#pragma once
// The id lists of the task acts ("id=4,9") and the file index lists of torrent-add and
// torrent-set ("0,2,5," with the trailing comma the client writes).

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tandrel::sim {

// Positive decimal numbers separated by ','; empty pieces are skipped. nullopt for anything
// else, and for an empty list or more than 10000 ids. Repeated ids count once, order kept.
std::optional<std::vector<int>> ReadIdList(const std::string& text);
// Non-negative numbers, the same way; an empty text is an empty set.
std::optional<std::set<std::size_t>> ReadIndexList(const std::string& text);

}  // namespace tandrel::sim
