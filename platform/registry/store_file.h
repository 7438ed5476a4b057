#pragma once
// The store's file on disk: private permissions, and moving a damaged or foreign file out of
// the way without overwriting anything.
//
// Nothing here opens the database or its side files: closing any descriptor of a file drops
// every POSIX lock this process holds on it, SQLite's included, and another process would then
// take the shared-memory index for unused and rebuild it under a live connection.

#include <string>

namespace tandrel::platform {

// Creates the missing folders of `path` (0700). False, with `error`, when they cannot be made or
// `path` exists but is not a regular file.
bool PrepareStorePath(const std::string& path, std::string& error);

// Narrows the file and its "-wal", "-shm" and "-journal" to 0600 where they exist, are ours and
// are wider.
void NarrowStoreFiles(const std::string& path);

enum class MoveResult { kMoved, kGone, kFailed };

// Renames `path` to "<path>.damaged-<UTC time>[-n]", never replacing an existing file, and takes
// its side files along. kGone when `path` no longer exists (another process moved it first).
MoveResult MoveAside(const std::string& path, std::string& newPath, std::string& error);

}  // namespace tandrel::platform
