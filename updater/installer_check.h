#pragma once
// The check of a downloaded installer against its manifest entry, before anything may run it.

#include <cstdint>
#include <string>
#include <string_view>

#include "updater/helper/file_digest.h"

namespace tandrel::updater {

struct ManifestEntry;

// Lower-case hex SHA-256 of the file and its size; false when it cannot be read.
bool DigestFile(const std::string& path, std::string* sha256, std::int64_t* size);

// True when the file at `path` has the entry's size and SHA-256. Otherwise the file is deleted
// and `error` says why.
bool VerifyInstaller(const std::string& path, const ManifestEntry& entry,
                     std::string* error = nullptr);

}  // namespace tandrel::updater
