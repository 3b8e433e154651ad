#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/ScratchDir.h"
#include "io/FileUtils.h"

namespace {

using eng::FileUtils;
using testing_support::ScratchDir;

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = files().resourceRoot();
    files().clearSearchPaths();
    files().setResourceRoot(res_.path());
    files().setWritablePath(data_.path());
  }
  void TearDown() override {
    files().clearSearchPaths();
    files().setResourceRoot(savedRoot_);
  }
  static FileUtils& files() { return FileUtils::instance(); }

  ScratchDir res_;
  ScratchDir data_;
  std::string savedRoot_;
};

TEST_F(FileUtilsTest, FullPathFollowsSearchPathOrderThenRoot) {
  ScratchDir outside;
  res_.put("temp/a.png", "temp-a");
  res_.put("spine/a.png", "spine-a");
  res_.put("spine/b.png", "spine-b");
  res_.put("c.png", "root-c");
  res_.put("temp/c.png", "temp-c");
  res_.put("UI/sub/d.png", "ui-d");
  outside.put("e.png", "outside-e");
  files().addSearchPath("temp");
  files().addSearchPath("spine/");
  files().addSearchPath(outside.path());  // absolute search path, taken as is
  files().addSearchPath("UI");
  files().addSearchPath("temp");  // already present: ignored

  EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{"temp/", "spine/", outside.path(), "UI/"}));

  struct Case {
    const char* name;
    std::string expected;  // empty: not found
  } cases[] = {
      {"a.png", res_ / "temp/a.png"},        // first search path wins
      {"b.png", res_ / "spine/b.png"},       // second search path
      {"c.png", res_ / "temp/c.png"},        // search paths come before the root
      {"e.png", outside / "e.png"},          // absolute search path
      {"sub/d.png", res_ / "UI/sub/d.png"},  // a name with folders
      {"temp/a.png", res_ / "temp/a.png"},   // under the root itself
      {"missing.png", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files().fullPathForFilename(c.name), c.expected) << c.name;
  }
  // An absolute name is returned as is when it exists, else not at all.
  EXPECT_EQ(files().fullPathForFilename(outside / "e.png"), outside / "e.png");
  EXPECT_EQ(files().fullPathForFilename(outside / "nope.png"), "");
}

TEST_F(FileUtilsTest, ReadFileIsBinarySafeAndResolvesNames) {
  std::string bytes("a\0b\xff\r\n", 6);
  res_.put("UI/bin.dat", bytes);
  files().addSearchPath("UI");
  auto read = files().readFile("bin.dat");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, bytes);
  EXPECT_EQ(files().readFile(res_ / "UI/bin.dat"), bytes);
  EXPECT_FALSE(files().readFile("absent.dat").has_value());
  // A directory is not a file.
  EXPECT_FALSE(files().readFile(res_ / "UI").has_value());
}

TEST_F(FileUtilsTest, AtomicWriteCreatesAndReplacesLeavingNoTempFile) {
  const std::string target = data_ / "data.txt";
  ASSERT_TRUE(files().writeFileAtomic(target, "first"));
  ASSERT_TRUE(files().writeFileAtomic(target, std::string("sec\0ond", 7)));
  EXPECT_EQ(data_.get("data.txt"), std::string("sec\0ond", 7));
  // A relative path is written inside the writable directory.
  ASSERT_TRUE(files().writeFileAtomic("single.txt", ""));
  EXPECT_TRUE(std::filesystem::exists(data_ / "single.txt"));
  EXPECT_EQ(files().listDirectory(data_.path()), (std::vector<std::string>{"data.txt", "single.txt"}));
}

TEST_F(FileUtilsTest, AtomicWriteFailuresLeaveNothingBehind) {
  std::filesystem::create_directories(data_ / "adir");
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"target is a directory", data_ / "adir"},
      {"parent directory missing", data_ / "no/such/dir/file.txt"},
      {"path ends with a separator", data_ / "file/"},
      {"empty path", ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(files().writeFileAtomic(c.path, "x")) << c.what;
  }
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "adir"));
  EXPECT_EQ(files().listDirectory(data_.path()), std::vector<std::string>{"adir"});
}

// A write that fails half-way (here: the file-size limit is hit) must keep the
// old content and remove its temporary file. Runs in a child so the limit
// does not touch the test process.
TEST_F(FileUtilsTest, AtomicWriteFailingMidWayKeepsTheOldFile) {
  const std::string target = data_ / "data.txt";
  ASSERT_TRUE(files().writeFileAtomic(target, "old content"));
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = FileUtils::instance().writeFileAtomic(target, std::string(4096, 'n'));
    ::_exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write reported success";
  EXPECT_EQ(data_.get("data.txt"), "old content");
  EXPECT_EQ(files().listDirectory(data_.path()), std::vector<std::string>{"data.txt"});
}

