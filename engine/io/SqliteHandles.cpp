#include "io/SqliteHandles.h"

#include <sqlite3.h>

namespace eng {

void SqliteFree::operator()(sqlite3_stmt* statement) const noexcept {
  sqlite3_finalize(statement);
}

void SqliteFree::operator()(sqlite3* db) const noexcept {
  // Closes once the last statement is finalised, whatever the order.
  sqlite3_close_v2(db);
}

}  // namespace eng
