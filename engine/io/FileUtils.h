#pragma once
#include <cstddef>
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

  // How a checked read ended.
  enum class ReadStatus {
    Ok,
    Missing,     // no such file (or an empty name)
    NotRegular,  // a folder, named pipe, device or socket: never opened for reading
    TooLarge,    // a regular file above the caller's limit: not read at all
    Unreadable,  // exists but could not be opened or read
  };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string data;    // the whole file when status is Ok
    std::string reason;  // for the log when status is not Ok
    [[nodiscard]] bool ok() const { return status == ReadStatus::Ok; }
  };

  // Whole file, bytes as they are, when it is a regular file of at most
  // `maxBytes`. The file is opened without blocking and its type and size
  // are checked before a byte is read, so a named pipe in a file's place
  // never hangs the game and a huge file never fills memory.
  [[nodiscard]] ReadResult readFileChecked(const std::string& path, std::size_t maxBytes) const;
  // The same with kDefaultReadLimit; nullopt when it is not Ok.
  [[nodiscard]] std::optional<std::string> readFile(const std::string& path) const;
  // No file the game reads whole comes near this; a larger one is not read.
  static constexpr std::size_t kDefaultReadLimit = std::size_t(256) << 20;

  // Writes `data` to the target's temporary file ("<target>.tmp", one fixed
  // name per file), flushes it to disk, renames it over the target and
  // flushes the directory, so a crash at any moment leaves either the old or
  // the new content. Returns false on any failure, with the system's reason
  // in `why` (such as "No space left on device"); the old file is then
  // untouched and the temporary file removed. A target that is not a
  // regular file (a folder, a pipe, a device) is never replaced.
  bool writeFileAtomic(const std::string& path, std::string_view data, std::string* why = nullptr);
  // The temporary name writeFileAtomic uses for a target.
  [[nodiscard]] static std::string temporaryNameFor(const std::string& target) { return target + ".tmp"; }
  // Removes what interrupted writes left in a folder: "<name>.tmp" files and
  // the "<name>.tmp-<pid>-<n>" files older versions wrote. Returns how many
  // went; each is logged. Called at start for the writable directory.
  int removeStaleTemporaries(const std::string& dir);
  // Renames a file that cannot be used to the first free
  // "<path>.<tag>-<n>", so it is out of the way yet kept for a look. The new
  // path, or empty (with the reason in `why`) when it could not be moved.
  std::string setAside(const std::string& path, const std::string& tag, std::string* why = nullptr);

  // Removes a file; false when it did not exist or could not be removed.
  bool removeFile(const std::string& path);
  // Renames (atomically replacing `to` when it exists).
  bool renameFile(const std::string& from, const std::string& to);
  [[nodiscard]] bool exists(const std::string& path) const;
  // Names (not paths) of the entries of a directory, sorted, without "." and
  // ".."; empty when it is not a readable directory.
  [[nodiscard]] std::vector<std::string> listDirectory(const std::string& dir) const;

  // The path spelled one way: repeated separators joined, "." parts dropped,
  // "name/.." parts folded (a leading ".." of a relative path stays), no
  // trailing separator. "./combo//combo.png" and "combo/x/../combo.png"
  // both become "combo/combo.png". Purely textual; touches no file.
  [[nodiscard]] static std::string normalizePath(std::string_view path);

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
