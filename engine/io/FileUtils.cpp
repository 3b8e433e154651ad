/*
 * Finds and reads resource files, and saves files under a writable folder so that a save cut short
 * leaves the old contents. Relative names take two routes: reading, listing and exists look
 * through the search paths and then the resource root, while writing, removing, renaming and
 * setting aside go through resolveForWrite to the writable folder. To read back a saved file, pass
 * its full path, unless that folder is also a search path. The writable folder is created when its
 * path is first asked for. System errors come back as results, and some are also logged.
 */
#include "io/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/SaveBoundary.h"

namespace eng {
namespace {

// Lets callers append a name directly. An empty path stays empty, since a slash alone would turn
// it into the root.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string executableDirectory() {
  std::string buf(4096, '\0');
  // readlink writes no terminating NUL; the count it returns sets the length below.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "./";
  buf.resize(static_cast<size_t>(n));
  return withSlash(directoryOf(buf));
}

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return withSlash(xdg) + "tessary/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return withSlash(home) + ".local/share/tessary/";
  // No home at all (a bare service account): keep the data beside the program.
  return executableDirectory() + "data/";
}

bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  // write may take fewer bytes than asked, so the rest is offered again. On failure errno is left
  // for the caller to read.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool fsyncRetry(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
  static FileUtils utils;
  return utils;
}

FileUtils::FileUtils() {
  const char* env = std::getenv("TESSARY_RESOURCES");
  if (env && env[0] != '\0') {
    resourceRoot_ = withSlash(env);
  } else {
    resourceRoot_ = executableDirectory() + "Resources/";
  }
}

std::string FileUtils::writablePath() const {
  if (writablePath_.empty()) writablePath_ = defaultWritablePath();
  // Asking for the path also creates the folder. The path is returned even when that fails, which
  // leaves the error to the write that follows.
  if (!writableCreated_) {
    writableCreated_ = makeDirectories(writablePath_);
    // Tried again on the next call, but reported once.
    if (!writableCreated_ && !writableFailureLogged_) {
      logf("FileUtils: cannot create writable directory %s", writablePath_.c_str());
      writableFailureLogged_ = true;
    }
  }
  return writablePath_;
}

void FileUtils::setWritablePath(std::string path) {
  // An empty path brings back the default at the next writablePath call. Both flags are reset so
  // that the new folder is created and a failure there is reported.
  writablePath_ = withSlash(std::move(path));
  writableCreated_ = false;
  writableFailureLogged_ = false;
}

void FileUtils::setResourceRoot(std::string path) {
  resourceRoot_ = withSlash(std::move(path));
}

std::string FileUtils::resourceRoot() const {
  return resourceRoot_;
}

void FileUtils::addSearchPath(std::string path) {
  if (path.empty()) return;
  // The slash is added before the comparison, so "hd" and "hd/" count as one; a repeat keeps its
  // first place.
  path = withSlash(std::move(path));
  if (std::find(searchPaths_.begin(), searchPaths_.end(), path) != searchPaths_.end()) return;
  searchPaths_.push_back(std::move(path));
}

std::vector<std::string> FileUtils::searchPaths() const {
  return searchPaths_;
}

void FileUtils::clearSearchPaths() {
  searchPaths_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  // No file name holds a NUL; the system would only see the part before it.
  if (name.empty() || name.find('\0') != std::string::npos) return {};
  if (isAbsolute(name)) return pathExists(name) ? name : std::string();
  // The first match wins. With root /r/ and search path hd/, a.png is tried as /r/hd/a.png and
  // then as /r/a.png.
  for (const std::string& sp : searchPaths_) {
    std::string candidate = (isAbsolute(sp) ? sp : resourceRoot_ + sp) + name;
    if (pathExists(candidate)) return candidate;
  }
  std::string candidate = resourceRoot_ + name;
  if (pathExists(candidate)) return candidate;
  return {};
}

