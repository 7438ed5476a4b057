#pragma once
// Finds a torrent's file by the texts a row of its file list shows: the first file whose name
// and size text both equal them. One hash lookup per row, so a list of many thousand files
// costs no more than reading it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "api/families/task_records.h"

namespace tandrel {

class FileLookup {
  public:
    // Reads `files` once; they must outlive the lookup.
    explicit FileLookup(const std::vector<TaskFileRecord>& files);

    // The index of the first file whose name and size text equal these; nothing when no file
    // does. Two files alike give the first one's index for both.
    std::optional<std::int64_t> Find(std::u16string_view name, std::u16string_view size) const;

  private:
    struct Key {
        std::u16string_view name;
        std::u16string_view size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    std::unordered_map<Key, std::int64_t, KeyHash> first_;
};

}  // namespace tandrel
