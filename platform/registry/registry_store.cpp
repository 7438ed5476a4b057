/*
 * Runs registry operations as SQL on one SQLite connection, with keys as rows linked to their
 * parent and values as rows linked to their key. The key and value calls, directly or through one
 * another, hand a lambda to Read or Write, which takes the mutex, opens a transaction or joins the
 * open one, and ends it by the lambda's status. Inside, FindKey walks the path to a row id for the
 * statement that follows. The Find helpers take no lock themselves, so they belong inside such a
 * lambda.
 */
#include "platform/registry/registry_store.h"

#include <utility>

#include "platform/registry/key_names.h"
#include "platform/registry/sqlite_statement.h"
#include "platform/registry/store_schema.h"

namespace tandrel::platform {
namespace {

std::span<const std::uint8_t> Bytes(const std::vector<std::uint8_t>& v) {
    return v;
}

// Text needs whole 16-bit units, so three bytes are refused and none is an empty text; types not
// listed, unknown numbers included, may have any size.
bool DataFitsType(const RegValue& value) {
    switch (value.type) {
        case RegType::kSz:
        case RegType::kExpandSz:
        case RegType::kMultiSz:
            return value.data.size() % 2 == 0;
        case RegType::kDword:
        case RegType::kDwordBigEndian:
            return value.data.size() == 4;
        case RegType::kQword:
            return value.data.size() == 8;
        default:
            return true;
    }
}

}  // namespace

RegistryStore::RegistryStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

RegistryStore::~RegistryStore() {
    sqlite3_close_v2(db_);
}

// Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, is 5 + 2
// * 256 and becomes kBusy. SQLITE_ROW and SQLITE_DONE both map to kOk, so callers must tell them
// apart before they pass the code on.
RegStatus RegistryStore::Status(int rc) const {
    switch (rc & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return RegStatus::kOk;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return RegStatus::kBusy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return RegStatus::kDamaged;
        default:
            return RegStatus::kIoError;
    }
}

RegStatus RegistryStore::Begin(bool write) const {
    if (depth_ > 0) {
        // SQLite ends a transaction by itself after some errors; carrying on would run the
        // remaining statements one by one, outside any transaction.
        if (sqlite3_get_autocommit(db_)) return RegStatus::kIoError;
        // A nested read changes nothing, so it needs no savepoint and simply sees the outer
        // transaction, its uncommitted writes included.
        if (!write) return RegStatus::kOk;
        return Status(SqliteExec(db_, "SAVEPOINT nested"));
    }
    // A write transaction takes the write lock up front, so it waits for other writers (busy
    // time-out) instead of failing when a read transaction would later have to be upgraded.
    return Status(SqliteExec(db_, write ? "BEGIN IMMEDIATE" : "BEGIN"));
}

// Must run with the depth_ that the matching Begin saw, or it would end the wrong level.
// Savepoints can share one name because SQLite resolves it to the innermost one.
RegStatus RegistryStore::End(bool commit) const {
    if (depth_ > 0) {
        if (commit) return Status(SqliteExec(db_, "RELEASE nested"));
        if (!sqlite3_get_autocommit(db_)) {
            // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes
            // it, so that "nested" again refers to the enclosing level.
            SqliteExec(db_, "ROLLBACK TO nested");
            SqliteExec(db_, "RELEASE nested");
        }
        return RegStatus::kOk;
    }
    if (commit) {
        RegStatus status = Status(SqliteExec(db_, "COMMIT"));
        if (status == RegStatus::kOk) return status;
        // A COMMIT that fails, for instance as busy, can leave the transaction open; without the
        // rollback the next BEGIN would fail.
        if (!sqlite3_get_autocommit(db_)) SqliteExec(db_, "ROLLBACK");
        return status;
    }
    if (!sqlite3_get_autocommit(db_)) SqliteExec(db_, "ROLLBACK");
    return RegStatus::kOk;
}

// Runs fn against one consistent snapshot, so the several queries of a path walk agree with each
// other. The mutex is held throughout because the connection and depth_ are shared: a thread that
// finds depth_ above 0 is thus the one that opened the transaction.
template <typename Fn>
RegStatus RegistryStore::Read(Fn&& fn) const {
    std::lock_guard lock(mutex_);
    bool nested = depth_ > 0;
    RegStatus status = Begin(false);
    if (status != RegStatus::kOk) return status;
    if (nested) return fn();
    ++depth_;
    try {
        status = fn();
    } catch (...) {
        status = RegStatus::kIoError;
    }
    --depth_;
    End(false);  // a read transaction has nothing to keep
    return status;
}

// Commits only when fn returns kOk; any other status, kNotFound included, undoes its changes. A
// nested failure undoes just its own savepoint, and the outer body may still go on and commit.
template <typename Fn>
RegStatus RegistryStore::Write(Fn&& fn) {
    std::lock_guard lock(mutex_);
    RegStatus status = Begin(true);
    if (status != RegStatus::kOk) return status;
    ++depth_;
    try {
        status = fn();
    } catch (...) {
        status = RegStatus::kIoError;
    }
    // Lowered before End, so that the outermost call sees 0 and commits rather than releasing a
    // savepoint.
    --depth_;
    RegStatus ended = End(status == RegStatus::kOk);
    return status == RegStatus::kOk ? ended : status;
}

RegStatus RegistryStore::FindChild(std::int64_t parent, std::u16string_view name,
                                   std::int64_t& id) const {
    SqliteStatement stmt(db_, "SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
    stmt.Bind(1, parent).Bind(2, Bytes(FoldKey(name)));
    int rc = stmt.Step();
    // Tested before Status, which would report SQLITE_DONE as kOk.
    if (rc == SQLITE_DONE) return RegStatus::kNotFound;
    if (rc != SQLITE_ROW) return Status(rc);
    id = stmt.Int(0);
    return RegStatus::kOk;
}

RegStatus RegistryStore::FindKey(std::u16string_view keyPath, std::int64_t& id) const {
    std::vector<std::u16string_view> names;
    if (!SplitKeyPath(keyPath, names)) return RegStatus::kInvalidArgument;
    id = kRootKeyId;
    for (std::u16string_view name : names) {
        // parent is passed by value, so id can be both the starting key and the result.
        RegStatus status = FindChild(id, name, id);
        if (status != RegStatus::kOk) return status;
    }
    return RegStatus::kOk;
}

RegStatus RegistryStore::FindValue(std::int64_t key, std::u16string_view name,
                                   RegValue& value) const {
    SqliteStatement stmt(db_, "SELECT type, data FROM reg_values WHERE key = ?1 AND fold = ?2");
    stmt.Bind(1, key).Bind(2, Bytes(FoldKey(name)));
    int rc = stmt.Step();
    if (rc == SQLITE_DONE) return RegStatus::kNotFound;
    if (rc != SQLITE_ROW) return Status(rc);
    value.type = static_cast<RegType>(stmt.Int(0));
    value.data = stmt.Blob(1);
    return RegStatus::kOk;
}

RegStatus RegistryStore::OpenKey(std::u16string_view keyPath) const {
    return Read([&] {
        std::int64_t id = 0;
        return FindKey(keyPath, id);
    });
}

// Walks from the root and inserts each missing name; all inserts share one transaction, so a
// failure at the third name leaves no first or second behind.
RegStatus RegistryStore::CreateKey(std::u16string_view keyPath, bool* created) {
    if (created) *created = false;
    std::vector<std::u16string_view> names;
    if (!SplitKeyPath(keyPath, names)) return RegStatus::kInvalidArgument;
    bool madeOne = false;
    RegStatus status = Write([&] {
        std::int64_t id = kRootKeyId;
        for (std::u16string_view name : names) {
            std::int64_t child = 0;
            RegStatus found = FindChild(id, name, child);
            if (found == RegStatus::kNotFound) {
                SqliteStatement insert(
                    db_, "INSERT INTO reg_keys(parent, name, fold) VALUES(?1, ?2, ?3)");
                insert.Bind(1, id).Bind(2, Bytes(TextBytes(name))).Bind(3, Bytes(FoldKey(name)));
                int rc = insert.Step();
                if (rc != SQLITE_DONE) return Status(rc);
                // The new row's id becomes the parent of the next name.
                child = sqlite3_last_insert_rowid(db_);
                madeOne = true;
            } else if (found != RegStatus::kOk) {
                return found;
            }
            id = child;
        }
        return RegStatus::kOk;
    });
    // Set after the commit, so a creation that was rolled back does not report true. A new key has
    // no subkeys yet, so one insert means the last key of the path is new as well.
    if (created && status == RegStatus::kOk) *created = madeOne;
    return status;
}

RegStatus RegistryStore::DeleteTree(std::u16string_view keyPath) {
    if (keyPath.empty()) return RegStatus::kInvalidArgument;  // the root stays
    return Write([&] {
        std::int64_t id = 0;
        RegStatus status = FindKey(keyPath, id);
        if (status != RegStatus::kOk) return status;
        static constexpr const char* kTree =
            "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
            "SELECT k.id FROM reg_keys k JOIN tree t ON k.parent = t.id) ";
        // Values go first: both statements find the tree through reg_keys, which no longer holds
        // it once the second one has run.
        SqliteStatement values(
            db_, std::string(kTree) + "DELETE FROM reg_values WHERE key IN (SELECT id FROM tree)");
        values.Bind(1, id);
        int rc = values.Step();
        if (rc != SQLITE_DONE) return Status(rc);
        SqliteStatement keys(
            db_, std::string(kTree) + "DELETE FROM reg_keys WHERE id IN (SELECT id FROM tree)");
        keys.Bind(1, id);
        rc = keys.Step();
        return rc == SQLITE_DONE ? RegStatus::kOk : Status(rc);
    });
}

RegStatus RegistryStore::EnumSubKey(std::u16string_view keyPath, std::uint32_t index,
                                    std::u16string& name) const {
    return Read([&] {
        std::int64_t id = 0;
        RegStatus status = FindKey(keyPath, id);
        if (status != RegStatus::kOk) return status;
        SqliteStatement stmt(
            db_, "SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
        // OFFSET skips index rows in fold order, so a key created or deleted between two calls can
        // shift the later indexes; SubKeys reads the whole list in one snapshot.
        stmt.Bind(1, id).Bind(2, static_cast<std::int64_t>(index));
        int rc = stmt.Step();
        if (rc == SQLITE_DONE) return RegStatus::kNoMoreItems;
        if (rc != SQLITE_ROW) return Status(rc);
        return BytesToText(stmt.Blob(0), name) ? RegStatus::kOk : RegStatus::kDamaged;
    });
}

RegStatus RegistryStore::SubKeys(std::u16string_view keyPath,
                                 std::vector<std::u16string>& names) const {
    names.clear();
    return Read([&] {
        std::int64_t id = 0;
        RegStatus status = FindKey(keyPath, id);
        if (status != RegStatus::kOk) return status;
        SqliteStatement stmt(db_, "SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY fold");
        stmt.Bind(1, id);
        int rc;
        while ((rc = stmt.Step()) == SQLITE_ROW) {
            std::u16string name;
            if (!BytesToText(stmt.Blob(0), name)) return RegStatus::kDamaged;
            names.push_back(std::move(name));
        }
        return rc == SQLITE_DONE ? RegStatus::kOk : Status(rc);
    });
}

RegStatus RegistryStore::GetValue(std::u16string_view keyPath, std::u16string_view name,
                                  RegValue& value) const {
    if (!IsValidValueName(name)) return RegStatus::kInvalidArgument;
    return Read([&] {
        std::int64_t id = 0;
        RegStatus status = FindKey(keyPath, id);
        if (status != RegStatus::kOk) return status;
        return FindValue(id, name, value);
    });
}

RegStatus RegistryStore::SetValue(std::u16string_view keyPath, std::u16string_view name,
                                  const RegValue& value) {
    if (!IsValidValueName(name) || !DataFitsType(value)) return RegStatus::kInvalidArgument;
    return Write([&] {
        std::int64_t id = 0;
        RegStatus status = FindKey(keyPath, id);
        if (status != RegStatus::kOk) return status;
        // A conflict on (key, fold) updates the row in place, so writing "SIZE" over "Size" keeps
        // the old spelling, and the unchanged rowid keeps its place in Values.
        SqliteStatement stmt(db_,
                             "INSERT INTO reg_values(key, name, fold, type, data) "
                             "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(key, fold) "
                             "DO UPDATE SET type = excluded.type, data = excluded.data");
        stmt.Bind(1, id)
            .Bind(2, Bytes(TextBytes(name)))
            .Bind(3, Bytes(FoldKey(name)))
            .Bind(4, static_cast<std::int64_t>(value.type))
            .Bind(5, Bytes(value.data));
        int rc = stmt.Step();
        return rc == SQLITE_DONE ? RegStatus::kOk : Status(rc);
    });
}

RegStatus RegistryStore::DeleteValue(std::u16string_view keyPath, std::u16string_view name) {
    if (!IsValidValueName(name)) return RegStatus::kInvalidArgument;
    return Write([&] {
        std::int64_t id = 0;
        RegStatus status = FindKey(keyPath, id);
        if (status != RegStatus::kOk) return status;
        SqliteStatement stmt(db_, "DELETE FROM reg_values WHERE key = ?1 AND fold = ?2");
        stmt.Bind(1, id).Bind(2, Bytes(FoldKey(name)));
        int rc = stmt.Step();
        if (rc != SQLITE_DONE) return Status(rc);
        // DELETE succeeds even when it matches no row; the change count tells the two cases apart.
        return sqlite3_changes(db_) > 0 ? RegStatus::kOk : RegStatus::kNotFound;
    });
}

RegStatus RegistryStore::Values(std::u16string_view keyPath,
                                std::vector<RegNamedValue>& values) const {
    values.clear();
    return Read([&] {
        std::int64_t id = 0;
        RegStatus status = FindKey(keyPath, id);
        if (status != RegStatus::kOk) return status;
        SqliteStatement stmt(
            db_, "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY rowid");
        stmt.Bind(1, id);
        int rc;
        while ((rc = stmt.Step()) == SQLITE_ROW) {
            RegNamedValue item;
            if (!BytesToText(stmt.Blob(0), item.name)) return RegStatus::kDamaged;
            item.value.type = static_cast<RegType>(stmt.Int(1));
            item.value.data = stmt.Blob(2);
            values.push_back(std::move(item));
        }
        return rc == SQLITE_DONE ? RegStatus::kOk : Status(rc);
    });
}

RegStatus RegistryStore::GetString(std::u16string_view keyPath, std::u16string_view name,
                                   std::u16string& text) const {
    RegValue value;
    RegStatus status = GetValue(keyPath, name, value);
    if (status != RegStatus::kOk) return status;
    if (value.type != RegType::kSz && value.type != RegType::kExpandSz) {
        return RegStatus::kWrongType;
    }
    return BytesToText(value.data, text) ? RegStatus::kOk : RegStatus::kWrongType;
}

RegStatus RegistryStore::SetString(std::u16string_view keyPath, std::u16string_view name,
                                   std::u16string_view text) {
    // Writes kSz even over a value that was kExpandSz, since SetValue replaces the type too.
    return SetValue(keyPath, name, RegValue{RegType::kSz, TextBytes(text)});
}

RegStatus RegistryStore::GetDword(std::u16string_view keyPath, std::u16string_view name,
                                  std::uint32_t& value) const {
    RegValue raw;
    RegStatus status = GetValue(keyPath, name, raw);
    if (status != RegStatus::kOk) return status;
    if (raw.type != RegType::kDword || raw.data.size() != 4) return RegStatus::kWrongType;
    // Bytes 02 01 00 00 give 2 + 1 * 256 = 258. The casts come first because shifting a promoted
    // int by 24 could reach its sign bit.
    value = static_cast<std::uint32_t>(raw.data[0]) | static_cast<std::uint32_t>(raw.data[1]) << 8 |
            static_cast<std::uint32_t>(raw.data[2]) << 16 |
            static_cast<std::uint32_t>(raw.data[3]) << 24;
    return RegStatus::kOk;
}

RegStatus RegistryStore::SetDword(std::u16string_view keyPath, std::u16string_view name,
                                  std::uint32_t value) {
    return SetValue(keyPath, name, RegValue{RegType::kDword, DwordBytes(value)});
}

RegStatus RegistryStore::Transact(const std::function<RegStatus()>& body) {
    // Calls that body makes on this store find depth_ above 0 and join in; the recursive mutex
    // lets the same thread lock again. An empty body reports kInvalidArgument.
    return Write([&] { return body ? body() : RegStatus::kInvalidArgument; });
}

RegStatus RegistryStore::CheckIntegrity() const {
    std::lock_guard lock(mutex_);
    SqliteStatement stmt(db_, "PRAGMA integrity_check");
    int rc = stmt.Step();
    if (rc != SQLITE_ROW) return Status(rc);
    // SQLite returns the single row "ok" when it finds nothing and otherwise rows that describe
    // problems, so the first row decides.
    return stmt.Text(0) == "ok" ? RegStatus::kOk : RegStatus::kDamaged;
}

}  // namespace tandrel::platform
