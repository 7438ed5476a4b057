// Opening the store: recognising our file, setting it up, and moving a bad one aside.
#include <utility>

#include "platform/registry/registry_store.h"
#include "platform/registry/sqlite_statement.h"
#include "platform/registry/store_file.h"
#include "platform/registry/store_schema.h"

namespace tandrel::platform {
namespace {

// Each round either opens the file or moves one bad file aside; another process may put a new
// bad file in place meanwhile, but not forever.
constexpr int kOpenRounds = 4;

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
    sqlite3* Release() { return std::exchange(db, nullptr); }
};

std::string Unusable(const std::string& path, const std::string& why) {
    return "The settings file " + path + " cannot be used (" + why +
           "); the program goes on with default settings and will not save them.";
}

}  // namespace

RegistryOpenResult RegistryStore::Open(const std::string& path, const Options& options) {
    RegistryOpenResult result;
    try {
        for (int round = 0; round < kOpenRounds; ++round) {
            FileProbe probe = PrepareStoreFile(path);
            if (probe.kind == FileKind::kUnusable) {
                result.message = Unusable(path, probe.error);
                return result;
            }
            std::string badReason;
            DatabaseCheck check;
            Connection conn;
            if (probe.kind == FileKind::kNotDatabase) {
                badReason = "it is not a settings database";
            } else {
                int rc = sqlite3_open_v2(path.c_str(), &conn.db, SQLITE_OPEN_READWRITE, nullptr);
                if (rc != SQLITE_OK) {
                    result.message =
                        Unusable(path, conn.db ? sqlite3_errmsg(conn.db) : sqlite3_errstr(rc));
                    return result;
                }
                sqlite3_busy_timeout(conn.db, static_cast<int>(options.busyTimeout.count()));
                sqlite3_db_config(conn.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
                check = InspectDatabase(conn.db);
                if (check.kind == DatabaseKind::kEmpty || check.kind == DatabaseKind::kOurs) {
                    // Only once the file is known to be ours may anything be written to it.
                    SqliteExec(conn.db, "PRAGMA journal_mode = WAL");
                    SqliteExec(conn.db, "PRAGMA synchronous = FULL");
                    SqliteExec(conn.db, "PRAGMA foreign_keys = ON");
                    if (check.kind == DatabaseKind::kEmpty) SetUpDatabase(conn.db, check);
                }
                if (check.kind == DatabaseKind::kOurs) {
                    NarrowSideFiles(path);
                    result.store.reset(new RegistryStore(path, conn.Release()));
                    return result;
                }
                if (check.kind == DatabaseKind::kError || check.kind == DatabaseKind::kEmpty) {
                    result.message = Unusable(path, check.detail);
                    return result;
                }
                badReason = check.kind == DatabaseKind::kDamaged
                                ? "it is damaged: " + check.detail
                                : "it is not a settings database of this program: " + check.detail;
            }
            sqlite3_close_v2(conn.Release());  // release our locks before the rename

            std::string newPath;
            std::string error;
            MoveResult moved = MoveAside(path, newPath, error);
            if (moved == MoveResult::kFailed) {
                result.message = Unusable(path, badReason + "; " + error);
                return result;
            }
            if (moved == MoveResult::kMoved) {
                result.movedAside = true;
                result.movedAsidePath = newPath;
                result.message = "The settings file " + path + " could not be used (" + badReason +
                                 "). It was kept as " + newPath +
                                 " and the program starts with default settings.";
            }
        }
        result.message = Unusable(path, "it was replaced by a bad file again and again");
    } catch (...) {
        result.store.reset();
        result.message = Unusable(path, "out of memory");
    }
    return result;
}

}  // namespace tandrel::platform
