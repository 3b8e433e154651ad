#pragma once
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "io/SettingKey.h"
#include "io/SqliteHandles.h"

namespace eng {

// The persistent key-value store of bool and int values, one SQLite table
// keyed by name.
//
// The values in memory are the source of every read. Every set changes them
// at once and is committed to the file at once with a full sync, so a
// process killed at any moment leaves the old or the new value. A commit
// that fails (a full disk, a folder turned read-only) keeps the value in
// memory, logs the real reason once, and is retried with every later change
// and on flush() (going to the background, quitting) until it lands; the
// file keeps the last values that did land. Absent keys read false / 0.
//
// Opening a file that is not a usable store (garbage, truncated, damaged, a
// pipe or device in its place, far too large) first salvages every key that
// can still be read, key by key, then moves the file aside as
// "<name>.damaged-<n>" and starts a new store in its place holding what was
// salvaged; the log says how many keys were saved and how many lost. When
// the file cannot be opened at all (no such directory, no permission,
// locked), the store logs it, shows what the file holds when it can at least
// be read, keeps every change in memory for this run and tries the file
// again on later changes. While closed, reads return the defaults and the
// first write opens the default store. Process-wide singleton; main thread
// only.
class SettingsStore {
 public:
  struct Entry {
    std::string key;
    bool isBool;
    int value;
  };

  static SettingsStore& instance();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  ~SettingsStore();

  // Opens (or creates) the store at `filePath`, closing any open one. True
  // when the file is in use; false when only the in-memory fallback is.
  bool open(const std::string& filePath);
  // Opens FileUtils' writablePath() + kDefaultFileName.
  void openDefault();
  // Tries once more to commit what has not reached the file, then closes.
  void close();
  [[nodiscard]] bool isOpen() const { return state_ != State::Closed; }
  // The file in use; empty when closed or running in memory.
  [[nodiscard]] const std::string& path() const { return path_; }

  // By plain name, for the engine, tools and tests. The game reads and
  // writes its keys through the typed overloads below.
  [[nodiscard]] bool getBool(const std::string& key) const;
  [[nodiscard]] int getInt(const std::string& key) const;
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void remove(const std::string& key);
  [[nodiscard]] bool has(const std::string& key) const;

  // By typed key: an IntKey cannot be read as a flag, nor a BoolKey as a
  // number.
  [[nodiscard]] bool getBool(BoolKey key) const { return getBool(std::string(key.name())); }
  [[nodiscard]] int getInt(IntKey key) const { return getInt(std::string(key.name())); }
  void setBool(BoolKey key, bool value) { setBool(std::string(key.name()), value); }
  void setInt(IntKey key, int value) { setInt(std::string(key.name()), value); }
  template <class T>
  void remove(SettingKey<T> key) {
    remove(std::string(key.name()));
  }
  template <class T>
  [[nodiscard]] bool has(SettingKey<T> key) const {
    return has(std::string(key.name()));
  }
  // Every entry, sorted by key.
  [[nodiscard]] std::vector<Entry> all() const;

  // Sets several int keys in one commit: the file holds all of the new
  // values or none of them, whenever the process dies. True when they
  // reached the file; false when they are kept in memory only (a failed
  // commit, retried like any other, or a store running without a file).
  bool setInts(std::initializer_list<std::pair<IntKey, int>> values);

  // Commits every change that has not reached the file yet (reopening the
  // file first when it could not be opened before). True when nothing is
  // left waiting.
  bool flush();
  // Changes kept only in memory because their commit failed.
  [[nodiscard]] std::size_t pendingCount() const { return pending_.size(); }

  static constexpr const char* kDefaultFileName = "settings.sqlite";
  // A store of a few dozen keys is a few pages; a file far larger than this
  // is not ours to open.
  static constexpr long long kMaxFileBytes = 64LL << 20;

 private:
  enum class State { Closed, File, Memory };
  struct Value {
    bool isBool;
    int value;
  };

  SettingsStore() = default;
  bool openConnection(const std::string& filePath, std::string* error, bool* damaged);
  void closeConnection();
  void finalizeStatements();
  void write(const std::string& key, std::optional<Value> value);
  // Changes the values in memory and marks them pending; false when they
  // have nowhere to go (running in memory without a file to try again).
  bool stage(const std::string& key, std::optional<Value> value);
  bool commitPending();
  // False when the file's rows cannot all be read because it is damaged.
  bool loadValues();
  void replaceDamagedFile(const std::string& why);
  void salvageInto(const std::string& damagedPath, std::map<std::string, Value>* salvaged, long long* lost);

  State state_ = State::Closed;
  SqliteDatabase db_;
  std::string path_;
  // The file to try again while running in memory.
  std::string retryPath_;
  int changesSinceRetry_ = 0;
  bool failureLogged_ = false;
  bool replacing_ = false;
  std::map<std::string, Value> values_;
  // Changes not yet in the file: a value to write, or nullopt to remove.
  std::map<std::string, std::optional<Value>> pending_;
  SqliteStatement upsert_;
  SqliteStatement delete_;
  SqliteStatement all_;
};

}  // namespace eng
