#include "io/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"

namespace eng {
namespace {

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
  if (name.empty()) return {};
  if (isAbsolute(name)) return pathExists(name) ? name : std::string();
  for (const std::string& sp : searchPaths_) {
    std::string candidate = (isAbsolute(sp) ? sp : resourceRoot_ + sp) + name;
    if (pathExists(candidate)) return candidate;
  }
  std::string candidate = resourceRoot_ + name;
  if (pathExists(candidate)) return candidate;
  return {};
}

std::optional<std::string> FileUtils::readFile(const std::string& path) const {
  std::string full = fullPathForFilename(path);
  if (full.empty()) return std::nullopt;
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string FileUtils::resolveForWrite(const std::string& path) const {
  if (path.empty()) return {};
  if (isAbsolute(path)) return path;
  return writablePath() + path;
}

bool FileUtils::writeFileAtomic(const std::string& path, std::string_view data) {
  const std::string target = resolveForWrite(path);
  if (target.empty() || target.back() == '/') return false;
  struct stat st {};
  // Never replace a directory (rename would fail anyway for a non-empty one,
  // and an empty one would silently vanish).
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;

  static std::atomic<unsigned> counter{0};
  const std::string dir = directoryOf(target);
  const std::string temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, data) && fsyncRetry(fd);
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsyncRetry(dfd);
    ::close(dfd);
  }
  return true;
}

bool FileUtils::removeFile(const std::string& path) {
  const std::string target = resolveForWrite(path);
  return !target.empty() && ::unlink(target.c_str()) == 0;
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
  std::sort(names.begin(), names.end());
  return names;
}

bool FileUtils::makeDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string current;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    current = path.substr(0, next);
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
