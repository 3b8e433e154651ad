// The saved board's file: whole atomic saves, and a damaged file that is
// never written over, however setting it aside goes.
#include <filesystem>
#include <string>

#include "board/BoardFile.h"
#include "common/EngineFixture.h"
#include "io/FileUtils.h"

namespace {

class BoardFileFixture : public testkit::EngineFixture {
 protected:
  BoardFileFixture()
      : EngineFixture({.store = false, .audio = false, .director = false, .scene = false, .bridge = false}) {}

  // File operations that fail while told to.
  BoardFile::Ops ops() {
    BoardFile::Ops o;
    o.rename = [this](const std::string& from, const std::string& to) {
      return !renameFails_ && eng::FileUtils::instance().renameFile(from, to);
    };
    o.write = [this](const std::string& path, std::string_view data, std::string* why) {
      if (path.find(".damaged") != std::string::npos && copyFails_) {
        if (why) *why = "told to fail";
        return false;
      }
      return eng::FileUtils::instance().writeFileAtomic(path, data, why);
    };
    return o;
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  bool renameFails_ = false;
  bool copyFails_ = false;
};

TEST_F(BoardFileFixture, SavesWholeAndReadsBack) {
  BoardFile file("data.txt");
  EXPECT_FALSE(file.read(1024).text.has_value());
  ASSERT_TRUE(file.save("[1]"));
  ASSERT_TRUE(file.save("[2]"));
  EXPECT_EQ(file.read(1024).text, std::optional<std::string>("[2]"));
  // Above the limit it is not read at all, and named for what it is.
  const BoardFile::Contents large = file.read(2);
  EXPECT_FALSE(large.text.has_value());
  EXPECT_FALSE(large.unusable.empty());
  EXPECT_EQ(dir_.get("data.txt"), "[2]");
  file.remove();
  EXPECT_FALSE(exists("data.txt"));
}

TEST_F(BoardFileFixture, ADamagedFileIsKeptHoweverSettingItAsideGoes) {
  struct Case {
    const char* name;
    bool renameFails, copyFails;
    bool bytesRead;      // its content could be read (not a pipe or a huge file)
    bool kept;           // its bytes are under the aside name
    bool originalStays;  // the damaged file is still in its place
  };
  const Case cases[] = {
      {"renamed", false, false, true, true, false},
      {"copied when it cannot be renamed", true, false, true, true, true},
      {"held when neither works", true, true, true, false, true},
      {"held when unread and not renamed", true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ / "data.txt.damaged");
    dir_.put("data.txt", "garbage");
    renameFails_ = c.renameFails;
    copyFails_ = c.copyFails;
    BoardFile file("data.txt", ops());
    EXPECT_EQ(file.setAside("not valid JSON", c.bytesRead ? std::optional<std::string>("garbage") : std::nullopt),
              c.kept);
    EXPECT_EQ(file.held(), !c.kept);
    EXPECT_EQ(exists("data.txt.damaged"), c.kept);
    if (c.kept) {
      EXPECT_EQ(dir_.get("data.txt.damaged"), "garbage");
    }
    EXPECT_EQ(exists("data.txt"), c.originalStays);
    EXPECT_TRUE(logged("not valid JSON"));

    // The new game's save goes through unless the damaged file is held.
    EXPECT_EQ(file.save("[new]"), c.kept);
    EXPECT_EQ(dir_.get("data.txt"), c.kept ? "[new]" : "garbage");
    file.remove();
    EXPECT_EQ(exists("data.txt"), !c.kept);
  }
}

TEST_F(BoardFileFixture, AHeldFileIsSetAsideByTheFirstSaveThatCan) {
  dir_.put("data.txt", "garbage");
  renameFails_ = true;
  copyFails_ = true;
  BoardFile file("data.txt", ops());
  ASSERT_FALSE(file.setAside("bad", "garbage"));
  EXPECT_TRUE(logged("not saved"));
  log_.clear();
  for (int retry = 0; retry < 3; ++retry) EXPECT_FALSE(file.save("[new]"));
  // The retries do not repeat the reason.
  EXPECT_FALSE(logged("neither moved nor copied"));
  EXPECT_EQ(dir_.get("data.txt"), "garbage");

  copyFails_ = false;
  EXPECT_TRUE(file.save("[new]"));
  EXPECT_FALSE(file.held());
  EXPECT_EQ(dir_.get("data.txt.damaged"), "garbage");
  EXPECT_EQ(dir_.get("data.txt"), "[new]");
  EXPECT_TRUE(logged("saved again"));
}

TEST_F(BoardFileFixture, EveryDamagedFileGetsANameOfItsOwnUntilNoneIsLeft) {
  BoardFile file("data.txt");
  dir_.put("data.txt.damaged", "first");
  dir_.put("data.txt", "second");
  ASSERT_TRUE(file.setAside("bad", "second"));
  EXPECT_EQ(dir_.get("data.txt.damaged"), "first");
  EXPECT_EQ(dir_.get("data.txt.damaged.1"), "second");

  // With every name taken nothing is replaced: the file is held.
  for (int n = 2; n < BoardFile::kAsideNames; ++n) dir_.put("data.txt.damaged." + std::to_string(n), "older");
  dir_.put("data.txt", "third");
  EXPECT_FALSE(file.setAside("bad", "third"));
  EXPECT_TRUE(file.held());
  EXPECT_EQ(dir_.get("data.txt"), "third");
  EXPECT_EQ(dir_.get("data.txt.damaged.99"), "older");
  EXPECT_TRUE(logged("no free name"));
}

TEST_F(BoardFileFixture, AFailedSaveIsLoggedOnceUntilASaveWorksAgain) {
  BoardFile::Ops failing;
  bool fail = true;
  failing.write = [&fail](const std::string& path, std::string_view data, std::string* why) {
    if (fail) {
      if (why) *why = "No space left on device";
      return false;
    }
    return eng::FileUtils::instance().writeFileAtomic(path, data, why);
  };
  BoardFile file("data.txt", failing);
  EXPECT_FALSE(file.save("[1]"));
  EXPECT_FALSE(file.save("[2]"));
  int lines = 0;
  for (const auto& l : log_) lines += l.find("No space left") != std::string::npos;
  EXPECT_EQ(lines, 1);
  fail = false;
  EXPECT_TRUE(file.save("[3]"));
  EXPECT_TRUE(logged("saved again"));
  EXPECT_EQ(dir_.get("data.txt"), "[3]");
}

}  // namespace
