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
            std::string error;
            if (!PrepareStorePath(path, error)) {
                result.message = Unusable(path, error);
                return result;
            }
            NarrowStoreFiles(path);
            Connection conn;
            int rc = sqlite3_open_v2(path.c_str(), &conn.db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc != SQLITE_OK) {
                result.message =
                    Unusable(path, conn.db ? sqlite3_errmsg(conn.db) : sqlite3_errstr(rc));
                return result;
            }
            NarrowStoreFiles(path);  // SQLite creates a new file 0644: nothing is in it yet
            sqlite3_busy_timeout(conn.db, static_cast<int>(options.busyTimeout.count()));
            sqlite3_db_config(conn.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            DatabaseCheck check = InspectDatabase(conn.db);
            if (check.kind == DatabaseKind::kEmpty || check.kind == DatabaseKind::kOurs) {
                // Only once the file is known to be ours may anything be written to it.
                SqliteExec(conn.db, "PRAGMA journal_mode = WAL");
                SqliteExec(conn.db, "PRAGMA synchronous = FULL");
                SqliteExec(conn.db, "PRAGMA foreign_keys = ON");
                if (check.kind == DatabaseKind::kEmpty) SetUpDatabase(conn.db, check);
            }
            if (check.kind == DatabaseKind::kOurs) {
                NarrowStoreFiles(path);
                result.store.reset(new RegistryStore(path, conn.Release()));
                return result;
            }
            if (check.kind == DatabaseKind::kError || check.kind == DatabaseKind::kEmpty) {
                result.message = Unusable(path, check.detail);
                return result;
            }
            const std::string badReason =
                check.kind == DatabaseKind::kDamaged
                    ? "it is damaged: " + check.detail
                    : "it is not a settings database of this program: " + check.detail;
            // Closing the last connection of a WAL database would copy its log into it: a file
            // that is not ours is left exactly as it was found.
            sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(conn.Release());  // our locks go before the rename

            std::string newPath;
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
