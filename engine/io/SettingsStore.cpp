#include "io/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "base/Log.h"
#include "base/SaveBoundary.h"
#include "io/FileUtils.h"

namespace eng {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " isBool INTEGER NOT NULL,"
    " value INTEGER NOT NULL)";

// While running in memory, the file is tried again after this many changes
// (and on every flush): often enough that a freed disk is used soon, rarely
// enough that a read-only folder costs nothing noticeable.
constexpr int kChangesBetweenRetries = 8;
// Row ids probed one by one when salvaging a store whose table cannot be
// walked; a store of a few dozen keys uses a few dozen ids.
constexpr sqlite3_int64 kMaxSalvageProbes = 20000;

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
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Why a file in the store's place can never be a store, without opening it:
// SQLite would block for ever reading a named pipe, and a huge file is not
// ours. Empty when it is a plain file of a sensible size (or absent).
std::string unusableFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? "a folder in its place" : "a pipe or device in its place";
  if (st.st_size > SettingsStore::kMaxFileBytes) return std::to_string(st.st_size) + " bytes, far too large";
  return {};
}

// Moves a damaged store (and the journal files that belong to it) aside as
// "<name>.damaged-<n>" with the first free n. True when the main file moved.
bool moveAside(const std::string& path, std::string* movedTo) {
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path + ".damaged-" + std::to_string(n);
    if (fileExists(aside)) continue;
    if (::rename(path.c_str(), aside.c_str()) != 0) return false;
    // A leftover log must never be replayed into the new store.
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

// The connection sqlite3_open_v2 hands back, failed or not: a failed one
// still needs closing, and its message says why.
SqliteDatabase openDatabase(const std::string& path, int flags, int* rc) {
  sqlite3* db = nullptr;
  *rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  return SqliteDatabase(db);
}

SqliteStatement prepare(sqlite3* db, const char* sql, int* rc, unsigned flags = 0) {
  sqlite3_stmt* s = nullptr;
  *rc = sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr);
  return SqliteStatement(s);
}

// SQLite's message with the system's reason behind it: "disk I/O error" alone
// hides whether the disk is full or the folder read-only.
std::string describe(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  if (const int e = sqlite3_system_errno(db); e != 0) text += std::string(": ") + std::strerror(e);
  return text;
}

int execSql(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// One row as the store writes it: a text key, 0 or 1, an integer.
bool readRow(sqlite3_stmt* s, int first, std::string* key, bool* isBool, int* value) {
  if (sqlite3_column_type(s, first) != SQLITE_TEXT || sqlite3_column_type(s, first + 1) != SQLITE_INTEGER ||
      sqlite3_column_type(s, first + 2) != SQLITE_INTEGER) {
    return false;
  }
  const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, first));
  const sqlite3_int64 b = sqlite3_column_int64(s, first + 1);
  const sqlite3_int64 v = sqlite3_column_int64(s, first + 2);
  if (!k || (b != 0 && b != 1) || v < INT32_MIN || v > INT32_MAX) return false;
  key->assign(k, static_cast<size_t>(sqlite3_column_bytes(s, first)));
  *isBool = b == 1;
  // A bool is 0 or 1 however a damaged or foreign file spelt it.
  *value = *isBool ? (v != 0 ? 1 : 0) : static_cast<int>(v);
  return true;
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
  for (SqliteStatement* s : {&upsert_, &delete_, &all_}) s->reset();
}

void SettingsStore::closeConnection() {
  finalizeStatements();
  db_.reset();
}

void SettingsStore::close() {
  if (state_ != State::Closed && !pending_.empty()) flush();
  if (!pending_.empty()) {
    logf("SettingsStore: %zu change(s) could not be saved before closing", pending_.size());
  }
  closeConnection();
  state_ = State::Closed;
  path_.clear();
  retryPath_.clear();
  values_.clear();
  pending_.clear();
  failureLogged_ = false;
  changesSinceRetry_ = 0;
}

