/*
 * Builds a hash map once from the file records and answers each Find from it; the keys are views,
 * so no text is copied.
 */
#include "api/upload/file_lookup.h"

#include <functional>

namespace tandrel {

std::size_t FileLookup::KeyHash::operator()(const Key& key) const {
    const std::hash<std::u16string_view> hash;
    // Multiplying one side keeps the order of the two texts significant; a plain XOR would give 0
    // whenever they were equal.
    return hash(key.name) ^ (hash(key.size) * 0x9e3779b97f4a7c15ULL);
}

FileLookup::FileLookup(const std::vector<TaskFileRecord>& files) {
    first_.reserve(files.size());
    // emplace keeps an earlier file alike: the first match is the one found.
    for (const TaskFileRecord& file : files)
        first_.emplace(Key{file.fileName, file.fileSize}, file.fileId);
}

std::optional<std::int64_t> FileLookup::Find(std::u16string_view name,
                                             std::u16string_view size) const {
    const auto found = first_.find(Key{name, size});
    if (found == first_.end()) return std::nullopt;
    return found->second;
}

}  // namespace tandrel
