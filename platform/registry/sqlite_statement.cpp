/*
 * Wraps one SQLite statement from preparing to finalizing. A failed prepare is remembered: binds
 * then do nothing and Step() hands the error back, so callers can chain binds and check once. The
 * column readers make sense only after Step() has returned SQLITE_ROW.
 */
#include "platform/registry/sqlite_statement.h"

namespace tandrel::platform {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    prepareRc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    // SQL of only blanks or comments prepares with SQLITE_OK but yields no statement; as an error,
    // it keeps Step() off a null one.
    if (prepareRc_ == SQLITE_OK && stmt_ == nullptr) prepareRc_ = SQLITE_MISUSE;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kNothing = 0;
    if (stmt_) {
        const void* data = bytes.empty() ? &kNothing : static_cast<const void*>(bytes.data());
        sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

int SqliteStatement::Step() {
    if (prepareRc_ != SQLITE_OK) return prepareRc_;
    return sqlite3_step(stmt_);
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::vector<std::uint8_t> SqliteStatement::Blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0) return {};
    return {data, data + size};
}

std::string SqliteStatement::Text(int column) const {
    const auto* data = sqlite3_column_text(stmt_, column);
    // Asked after the text, since reading it may convert the value and change its length.
    int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0) return {};
    return {reinterpret_cast<const char*>(data), static_cast<size_t>(size)};
}

int SqliteExec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

}  // namespace tandrel::platform
