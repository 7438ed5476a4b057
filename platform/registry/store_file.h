#pragma once
// The store's file on disk: private permissions, a first look at its content, and moving a
// damaged or foreign file out of the way without overwriting anything.

#include <string>

namespace tandrel::platform {

enum class FileKind {
    kEmpty,        // new or zero-length: a fresh store
    kSqlite,       // starts with the SQLite header
    kNotDatabase,  // anything else
    kUnusable,     // could not be created or opened, or is not a regular file
};

struct FileProbe {
    FileKind kind = FileKind::kUnusable;
    std::string error;  // for kUnusable
};

// Creates missing folders (0700) and the file (0600), narrows the file and its SQLite side files
// to 0600 when they are ours and wider, and looks at the file's first bytes.
FileProbe PrepareStoreFile(const std::string& path);

// Narrows "-wal", "-shm" and "-journal" next to `path` to 0600 when they exist and are ours.
void NarrowSideFiles(const std::string& path);

enum class MoveResult { kMoved, kGone, kFailed };

// Renames `path` to "<path>.damaged-<UTC time>[-n]", never replacing an existing file, and takes
// its journal files along. kGone when `path` no longer exists (another process moved it first).
MoveResult MoveAside(const std::string& path, std::string& newPath, std::string& error);

}  // namespace tandrel::platform