FileUtils::ReadResult FileUtils::readFileChecked(const std::string& path, std::size_t maxBytes) const {
  ReadResult result;
  if (path.find('\0') != std::string::npos) {
    result.reason = "a name with a NUL byte";
    return result;
  }
  const std::string full = fullPathForFilename(path);
  if (full.empty()) {
    result.reason = "no such file";
    return result;
  }
  // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a
  // writer for ever. Nothing is read before the type is known.
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    result.reason = std::strerror(errno);
    return result;
  }
  struct stat st {};
  // The type and size come from the open descriptor, not the path, so they belong to the file that
  // is read even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    result.status = ReadStatus::Unreadable;
    result.reason = std::strerror(errno);
    ::close(fd);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.status = ReadStatus::NotRegular;
    result.reason = S_ISDIR(st.st_mode)    ? "a folder, not a file"
                    : S_ISFIFO(st.st_mode) ? "a named pipe, not a file"
                                           : "a device or socket, not a file";
    ::close(fd);
    return result;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    result.status = ReadStatus::TooLarge;
    result.reason = std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
    ::close(fd);
    return result;
  }
  // A regular file never blocks; the flag only mattered for the open.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  // Reads until the end of the file instead of relying on st_size, which may be out of date by
  // now.
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.status = ReadStatus::Unreadable;
      result.reason = std::strerror(errno);
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    // The file may grow while it is read; the limit still holds.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      result.status = ReadStatus::TooLarge;
      result.reason = "grew past the " + std::to_string(maxBytes) + " bytes allowed while read";
      ::close(fd);
      return result;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  result.status = ReadStatus::Ok;
  result.data = std::move(out);
  return result;
}

std::optional<std::string> FileUtils::readFile(const std::string& path) const {
  // An empty file gives an empty string; nullopt stands for any failure, whose reason is dropped.
  // Use readFileChecked to tell a missing file from an unreadable one.
  ReadResult r = readFileChecked(path, kDefaultReadLimit);
  if (!r.ok()) return std::nullopt;
  return std::move(r.data);
}

// Resolving a relative path also creates the writable folder, through writablePath.
std::string FileUtils::resolveForWrite(const std::string& path) const {
  if (path.empty()) return {};
  if (isAbsolute(path)) return path;
  return writablePath() + path;
}

// The data goes to a temporary file, is synced, and then takes the target's name by rename.
// Readers therefore find the old contents or the new, never a mixture, and a failure before the
// rename leaves the target untouched. When `why` is given, it receives the reason for a false
// result.
bool FileUtils::writeFileAtomic(const std::string& path, std::string_view data, std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (path.find('\0') != std::string::npos) return fail("a name with a NUL byte");
  const std::string target = resolveForWrite(path);
  if (target.empty() || target.back() == '/') return fail("not a file name");
  struct stat st {};
  // Never replace a directory (rename would fail anyway for a non-empty one,
  // and an empty one would silently vanish), nor a pipe or device that
  // someone else put there.
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail("the target is not a regular file");

  const std::string dir = directoryOf(target);
  const std::string temp = temporaryNameFor(target);
  saveBoundary("open temporary file");
  // O_TRUNC: a temporary file left by a kill is simply reused. O_NOFOLLOW:
  // a link planted in its place is not followed.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  // O_NONBLOCK makes the open fail at once when the name is a pipe nobody reads, where a plain
  // open would wait.
  if (fd < 0) {
    const std::string reason = std::strerror(errno);
    logf("FileUtils: cannot save %s: %s; the file keeps what it last held", target.c_str(), reason.c_str());
    return fail(reason);
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("the temporary file is not a regular file");
  }
  std::string reason;
  saveBoundary("write temporary file");
  bool ok = writeAll(fd, data);
  if (!ok) reason = std::strerror(errno);
  saveBoundary("sync temporary file");
  // The data must reach the disk before the rename: otherwise a power cut could leave the target's
  // name on a file with missing contents.
  if (ok && !fsyncRetry(fd)) {
    ok = false;
    reason = std::strerror(errno);
  }
  // Closed whatever happened before. A file system may report a failed write only here, and the
  // first error is the one kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok) {
    saveBoundary("rename temporary file");
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      ok = false;
      reason = std::strerror(errno);
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    // Said here, in the system's words, whatever the caller makes of it.
    logf("FileUtils: cannot save %s: %s; the file keeps what it last held", target.c_str(), reason.c_str());
    return fail(reason);
  }
  saveBoundary("sync folder");
  // Make the rename itself durable.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The target already holds the new data, so a folder that cannot be opened does not make the
  // save a failure.
  if (dfd >= 0) {
    fsyncRetry(dfd);
    ::close(dfd);
  }
  return true;
}