bool SettingsStore::openConnection(const std::string& filePath, std::string* error, bool* damaged) {
  *damaged = false;
  if (std::string why = unusableFile(filePath); !why.empty()) {
    *error = why;
    *damaged = true;
    return false;
  }
  int rc = SQLITE_OK;
  SqliteDatabase db = openDatabase(filePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
  auto fail = [&](int code) {
    *error = db ? describe(db.get()) : sqlite3_errstr(code);
    *damaged = meansDamaged(code);
    finalizeStatements();
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db.get(), 2000);
  sqlite3_extended_result_codes(db.get(), 0);

  // Check the file before trusting it: a garbage or truncated file fails here.
  bool healthy = false;
  {
    SqliteStatement check = prepare(db.get(), "PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check.get());
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check.get(), 0) : nullptr;
    healthy = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
  if (!healthy) return fail(SQLITE_CORRUPT);

  if (sqlite3_db_readonly(db.get(), "main") == 1) return fail(SQLITE_READONLY);
  // WAL with full sync: each commit is durable, and a crash mid-commit leaves
  // the previous value.
  rc = execSql(db.get(), "PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = execSql(db.get(), "PRAGMA synchronous=FULL");
  if (rc == SQLITE_OK) rc = execSql(db.get(), kSchema);
  if (rc != SQLITE_OK) return fail(rc);

  struct {
    SqliteStatement* stmt;
    const char* sql;
  } statements[] = {
      {&upsert_,
       "INSERT INTO settings(key, isBool, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET isBool = excluded.isBool, value = excluded.value"},
      {&delete_, "DELETE FROM settings WHERE key = ?1"},
      {&all_, "SELECT key, isBool, value FROM settings ORDER BY key"},
  };
  for (auto& s : statements) {
    *s.stmt = prepare(db.get(), s.sql, &rc, SQLITE_PREPARE_PERSISTENT);
    if (rc != SQLITE_OK) return fail(rc);
  }
  db_ = std::move(db);
  return true;
}

// Every row of the open file into values_. A row of the wrong shape (only a
// foreign writer makes one) is skipped.
bool SettingsStore::loadValues() {
  values_.clear();
  if (!db_) return true;
  sqlite3_reset(all_.get());
  std::string key;
  bool isBool = false;
  int value = 0;
  int rc;
  while ((rc = sqlite3_step(all_.get())) == SQLITE_ROW) {
    if (readRow(all_.get(), 0, &key, &isBool, &value)) values_[key] = Value{isBool, value};
  }
  const bool whole = rc == SQLITE_DONE;
  if (!whole) logf("SettingsStore: reading %s failed: %s", path_.c_str(), describe(db_.get()).c_str());
  sqlite3_reset(all_.get());
  return whole || !meansDamaged(rc);
}

// The open file turned out damaged past the check at open (a walk or a
// commit broke on it): every value held in memory, which is all the file
// held and more, goes to a new file in its place, and the old one is kept
// aside.
void SettingsStore::replaceDamagedFile(const std::string& why) {
  const std::string path = path_;
  closeConnection();
  std::string aside;
  std::string error;
  bool damaged = false;
  if (!moveAside(path, &aside) || !openConnection(path, &error, &damaged)) {
    logf("SettingsStore: %s is damaged (%s) and cannot be replaced; settings are kept in memory for this run",
         path.c_str(), why.c_str());
    state_ = State::Memory;
    path_.clear();
    pending_.clear();
    return;
  }
  logf("SettingsStore: %s is damaged (%s); moved it to %s and saved the %zu key(s) held in memory to a new store",
       path.c_str(), why.c_str(), aside.c_str(), values_.size());
  pending_.clear();
  for (const auto& [key, value] : values_) pending_[key] = value;
  commitPending();
}

// Reads what can still be read from a damaged store: the table walked in
// order until it breaks, then every key the key index names looked up alone,
// then every row id probed alone, so one bad page loses only the keys on it.
void SettingsStore::salvageInto(const std::string& damagedPath, std::map<std::string, Value>* salvaged,
                                long long* lost) {
  *lost = 0;
  if (!unusableFile(damagedPath).empty()) return;
  int rc = SQLITE_OK;
  const SqliteDatabase db = openDatabase(damagedPath, SQLITE_OPEN_READONLY, &rc);
  if (rc != SQLITE_OK) return;
  auto each = [&db](const char* sql, auto bind, auto row) {
    int rc = SQLITE_OK;
    const SqliteStatement s = prepare(db.get(), sql, &rc);
    if (rc != SQLITE_OK) return;
    bind(s.get());
    while (sqlite3_step(s.get()) == SQLITE_ROW) row(s.get());
  };
  auto noBind = [](sqlite3_stmt*) {};
  std::string key;
  bool isBool = false;
  int value = 0;
  auto take = [&](sqlite3_stmt* s) {
    if (readRow(s, 0, &key, &isBool, &value)) salvaged->emplace(key, Value{isBool, value});
  };
  each("SELECT key, isBool, value FROM settings", noBind, take);

  // The names the key index still knows, each looked up on its own.
  std::set<std::string> named;
  each("SELECT key FROM settings INDEXED BY sqlite_autoindex_settings_1", noBind, [&](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) == SQLITE_TEXT)
      named.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  });
  for (const std::string& name : named) {
    if (salvaged->count(name)) continue;
    each(
        "SELECT key, isBool, value FROM settings WHERE key = ?1",
        [&name](sqlite3_stmt* s) {
          sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        },
        take);
  }

  // Row by row, for the rows whose names were on a damaged index page.
  sqlite3_int64 highest = 0;
  each("SELECT max(rowid) FROM settings", noBind, [&](sqlite3_stmt* s) { highest = sqlite3_column_int64(s, 0); });
  if (highest <= 0 || highest > kMaxSalvageProbes) highest = kMaxSalvageProbes;
  const SqliteStatement probe = prepare(db.get(), "SELECT key, isBool, value FROM settings WHERE rowid = ?1", &rc);
  if (rc == SQLITE_OK) {
    sqlite3_int64 misses = 0;
    for (sqlite3_int64 id = 1; id <= highest && misses < 1000; ++id) {
      sqlite3_reset(probe.get());
      sqlite3_bind_int64(probe.get(), 1, id);
      rc = sqlite3_step(probe.get());
      if (rc == SQLITE_ROW) {
        take(probe.get());
        misses = 0;
      } else if (rc == SQLITE_DONE) {
        ++misses;
      }
    }
  }
  for (const std::string& name : named)
    if (!salvaged->count(name)) ++*lost;
}

bool SettingsStore::open(const std::string& filePath) {
  close();
  std::string error;
  bool damaged = false;
  if (openConnection(filePath, &error, &damaged)) {
    state_ = State::File;
    path_ = filePath;
    if (loadValues()) return true;
    // The check at open missed it, the walk did not: salvage and replace.
    closeConnection();
    state_ = State::Closed;
    path_.clear();
    values_.clear();
    error = "its rows cannot all be read";
    damaged = true;
  }

  if (damaged) {
    std::map<std::string, Value> salvaged;
    long long lost = 0;
    salvageInto(filePath, &salvaged, &lost);
    std::string aside;
    if (moveAside(filePath, &aside)) {
      logf("SettingsStore: %s is damaged (%s); moved it to %s and started a new store", filePath.c_str(), error.c_str(),
           aside.c_str());
      logf("SettingsStore: salvaged %zu key(s) from the damaged store; %lld key(s) could not be read", salvaged.size(),
           lost);
      if (openConnection(filePath, &error, &damaged)) {
        state_ = State::File;
        path_ = filePath;
        values_ = salvaged;
        for (const auto& [key, value] : salvaged) pending_[key] = value;
        commitPending();
        return true;
      }
    } else {
      logf("SettingsStore: %s is damaged (%s) and cannot be moved aside", filePath.c_str(), error.c_str());
      values_ = std::move(salvaged);
    }
  }
  // SQLite's reason for a failed open can be a side file's ("No such file"
  // for the shared-memory file of a read-only folder): name the folder's.
  if (const std::size_t slash = filePath.find_last_of('/'); slash != std::string::npos) {
    const std::string folder = slash == 0 ? "/" : filePath.substr(0, slash);
    if (::access(folder.c_str(), W_OK) != 0) error += std::string("; its folder: ") + std::strerror(errno);
  }
  logf("SettingsStore: cannot open %s (%s); settings are kept in memory for this run", filePath.c_str(), error.c_str());
  state_ = State::Memory;
  // A file we cannot open now may open later (space freed, lock gone); one
  // that is damaged and stuck in place is never written to.
  if (!damaged) {
    retryPath_ = filePath;
    // Still show what the file holds when it can at least be read.
    if (unusableFile(filePath).empty() && fileExists(filePath)) {
      int rc = SQLITE_OK;
      const SqliteDatabase source = openDatabase(filePath, SQLITE_OPEN_READONLY, &rc);
      const SqliteStatement s =
          rc == SQLITE_OK ? prepare(source.get(), "SELECT key, isBool, value FROM settings", &rc) : nullptr;
      if (rc == SQLITE_OK) {
        std::string key;
        bool isBool = false;
        int value = 0;
        while (sqlite3_step(s.get()) == SQLITE_ROW)
          if (readRow(s.get(), 0, &key, &isBool, &value)) values_[key] = Value{isBool, value};
      }
    }
  }
  return false;
}

void SettingsStore::openDefault() {
  open(FileUtils::instance().writablePath() + kDefaultFileName);
}

bool SettingsStore::getBool(const std::string& key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.value != 0;
}

int SettingsStore::getInt(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second.value;
}

bool SettingsStore::has(const std::string& key) const {
  return values_.count(key) != 0;
}

std::vector<SettingsStore::Entry> SettingsStore::all() const {
  std::vector<Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, v] : values_) entries.push_back(Entry{key, v.isBool, v.value});
  return entries;
}

