#include "io/SettingsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace eng {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " isBool INTEGER NOT NULL,"
    " value INTEGER NOT NULL)";

// Result codes that say the file itself is not a usable store, as opposed to
// one we merely cannot reach right now (locked, no permission, no space).
bool meansDamaged(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a SQLite file whose tables are not ours
      return true;
    default:
      return false;
  }
}

bool fileExists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// Moves a damaged store (and the journal files that belong to it) aside as
// "<name>.damaged-<n>" with the first free n. True when the main file moved.
bool moveAside(const std::string& path, std::string* movedTo) {
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path + ".damaged-" + std::to_string(n);
    if (fileExists(aside)) continue;
    if (::rename(path.c_str(), aside.c_str()) != 0) return false;
    // A leftover log must never be replayed into the new, empty store.
    for (const char* suffix : {"-wal", "-journal"}) {
      std::string from = path + suffix;
      if (fileExists(from)) ::rename(from.c_str(), (aside + suffix).c_str());
    }
    ::unlink((path + "-shm").c_str());
    *movedTo = aside;
    return true;
  }
  return false;
}

int execSql(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

}  // namespace

SettingsStore& SettingsStore::instance() {
  static SettingsStore store;
  return store;
}

SettingsStore::~SettingsStore() {
  close();
}

void SettingsStore::finalizeStatements() {
  for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &all_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

void SettingsStore::close() {
  finalizeStatements();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

bool SettingsStore::openConnection(const std::string& filePath, std::string* error, bool* damaged) {
  *damaged = false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    *damaged = meansDamaged(code);
    finalizeStatements();
    sqlite3_close_v2(db);
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 0);

  // Check the file before trusting it: a garbage or truncated file fails here.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(check);
  bool healthy = rc == SQLITE_ROW && sqlite3_column_text(check, 0) &&
                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
  if (!healthy) return fail(SQLITE_CORRUPT);

  if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY);
  // WAL with full sync: each commit is durable, and a crash mid-commit leaves
  // the previous value.
  rc = execSql(db, "PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = execSql(db, "PRAGMA synchronous=FULL");
  if (rc == SQLITE_OK) rc = execSql(db, kSchema);
  if (rc != SQLITE_OK) return fail(rc);

  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&select_, "SELECT value FROM settings WHERE key = ?1"},
      {&upsert_,
       "INSERT INTO settings(key, isBool, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET isBool = excluded.isBool, value = excluded.value"},
      {&delete_, "DELETE FROM settings WHERE key = ?1"},
      {&all_, "SELECT key, isBool, value FROM settings ORDER BY key"},
  };
  for (auto& s : statements) {
    rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  db_ = db;
  path_ = filePath;
  return true;
}

void SettingsStore::openInMemory() {
  std::string error;
  bool damaged = false;
  if (!openConnection(":memory:", &error, &damaged)) {
    logf("SettingsStore: cannot even open an in-memory store: %s", error.c_str());
    return;
  }
  path_.clear();
}

bool SettingsStore::open(const std::string& filePath) {
  close();
  std::string error;
  bool damaged = false;
  if (openConnection(filePath, &error, &damaged)) return true;

  if (damaged) {
    std::string aside;
    if (moveAside(filePath, &aside)) {
      logf("SettingsStore: %s is damaged (%s); moved it to %s and started an empty store", filePath.c_str(),
           error.c_str(), aside.c_str());
      if (openConnection(filePath, &error, &damaged)) return true;
    } else {
      logf("SettingsStore: %s is damaged (%s) and cannot be moved aside", filePath.c_str(), error.c_str());
    }
  }
  logf("SettingsStore: cannot open %s (%s); settings are kept in memory for this run", filePath.c_str(), error.c_str());
  // Still show what the file holds when it can at least be read (read-only).
  openInMemory();
  sqlite3* source = nullptr;
  if (db_ && !damaged && sqlite3_open_v2(filePath.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    if (sqlite3_backup* b = sqlite3_backup_init(db_, "main", source, "main")) {
      sqlite3_backup_step(b, -1);
      sqlite3_backup_finish(b);
    }
  }
  sqlite3_close_v2(source);
  if (db_) execSql(db_, kSchema);
  return false;
}

void SettingsStore::openDefault() {
  open(FileUtils::instance().writablePath() + kDefaultFileName);
}

bool SettingsStore::read(const std::string& key, int* value) const {
  if (!db_) return false;
  sqlite3_reset(select_);
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(select_);
  bool found = rc == SQLITE_ROW;
  if (found)
    *value = sqlite3_column_int(select_, 0);
  else if (rc != SQLITE_DONE)
    logf("SettingsStore: reading \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
  sqlite3_reset(select_);
  return found;
}

bool SettingsStore::getBool(const std::string& key) const {
  int v = 0;
  return read(key, &v) && v != 0;
}

int SettingsStore::getInt(const std::string& key) const {
  int v = 0;
  return read(key, &v) ? v : 0;
}

bool SettingsStore::has(const std::string& key) const {
  int v = 0;
  return read(key, &v);
}

void SettingsStore::write(const std::string& key, bool isBool, int value) {
  if (!db_) openDefault();
  if (!db_) return;
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, isBool ? 1 : 0);
  sqlite3_bind_int(upsert_, 3, value);
  if (sqlite3_step(upsert_) != SQLITE_DONE) {
    logf("SettingsStore: writing \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
  }
  sqlite3_reset(upsert_);
}

void SettingsStore::setBool(const std::string& key, bool value) {
  write(key, true, value ? 1 : 0);
}

void SettingsStore::setInt(const std::string& key, int value) {
  write(key, false, value);
}

void SettingsStore::remove(const std::string& key) {
  if (!db_) openDefault();
  if (!db_) return;
  sqlite3_reset(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(delete_) != SQLITE_DONE) {
    logf("SettingsStore: removing \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
  }
  sqlite3_reset(delete_);
}

std::vector<SettingsStore::Entry> SettingsStore::all() const {
  std::vector<Entry> entries;
  if (!db_) return entries;
  sqlite3_reset(all_);
  while (sqlite3_step(all_) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
    auto len = static_cast<size_t>(sqlite3_column_bytes(all_, 0));
    entries.push_back(
        Entry{k ? std::string(k, len) : std::string(), sqlite3_column_int(all_, 1) != 0, sqlite3_column_int(all_, 2)});
  }
  sqlite3_reset(all_);
  return entries;
}

}  // namespace eng
