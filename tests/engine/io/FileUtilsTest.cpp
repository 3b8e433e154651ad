#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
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

}  // namespace