TEST_F(FileUtilsTest, UnicodePaths) {
  const std::string dir = data_ / "données/存档 ✓";
  ASSERT_TRUE(FileUtils::makeDirectories(dir));
  const std::string target = dir + "/棋盘.txt";
  ASSERT_TRUE(files().writeFileAtomic(target, "ünï"));
  EXPECT_EQ(files().readFile(target), "ünï");
  EXPECT_TRUE(files().exists(target));
  EXPECT_EQ(files().listDirectory(dir), std::vector<std::string>{"棋盘.txt"});
  res_.put("Ogg/звук.ogg", "ogg");
  EXPECT_EQ(files().fullPathForFilename("Ogg/звук.ogg"), res_ / "Ogg/звук.ogg");
  EXPECT_TRUE(files().removeFile(target));
  EXPECT_FALSE(files().exists(target));
}

TEST_F(FileUtilsTest, RemoveRenameExistsList) {
  ASSERT_TRUE(files().writeFileAtomic("a.txt", "A"));
  EXPECT_TRUE(files().exists(data_ / "a.txt"));
  EXPECT_TRUE(files().renameFile("a.txt", "b.txt"));
  EXPECT_EQ(data_.get("b.txt"), "A");
  EXPECT_FALSE(files().exists(data_ / "a.txt"));
  EXPECT_FALSE(files().renameFile("a.txt", "c.txt"));
  EXPECT_TRUE(files().removeFile("b.txt"));
  EXPECT_FALSE(files().removeFile("b.txt"));  // already gone
  EXPECT_TRUE(files().listDirectory(data_.path()).empty());
  EXPECT_TRUE(files().listDirectory(data_ / "missing").empty());
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsTheUsersDataDirectory) {
  ScratchDir home;
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  const std::string xdgAbs = home / "xdg";
  struct Case {
    const char* xdg;  // null: unset
    std::string expected;
  } cases[] = {
      {nullptr, home / ".local/share/tessary/"},
      {"", home / ".local/share/tessary/"},
      {"relative/dir", home / ".local/share/tessary/"},  // only absolute XDG paths count
      {xdgAbs.c_str(), home / "xdg/tessary/"},
  };
  for (const Case& c : cases) {
    ::setenv("HOME", home.path().c_str(), 1);
    if (c.xdg)
      ::setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    files().setWritablePath("");
    EXPECT_EQ(files().writablePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "created on demand";
  }
  if (oldXdg)
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  files().setWritablePath(data_.path());
  // An override gets its separator.
  files().setWritablePath(data_ / "sub");
  EXPECT_EQ(files().writablePath(), data_ / "sub/");
}


// Files that are no files, or far too large, are refused before a byte is
// read: a named pipe would block the open for ever, a huge file would fill
// memory.
TEST_F(FileUtilsTest, CheckedReadRefusesSpecialAndOversizedFilesWithoutReading) {
  ASSERT_EQ(::mkfifo((data_ / "pipe").c_str(), 0644), 0);
  std::filesystem::create_directories(data_ / "folder");
  data_.put("small.txt", "12345");
  data_.put("large.txt", std::string(5000, 'x'));
  // Sparse: a gigabyte by its size, nothing on the disk.
  {
    int fd = ::open((data_ / "huge.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
  }
  using Status = FileUtils::ReadStatus;
  struct Case {
    const char* name;
    std::size_t limit;
    Status status;
  } const cases[] = {
      {"small.txt", 5, Status::Ok},          // exactly at the limit
      {"small.txt", 4, Status::TooLarge},
      {"large.txt", 4096, Status::TooLarge},
      {"huge.txt", FileUtils::kDefaultReadLimit, Status::TooLarge},
      {"pipe", 1 << 20, Status::NotRegular},
      {"folder", 1 << 20, Status::NotRegular},
      {"missing.txt", 1 << 20, Status::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileUtils::ReadResult r = files().readFileChecked(data_ / c.name, c.limit);
    EXPECT_EQ(r.status, c.status);
    if (r.ok()) {
      EXPECT_EQ(r.data, "12345");
    } else {
      EXPECT_TRUE(r.data.empty());
      EXPECT_FALSE(r.reason.empty());
    }
  }
  // The plain read goes the same way: no hang on the pipe, nothing for the
  // gigabyte.
  EXPECT_FALSE(files().readFile(data_ / "pipe").has_value());
  EXPECT_FALSE(files().readFile(data_ / "huge.txt").has_value());
  // Writing never replaces the pipe (a writer would block on it, or it is
  // someone else's), and leaves nothing behind.
  std::string why;
  EXPECT_FALSE(files().writeFileAtomic(data_ / "pipe", "x", &why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  EXPECT_FALSE(std::filesystem::exists(data_ / "pipe.tmp"));
}

TEST_F(FileUtilsTest, NamesWithANulByteAreRefused) {
  res_.put("combo.png", "picture");
  data_.put("data.txt", "board");
  const std::string withNul = std::string("combo.png\0trailing", 18);
  EXPECT_EQ(files().fullPathForFilename(withNul), "");
  EXPECT_FALSE(files().readFile(withNul).has_value());
  const std::string target = std::string("data.txt\0.other", 15);
  EXPECT_FALSE(files().writeFileAtomic(target, "new"));
  EXPECT_FALSE(files().removeFile(target));
  EXPECT_EQ(data_.get("data.txt"), "board");
}

// One fixed temporary name per file: a kill mid-save leaves at most one,
// the next save reuses it, and a start clears what is left.
TEST_F(FileUtilsTest, TemporaryFilesDoNotPileUp) {
  data_.put("data.txt.tmp", "half a board");
  ASSERT_TRUE(files().writeFileAtomic("data.txt", "board"));
  EXPECT_EQ(files().listDirectory(data_.path()), std::vector<std::string>{"data.txt"});

  const std::vector<std::string> stale = {"data.txt.tmp", "quillon.tmp-4242-0", "settings.json.tmp-1-17"};
  const std::vector<std::string> kept = {"data.txt", "notes.tmpx", "a.tmp-x-1", "b.tmp-12-", "c.tmp-12", ".tmp",
                                         "settings.sqlite-wal"};
  for (const auto& name : stale) data_.put(name, "left by a kill");
  for (const auto& name : kept) data_.put(name, "keep me");
  std::filesystem::create_directories(data_ / "folder.tmp");
  EXPECT_EQ(files().removeStaleTemporaries(data_.path()), static_cast<int>(stale.size()));
  std::vector<std::string> expected = kept;
  expected.push_back("folder.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files().listDirectory(data_.path()), expected);
}

// A failed write says why in the system's words, keeps the old file and
// leaves no temporary file. The file-size limit stands in for a full disk;
// it runs in a child so the limit does not touch the test process.
TEST_F(FileUtilsTest, FailedWritesReportTheRealReason) {
  ASSERT_TRUE(files().writeFileAtomic("data.txt", "old"));
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string why;
    const bool ok = FileUtils::instance().writeFileAtomic("data.txt", std::string(4096, 'n'), &why);
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], why.data(), why.size());
    ::_exit(ok ? 1 : 0);
  }
  ::close(pipeFds[1]);
  std::string reason;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) reason.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(reason, std::strerror(EFBIG));
  EXPECT_EQ(data_.get("data.txt"), "old");
  EXPECT_EQ(files().listDirectory(data_.path()), std::vector<std::string>{"data.txt"});

  std::string why;
  EXPECT_FALSE(files().writeFileAtomic(data_ / "gone/data.txt", "x", &why));
  EXPECT_EQ(why, std::strerror(ENOENT));
}

TEST_F(FileUtilsTest, NormalizedPathsSpellOnePathOneWay) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"combo/combo.png", "combo/combo.png"},   {"./combo/combo.png", "combo/combo.png"},
      {"combo//combo.png", "combo/combo.png"},  {"combo/x/../combo.png", "combo/combo.png"},
      {"/a/./b//c/", "/a/b/c"},                 {"/../a", "/a"},
      {"../a/b", "../a/b"},                     {"a/../../b", "../b"},
      {".", "."},                               {"a/..", "."},
      {"", "."},                                {"//", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileUtils::normalizePath(c.in), c.out) << c.in;
}

TEST_F(FileUtilsTest, SetAsideKeepsEveryEarlierCopy) {
  for (int n = 1; n <= 3; ++n) {
    data_.put("data.txt", "copy " + std::to_string(n));
    EXPECT_EQ(files().setAside("data.txt", "damaged"), data_ / ("data.txt.damaged-" + std::to_string(n)));
  }
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(data_.get("data.txt.damaged-" + std::to_string(n)), "copy " + std::to_string(n));
  std::string why;
  EXPECT_EQ(files().setAside("data.txt", "damaged", &why), "");
  EXPECT_EQ(why, std::strerror(ENOENT));
}

}  // namespace
