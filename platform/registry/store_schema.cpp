/*
 * Decides what kind of database an open connection points at and, for an empty one, creates the
 * tables. Both entry points open a transaction and run the same inspection inside it, so its
 * queries see one state of the file. They start their own transaction, so the connection must not
 * already be in one. The verdict is in `kind`; `rc` stays SQLITE_OK for files that could be read
 * but were rejected.
 */
#include "platform/registry/store_schema.h"

#include "platform/registry/sqlite_statement.h"

namespace tandrel::platform {
namespace {

constexpr const char* kCreateSchema = R"sql(
CREATE TABLE reg_keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES reg_keys(id),
    name BLOB NOT NULL,
    fold BLOB NOT NULL,
    UNIQUE(parent, fold)
);
CREATE TABLE reg_values(
    key INTEGER NOT NULL REFERENCES reg_keys(id),
    name BLOB NOT NULL,
    fold BLOB NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key, fold)
);
INSERT INTO reg_keys(id, parent, name, fold) VALUES(1, NULL, x'', x'');
PRAGMA application_id = 1447842375;
PRAGMA user_version = 1;
)sql";
// The SQL literal cannot use the constants, so these stop the build when either side changes
// alone.
static_assert(kRegistryApplicationId == 1447842375, "kCreateSchema spells the id out");
static_assert(kRegistrySchemaVersion == 1, "kCreateSchema spells the version out");

DatabaseCheck Fail(int rc, sqlite3* db) {
    DatabaseCheck check;
    // The low byte is the primary code, so extended codes sort with their family: 267
    // (SQLITE_CORRUPT_VTAB) & 0xFF is 11, SQLITE_CORRUPT.
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
            check.kind = DatabaseKind::kForeign;
            break;
        case SQLITE_CORRUPT:
            check.kind = DatabaseKind::kDamaged;
            break;
        default:
            check.kind = DatabaseKind::kError;
    }
    check.rc = rc;
    check.detail = sqlite3_errmsg(db);
    return check;
}

// A query without a row fails too, leaving SQLITE_DONE in `rc`; on success `rc` is set back from
// SQLITE_ROW to SQLITE_OK.
bool ReadInt(sqlite3* db, const char* sql, std::int64_t& value, int& rc) {
    SqliteStatement stmt(db, sql);
    rc = stmt.Step();
    if (rc != SQLITE_ROW) return false;
    value = stmt.Int(0);
    rc = SQLITE_OK;
    return true;
}

DatabaseCheck InspectInTransaction(sqlite3* db) {
    int rc = SQLITE_OK;
    std::int64_t appId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (!ReadInt(db, "PRAGMA application_id", appId, rc) ||
        !ReadInt(db, "PRAGMA user_version", version, rc) ||
        !ReadInt(db, "SELECT count(*) FROM sqlite_schema", objects, rc)) {
        return Fail(rc, db);
    }
    DatabaseCheck check;
    if (appId == 0 && version == 0 && objects == 0) {
        check.kind = DatabaseKind::kEmpty;
        return check;
    }
    // Checked before the version, which says something only about files carrying our id. A file
    // with tables but id 0 ends here as well.
    if (appId != kRegistryApplicationId) {
        check.kind = DatabaseKind::kForeign;
        check.detail = "it is not a settings store of this program";
        return check;
    }
    if (version > kRegistrySchemaVersion) {
        check.kind = DatabaseKind::kForeign;
        check.detail = "it was written by a newer version (format " + std::to_string(version) + ")";
        return check;
    }
    std::int64_t tables = 0;
    std::int64_t roots = 0;
    // The root is looked up only when both tables exist; otherwise the query itself would fail and
    // the file would count as kError instead of kDamaged.
    if (!ReadInt(db,
                 "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                 "name IN ('reg_keys', 'reg_values')",
                 tables, rc) ||
        (tables == 2 &&
         !ReadInt(db, "SELECT count(*) FROM reg_keys WHERE id = 1 AND parent IS NULL", roots,
                  rc))) {
        return Fail(rc, db);
    }
    if (version != kRegistrySchemaVersion || tables != 2 || roots != 1) {
        check.kind = DatabaseKind::kDamaged;
        check.detail = "its tables are incomplete";
        return check;
    }
    // Comes last because it walks the whole database. A sound file gives the single row "ok";
    // otherwise the first problem reported becomes the detail.
    SqliteStatement quick(db, "PRAGMA quick_check");
    rc = quick.Step();
    if (rc != SQLITE_ROW) return Fail(rc, db);
    std::string verdict = quick.Text(0);
    if (verdict != "ok") {
        check.kind = DatabaseKind::kDamaged;
        check.detail = verdict;
        return check;
    }
    check.kind = DatabaseKind::kOurs;
    return check;
}

}  // namespace

DatabaseCheck InspectDatabase(sqlite3* db) {
    int rc = SqliteExec(db, "BEGIN");
    if (rc != SQLITE_OK) return Fail(rc, db);
    DatabaseCheck check = InspectInTransaction(db);
    SqliteExec(db, "ROLLBACK");
    return check;
}

int SetUpDatabase(sqlite3* db, DatabaseCheck& check) {
    // IMMEDIATE takes the write lock before looking. With a plain BEGIN, two starting processes
    // could both find the file empty and both try to create the tables.
    int rc = SqliteExec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        check = Fail(rc, db);
        return rc;
    }
    // Another process may have set the file up, or written something else, since we looked.
    check = InspectInTransaction(db);
    if (check.kind == DatabaseKind::kEmpty) {
        // The id and version are stored in the database header under the same transaction, so a
        // rollback leaves no half-marked file.
        rc = SqliteExec(db, kCreateSchema);
        if (rc == SQLITE_OK) rc = SqliteExec(db, "COMMIT");
        if (rc != SQLITE_OK) {
            // Taken before the ROLLBACK, which would replace the connection's error message.
            check = Fail(rc, db);
            SqliteExec(db, "ROLLBACK");
            return rc;
        }
        check.kind = DatabaseKind::kOurs;
        return SQLITE_OK;
    }
    SqliteExec(db, "ROLLBACK");
    return check.kind == DatabaseKind::kOurs ? SQLITE_OK : SQLITE_ERROR;
}

}  // namespace tandrel::platform
