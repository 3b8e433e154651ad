#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The saved board of one mode: a file of the writable directory ("data.txt"
// for the classic game, "single.txt" for the second mode) written whole and
// atomically, read back whole, and a damaged one set aside before a new game
// may write there.
//
// A damaged file is never overwritten: it is renamed to the first free name
// "<file>.damaged", "<file>.damaged.1" ...; when that fails it is copied
// there instead; when that fails too the file is held: every save first
// tries again to set it aside and writes nothing while it cannot, and
// remove() leaves it alone. Every failure is logged once, with its reason.
//
// Owned by the screen of its mode, for the screen's life. Main thread only.
class BoardFile {
 public:
  // The file operations it needs; each left empty uses eng::FileUtils.
  // Tests put failing ones in.
  struct Ops {
    std::function<bool(const std::string& from, const std::string& to)> rename;
    std::function<bool(const std::string& path, std::string_view data, std::string* why)> write;
  };
  // Names for a damaged file tried before giving up.
  static constexpr int kAsideNames = 100;

  explicit BoardFile(std::string name, Ops ops = {});

  [[nodiscard]] const std::string& name() const { return name_; }
  // The file's path in the writable directory.
  [[nodiscard]] std::string path() const;

  // What is in the file's place.
  struct Contents {
    std::optional<std::string> text;  // the whole file, when there is a usable one
    // Not empty when something is there that cannot be read as a board (a
    // folder or a named pipe, a file above the size limit): why. It is to
    // be set aside like damage.
    std::string unusable;
  };
  // Reads the file when it is a regular file of at most `maxBytes`; the
  // type and size are checked before a byte is read, so a pipe in its place
  // never hangs the start. A file that exists but cannot be opened is
  // logged and reads as none.
  [[nodiscard]] Contents read(std::size_t maxBytes) const;

  // Keeps a damaged file out of the way (see above) and logs `reason`.
  // `bytes`: its content, for the copy when it cannot be moved (none for a
  // file that could not be read). True when it is out of the way; false
  // when it is now held.
  bool setAside(const std::string& reason, std::optional<std::string> bytes);

  // Writes `text` as the whole file. False when nothing was written: the
  // write failed (logged), or a damaged file is still held.
  bool save(std::string_view text);

  // Tries again to set a held damaged file aside; true when none is held.
  bool release();

  // Removes the file (a finished game); a held damaged file stays. True
  // when no file is left in the place.
  bool remove();

  // A damaged file waits to be set aside; nothing is written over it.
  [[nodiscard]] bool held() const { return held_; }

 private:
  // Logs why it fails only when `report`.
  bool moveAside(bool report);
  [[nodiscard]] bool renameFile(const std::string& from, const std::string& to) const;
  [[nodiscard]] bool writeFile(const std::string& path, std::string_view data, std::string* why) const;

  std::string name_;
  Ops ops_;
  bool held_ = false;
  std::optional<std::string> heldBytes_;
  bool writeLogged_ = false;
};
