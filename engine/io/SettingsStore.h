#pragma once
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The persistent key-value store of bool and int values, one SQLite table
// keyed by name. Every set is committed at once with a full sync, so a
// process killed at any moment leaves the old or the new value. Absent keys
// read false / 0.
//
// Opening a file that is not a usable store (garbage, truncated, damaged)
// moves it aside as "<name>.damaged-<n>" and starts an empty store in its
// place, with a log line. When the file cannot be opened at all (no such
// directory, no permission, locked), the store logs it and keeps its values
// in memory for this run, so the game goes on and nothing on disk is touched.
// While closed, reads return the defaults and the first write opens the
// default store. Process-wide singleton; main thread only.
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
  void close();
  [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
  // The file in use; empty when closed or running in memory.
  [[nodiscard]] const std::string& path() const { return path_; }

  [[nodiscard]] bool getBool(const std::string& key) const;
  [[nodiscard]] int getInt(const std::string& key) const;
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void remove(const std::string& key);
  [[nodiscard]] bool has(const std::string& key) const;
  // Every entry, sorted by key.
  [[nodiscard]] std::vector<Entry> all() const;

  static constexpr const char* kDefaultFileName = "settings.sqlite";

 private:
  SettingsStore() = default;
  bool openConnection(const std::string& filePath, std::string* error, bool* damaged);
  void openInMemory();
  void finalizeStatements();
  void write(const std::string& key, bool isBool, int value);
  [[nodiscard]] bool read(const std::string& key, int* value) const;

  sqlite3* db_ = nullptr;
  std::string path_;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
};

}  // namespace eng