// Writes every pending change in one transaction. On failure nothing of it
// lands (the file keeps its last good values) and the changes stay pending.
bool SettingsStore::commitPending() {
  if (pending_.empty()) return true;
  if (!db_) return false;
  std::string error;
  auto step = [&](sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE && error.empty()) error = describe(db_.get());
    return rc == SQLITE_DONE;
  };
  bool ok = execSql(db_.get(), "BEGIN IMMEDIATE") == SQLITE_OK;
  if (!ok) error = describe(db_.get());
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const std::string& key = it->first;
    if (it->second) {
      sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(upsert_.get(), 2, it->second->isBool ? 1 : 0);
      sqlite3_bind_int(upsert_.get(), 3, it->second->value);
      ok = step(upsert_.get());
    } else {
      sqlite3_bind_text(delete_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      ok = step(delete_.get());
    }
  }
  if (ok) {
    saveBoundary("commit settings");
    ok = execSql(db_.get(), "COMMIT") == SQLITE_OK;
    if (!ok) error = describe(db_.get());
  }
  if (!ok) {
    if (!sqlite3_get_autocommit(db_.get())) execSql(db_.get(), "ROLLBACK");
    if (meansDamaged(sqlite3_errcode(db_.get())) && !replacing_) {
      replacing_ = true;
      replaceDamagedFile(error);
      replacing_ = false;
      return pending_.empty();
    }
    if (!failureLogged_) {
      logf("SettingsStore: saving %zu change(s) to %s failed (%s); they are kept in memory and saved again later",
           pending_.size(), path_.c_str(), error.c_str());
      failureLogged_ = true;
    }
    return false;
  }
  if (failureLogged_) logf("SettingsStore: the changes kept in memory are saved to %s again", path_.c_str());
  failureLogged_ = false;
  pending_.clear();
  return true;
}