// Call it when no save is under way in the folder, as a temporary file in use looks the same as
// one left behind. Returns how many were removed.
int FileUtils::removeStaleTemporaries(const std::string& dir) {
  // "<name>.tmp", or "<name>.tmp-<pid>-<n>" from before temporary names
  // were fixed.
  auto isTemporary = [](const std::string& name) {
    const auto at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0) return false;
    std::string_view rest(name);
    rest.remove_prefix(at + 4);
    if (rest.empty()) return true;
    if (rest[0] != '-') return false;
    // For save.tmp-120-3 this leaves 120-3: one dash with digits on both sides. Names such as
    // a.tmp-120- or a.tmp-old do not match and are kept.
    rest.remove_prefix(1);
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
    for (size_t i = 0; i < rest.size(); ++i)
      if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
    return true;
  };
  const std::string base = withSlash(dir);
  int removed = 0;
  for (const std::string& name : listDirectory(base)) {
    if (!isTemporary(name)) continue;
    const std::string full = base + name;
    struct stat st {};
    // lstat looks at a link itself, so a link with such a name is removed and its target left
    // alone. Folders are passed over.
    if (::lstat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (::unlink(full.c_str()) == 0) {
      logf("FileUtils: removed %s, left by a save that was cut short", full.c_str());
      ++removed;
    } else {
      logf("FileUtils: cannot remove %s, left by a save that was cut short: %s", full.c_str(), std::strerror(errno));
    }
  }
  return removed;
}

std::string FileUtils::setAside(const std::string& path, const std::string& tag, std::string* why) {
  const std::string from = resolveForWrite(path);
  if (from.empty()) {
    if (why) *why = "not a file name";
    return {};
  }
  for (int n = 1; n < 10000; ++n) {
    std::string aside = from + "." + tag + "-" + std::to_string(n);
    struct stat st {};
    // With tag bad, save.json moves to save.json.bad-1, or to save.json.bad-2 if that is taken.
    // The test matters because rename would replace an existing file; lstat also counts a link
    // that leads nowhere as taken.
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (::rename(from.c_str(), aside.c_str()) != 0) {
      if (why) *why = std::strerror(errno);
      return {};
    }
    return aside;
  }
  if (why) *why = "no free name to move it to";
  return {};
}

bool FileUtils::removeFile(const std::string& path) {
  if (path.find('\0') != std::string::npos) return false;
  const std::string target = resolveForWrite(path);
  if (target.empty()) return false;
  saveBoundary("remove file");
  return ::unlink(target.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
  const std::string a = resolveForWrite(from);
  const std::string b = resolveForWrite(to);
  if (a.empty() || b.empty()) return false;
  return ::rename(a.c_str(), b.c_str()) == 0;
}

bool FileUtils::exists(const std::string& path) const {
  return !fullPathForFilename(path).empty();
}

std::vector<std::string> FileUtils::listDirectory(const std::string& dir) const {
  std::vector<std::string> names;
  std::string full = fullPathForFilename(dir);
  if (full.empty()) return names;
  DIR* d = ::opendir(full.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  // readdir gives no fixed order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Works on the text alone and never looks at the disk, so links are not resolved: a/./b/../c
// becomes a/c even if b is a link. An empty path becomes ".".
std::string FileUtils::normalizePath(std::string_view path) {
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string_view::npos) next = path.size();
    const std::string_view part = path.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." cancels the part before it, but not another "..": ../../x stays as it is, while
      // /../x becomes /x.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (absolute) continue;  // "/.." is "/"
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  if (out.empty()) out = ".";
  return out;
}

bool FileUtils::makeDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string current;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    // Grows by one part at a time: /a/b gives an empty string, which is skipped, then /a, then
    // /a/b.
    current = path.substr(0, next);
    // EEXIST passes even for a plain file; the mkdir of the next part or the final stat then
    // fails.
    if (!current.empty() && ::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) {
      // An existing parent we may not write to is fine; anything else is not.
      struct stat st {};
      if (::stat(current.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    pos = next + 1;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace eng
