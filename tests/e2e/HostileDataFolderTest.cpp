// A data folder an attacker or a broken disk could leave behind: pipes and
// huge files in the places of the game's files, pictures that cannot be
// written. The start never hangs, nothing is read whole that should not be,
// and failures say so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "common/RunnerProcess.h"

namespace {

using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::shellQuote;

// A bounded run: a start that hangs fails here instead of blocking the suite.
RunResult runBounded(const ScratchDir& dir, const std::string& script) {
  dir.put("script.txt", script);
  return testing_support::runCommand("timeout -s KILL 120 " + std::string(TESSARY_RUNNER) +
                                     " --headless --start classic --seed 3 --clock '2026-12-23 10:00:00' --data-dir " +
                                     shellQuote(dir / "data") + " --script " + shellQuote(dir / "script.txt"));
}

bool anyStartsWith(const std::string& folder, const std::string& prefix) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

// Every file the game reads from its folder, replaced by a named pipe or a
// gigabyte (sparse: nothing on the disk) file: the start goes on, the
// classic game takes a move, and the thing in the way is moved aside.
TEST(HostileDataFolder, PipesAndHugeFilesNeverHangTheStart) {
  struct Case {
    const char* file;
    bool pipe;            // else a 1 GiB sparse file
    const char* asidePrefix;  // what it is moved to
  } const cases[] = {
      {"data.txt", true, "data.txt.damaged"},
      {"data.txt", false, "data.txt.damaged"},
      {"settings.sqlite", true, "settings.sqlite.damaged-"},
      {"settings.sqlite", false, "settings.sqlite.damaged-"},
      {"desktop_sdk.json", true, "desktop_sdk.json.damaged-"},
      {"desktop_sdk.json", false, "desktop_sdk.json.damaged-"},
      {"quillon", true, "quillon.damaged-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.pipe ? " as a named pipe" : " as a huge file"));
    ScratchDir dir;
    std::filesystem::create_directories(dir / "data");
    const std::string path = dir / ("data/" + std::string(c.file));
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else {
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
      ::close(fd);
    }
    const RunResult r = runBounded(dir, "wait 2\ndrag 430 330 560 1200 0.3\nwait 2\ndump " + dir / "d.json" + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(anyStartsWith(dir / "data", c.asidePrefix)) << r.output;
    const nlohmann::json dump = testing_support::readJsonFile(dir / "d.json");
    ASSERT_FALSE(dump.is_discarded());
    // The game went on with a fresh file in the old one's place.
    EXPECT_TRUE(dump["files"].contains("data.txt")) << r.output;
    EXPECT_TRUE(dump["files"]["data.txt"].is_string());
  }
}

// A dump names a pipe for what it is and a large file by its size, reading
// neither.
TEST(HostileDataFolder, DumpReadsOnlySmallRegularFiles) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "data");
  ASSERT_EQ(::mkfifo((dir / "data/listen").c_str(), 0644), 0);
  int fd = ::open((dir / "data/big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(3) << 30), 0);
  ::close(fd);
  dir.put("data/note.txt", "hello");
  const RunResult r = runBounded(dir, "wait 0.2\ndump " + dir / "d.json" + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json files = testing_support::readJsonFile(dir / "d.json")["files"];
  EXPECT_EQ(files["note.txt"], "hello");
  EXPECT_EQ(files["big.bin"]["bytes"], 3LL << 30);
  EXPECT_TRUE(files["listen"].contains("special"));
}

// A picture that cannot be written stops the run with its line and exit 1,
// leaving no empty file.
TEST(HostileDataFolder, ShotThatCannotBeWrittenFailsNamingTheLine) {
  ScratchDir dir;
  for (const std::string& target : {std::string("/dev/full"), dir / "no/such/folder/shot.png"}) {
    SCOPED_TRACE(target);
    const RunResult r = runBounded(dir, "wait 0.1\nshot " + target + "\nwait 0.1\n");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

}  // namespace
