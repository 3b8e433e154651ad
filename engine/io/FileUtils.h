#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// File access for the engine and the game: where resources are looked up,
// where the game may write, and whole-file reads and crash-safe writes.
//
// Paths are UTF-8 byte strings handed to the OS as they are. A relative path
// given to a reading operation (readFile, exists, listDirectory) is looked up
// through fullPathForFilename; a relative path given to a writing operation
// (writeFileAtomic, removeFile, renameFile) is taken inside writablePath().
// Process-wide singleton; main thread only.
class FileUtils {
 public:
  static FileUtils& instance();

  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

  // The directory the game may write to; always ends with '/'. By default the
  // user's data directory for the game ($XDG_DATA_HOME/tessary/ or
  // ~/.local/share/tessary/), created on first use.
  [[nodiscard]] std::string writablePath() const;
  // Overrides the writable directory (the runner's --data-dir, tests). The
  // directory is created on demand; a missing trailing '/' is added.
  void setWritablePath(std::string path);

  // The runtime resource folder. Default: env TESSARY_RESOURCES when set,
  // else the folder "Resources" next to the executable. Ends with '/'.
  void setResourceRoot(std::string path);
  [[nodiscard]] std::string resourceRoot() const;

  // Appends a search path behind the existing ones. A relative search path is
  // relative to the resource root. Adding a path already present is a no-op.
  void addSearchPath(std::string path);
  [[nodiscard]] std::vector<std::string> searchPaths() const;
  // Drops every search path (tests, runner restarts).
  void clearSearchPaths();

  // An absolute `name` that exists is returned as is. Otherwise tries
  // resourceRoot/searchPath/name for each search path in order, then
  // resourceRoot/name. Empty when nothing exists (also for an absolute name
  // that does not exist, or an empty name).
  [[nodiscard]] std::string fullPathForFilename(const std::string& name) const;

  // Whole file, bytes as they are; nullopt when absent or unreadable.
  [[nodiscard]] std::optional<std::string> readFile(const std::string& path) const;

  // Writes `data` to a temporary file in the target's directory, flushes it
  // to disk, renames it over the target and flushes the directory, so a
  // crash at any moment leaves either the old or the new content. Returns
  // false on any failure; the old file is then untouched and no temporary
  // file is left behind.
  bool writeFileAtomic(const std::string& path, std::string_view data);

  // Removes a file; false when it did not exist or could not be removed.
  bool removeFile(const std::string& path);
  // Renames (atomically replacing `to` when it exists).
  bool renameFile(const std::string& from, const std::string& to);
  [[nodiscard]] bool exists(const std::string& path) const;
  // Names (not paths) of the entries of a directory, sorted, without "." and
  // ".."; empty when it is not a readable directory.
  [[nodiscard]] std::vector<std::string> listDirectory(const std::string& dir) const;

  // Creates a directory and its missing parents; true when it exists after.
  static bool makeDirectories(const std::string& path);
  [[nodiscard]] static bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

 private:
  FileUtils();
  [[nodiscard]] std::string resolveForWrite(const std::string& path) const;

  mutable std::string writablePath_;  // resolved on first use when empty
  mutable bool writableCreated_ = false;
  mutable bool writableFailureLogged_ = false;
  std::string resourceRoot_;
  std::vector<std::string> searchPaths_;
};

}  // namespace eng