bool SettingsStore::flush() {
  if (state_ == State::Memory && !retryPath_.empty()) {
    std::string error;
    bool damaged = false;
    if (openConnection(retryPath_, &error, &damaged)) {
      // The file now opens: what it holds, then what changed meanwhile.
      state_ = State::File;
      path_ = retryPath_;
      retryPath_.clear();
      loadValues();
      for (const auto& [key, value] : pending_) {
        if (value)
          values_[key] = *value;
        else
          values_.erase(key);
      }
      logf("SettingsStore: %s opens again; %zu change(s) kept in memory go to it", path_.c_str(), pending_.size());
    }
  }
  changesSinceRetry_ = 0;
  return commitPending();
}

bool SettingsStore::stage(const std::string& key, std::optional<Value> value) {
  if (state_ == State::Closed) openDefault();
  if (value) {
    values_[key] = *value;
  } else {
    values_.erase(key);
  }
  if (state_ == State::Memory && retryPath_.empty()) return false;  // nowhere to save it
  pending_[key] = value;
  return true;
}

void SettingsStore::write(const std::string& key, std::optional<Value> value) {
  if (!stage(key, value)) return;
  if (state_ == State::Memory) {
    if (++changesSinceRetry_ >= kChangesBetweenRetries) flush();
    return;
  }
  commitPending();
}

bool SettingsStore::setInts(std::initializer_list<std::pair<IntKey, int>> values) {
  bool saved = true;
  for (const auto& [key, value] : values) saved = stage(key.name(), Value{false, value}) && saved;
  if (!saved) return false;
  if (state_ == State::Memory) {
    if (++changesSinceRetry_ >= kChangesBetweenRetries) flush();
    return state_ == State::File && pending_.empty();
  }
  // Every pending change goes in the one transaction, these among them.
  return commitPending();
}

void SettingsStore::setBool(const std::string& key, bool value) {
  write(key, Value{true, value ? 1 : 0});
}

void SettingsStore::setInt(const std::string& key, int value) {
  write(key, Value{false, value});
}

void SettingsStore::remove(const std::string& key) {
  write(key, std::nullopt);
}

}  // namespace eng
