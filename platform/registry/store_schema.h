#pragma once
// The tables of the registry store and how an opened file is recognised as ours.

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace tandrel::platform {

// PRAGMA application_id of our files ("VLRG"): tells our store from any other SQLite file.
inline constexpr std::int32_t kRegistryApplicationId = 0x564C5247;
inline constexpr int kRegistrySchemaVersion = 1;
inline constexpr std::int64_t kRootKeyId = 1;

enum class DatabaseKind {
    kEmpty,    // no tables yet: ours to set up
    kOurs,     // our tables, passed the quick check
    kForeign,  // another program's database, or ours from a newer version
    kDamaged,  // unreadable, or failed the quick check
    kError,    // could not be inspected now (busy, I/O): nothing can be said about the file
};

struct DatabaseCheck {
    DatabaseKind kind = DatabaseKind::kError;
    int rc = SQLITE_OK;
    std::string detail;
};

// Reads only; never changes the file.
DatabaseCheck InspectDatabase(sqlite3* db);

// Creates the tables and the root key when the file is still empty, in one write transaction
// (several processes may be starting at once). SQLITE_OK when the file is ours afterwards.
int SetUpDatabase(sqlite3* db, DatabaseCheck& check);

}  // namespace tandrel::platform
