#pragma once
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// Owning handles for SQLite connections and prepared statements, so every
// early return of the settings store finalises and closes what it made.
// Null handles free nothing. Nothing here needs SQLite's header.
struct SqliteFree {
  void operator()(sqlite3_stmt* statement) const noexcept;  // sqlite3_finalize
  void operator()(sqlite3* db) const noexcept;              // sqlite3_close_v2
};

using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFree>;
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteFree>;

}  // namespace eng
