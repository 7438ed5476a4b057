#pragma once
// A prepared SQLite statement that finalizes itself. Values are only ever bound, never
// spliced into the SQL text.

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::platform {

class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The result of preparing: SQLITE_OK, or the error (then Step() returns it too).
    int prepareResult() const { return prepareRc_; }

    SqliteStatement& Bind(int index, std::int64_t value);
    // An empty span binds an empty blob, never NULL.
    SqliteStatement& Bind(int index, std::span<const std::uint8_t> bytes);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();

    std::int64_t Int(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;
    std::string Text(int column) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepareRc_ = SQLITE_OK;
};

// Runs SQL without parameters or results (transaction control, schema, pragmas).
int SqliteExec(sqlite3* db, const char* sql);

}  // namespace tandrel::platform
