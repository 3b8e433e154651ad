// A board file and its score saved as one pair: whatever moment a save stops
// at, the next start gets a board with the score saved with it.
#include <filesystem>
#include <optional>
#include <string>

#include "board/SavedGame.h"
#include "common/EngineFixture.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"

namespace {

constexpr eng::IntKey kScore{"score"};
constexpr eng::IntKey kDigest{"score_boardDigest"};
constexpr eng::IntKey kPreviousScore{"score_previous"};
constexpr eng::IntKey kPreviousDigest{"score_previousBoardDigest"};
const SavedGame::Keys kKeys{kScore, kDigest, kPreviousScore, kPreviousDigest};

class SavedGameFixture : public testkit::EngineFixture {
 protected:
  SavedGameFixture()
      : EngineFixture({.audio = false, .director = false, .scene = false, .bridge = false, .clock = false}) {}

  // Board writes that fail while told to (the process dying before the
  // rename looks the same on disk), counted.
  BoardFile::Ops ops() {
    BoardFile::Ops o;
    o.write = [this](const std::string& path, std::string_view data, std::string* why) {
      ++writes_;
      if (writeFails_) {
        if (why) *why = "told to fail";
        return false;
      }
      return eng::FileUtils::instance().writeFileAtomic(path, data, why);
    };
    return o;
  }

  // What the next start finds: the store opened again from its file (only
  // what was committed survives) and a new saved game.
  SavedGame::Loaded restart() {
    const std::string path = store().path();
    store().close();
    EXPECT_TRUE(store().open(path));
    SavedGame game("data.txt", kKeys);
    return game.load(1 << 16);
  }

  bool writeFails_ = false;
  int writes_ = 0;
};

TEST_F(SavedGameFixture, DigestIsThirtyTwoBitFnv1a) {
  // Reference values of 32-bit FNV-1a.
  EXPECT_EQ(SavedGame::digestOf("a"), static_cast<int>(0xe40c292cu));
  EXPECT_EQ(SavedGame::digestOf("foobar"), static_cast<int>(0xbf9cf968u));
  EXPECT_NE(SavedGame::digestOf("[1]"), SavedGame::digestOf("[2]"));
}

TEST_F(SavedGameFixture, ARestartGetsTheBoardWithItsOwnScoreWhereverASaveStopped) {
  struct Case {
    const char* name;
    bool fileWriteFails;  // the save stops after the store has the new pair
    const char* board;    // expected at the restart
    int score;
    SavedGame::Match match;
  };
  const Case cases[] = {
      {"the save completes", false, "[\"new\"]", 250, SavedGame::Match::Current},
      {"stopped before the board file is in place", true, "[\"old\"]", 100, SavedGame::Match::Previous},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ / "data.txt");
    {
      SavedGame game("data.txt", kKeys, ops());
      writeFails_ = false;
      ASSERT_TRUE(game.commit("[\"old\"]", 100));
      writeFails_ = c.fileWriteFails;
      EXPECT_EQ(game.commit("[\"new\"]", 250), !c.fileWriteFails);
      // Its last try on the way out fails the same way.
    }
    writeFails_ = false;
    const SavedGame::Loaded found = restart();
    EXPECT_EQ(found.contents.text, std::optional<std::string>(c.board));
    EXPECT_EQ(found.score, c.score);
    EXPECT_EQ(found.match, c.match);
    // The store says so too from now on.
    EXPECT_EQ(store().getInt(kScore), c.score);
  }
}

TEST_F(SavedGameFixture, ACommitThatFailsLeavesTheBoardOnDiskWithItsScoreUntilARetryLands) {
  SavedGame game("data.txt", kKeys, ops());
  ASSERT_TRUE(game.commit("[1]", 10));
  writeFails_ = true;
  // Two moves whose boards cannot be written: the pair before them still
  // names the board on disk, not the first failed one.
  EXPECT_FALSE(game.commit("[2]", 20));
  EXPECT_FALSE(game.commit("[3]", 30));
  EXPECT_TRUE(game.pending());
  EXPECT_EQ(dir_.get("data.txt"), "[1]");
  EXPECT_EQ(store().getInt(kPreviousScore), 10);
  EXPECT_EQ(store().getInt(kPreviousDigest), SavedGame::digestOf("[1]"));
  {
    SavedGame other("data.txt", kKeys);
    const SavedGame::Loaded found = other.load(1 << 16);
    EXPECT_EQ(found.score, 10);
  }
  writeFails_ = false;
  EXPECT_TRUE(game.retry());
  EXPECT_FALSE(game.pending());
  EXPECT_EQ(dir_.get("data.txt"), "[3]");
  const SavedGame::Loaded found = restart();
  EXPECT_EQ(found.score, 30);
  EXPECT_EQ(found.match, SavedGame::Match::Current);
}

TEST_F(SavedGameFixture, TheSamePairIsWrittenOnce) {
  SavedGame game("data.txt", kKeys, ops());
  ASSERT_TRUE(game.commit("[1]", 10));
  ASSERT_TRUE(game.commit("[1]", 10));
  EXPECT_EQ(writes_, 1);
  ASSERT_TRUE(game.commit("[1]", 11));
  EXPECT_EQ(writes_, 2);
}

TEST_F(SavedGameFixture, NoBoardFileMeansScoreZero) {
  struct Case {
    const char* name;
    bool cleared;  // clear() ran to its end; else the file went and the store did not follow
  };
  for (const Case& c : {Case{"a finished game", true}, Case{"stopped between the file and the store", false}}) {
    SCOPED_TRACE(c.name);
    {
      SavedGame game("data.txt", kKeys);
      ASSERT_TRUE(game.commit("[1]", 1398));
      if (c.cleared) {
        game.clear();
      } else {
        std::filesystem::remove(dir_ / "data.txt");
      }
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data.txt"));
    const SavedGame::Loaded found = restart();
    EXPECT_FALSE(found.contents.text.has_value());
    EXPECT_EQ(found.score, 0);
    if (c.cleared) {
      EXPECT_EQ(store().getInt(kScore), 0);
    }
  }
}

TEST_F(SavedGameFixture, ABoardNoCommitWroteGoesOnWithTheStoredScore) {
  struct Case {
    const char* name;
    bool digests;  // the store holds digests (of another board)
    SavedGame::Match match;
    bool logged;
  };
  const Case cases[] = {
      {"a store from before the digests", false, SavedGame::Match::NoDigest, false},
      {"a board file put there by hand", true, SavedGame::Match::Unmatched, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const eng::IntKey key : {kDigest, kPreviousScore, kPreviousDigest}) store().remove(key);
    store().setInt(kScore, 640);
    if (c.digests) {
      store().setInts({{kDigest, SavedGame::digestOf("[\"other\"]")},
                       {kPreviousDigest, SavedGame::digestOf("[\"older\"]")},
                       {kPreviousScore, 5}});
    }
    dir_.put("data.txt", "[\"mine\"]");
    log_.clear();
    const SavedGame::Loaded found = restart();
    EXPECT_EQ(found.score, 640);
    EXPECT_EQ(found.match, c.match);
    EXPECT_EQ(logged("not the one the score was saved with"), c.logged);
  }
}

TEST_F(SavedGameFixture, ASetAsideBoardLeavesNoPairBehind) {
  SavedGame game("data.txt", kKeys, ops());
  ASSERT_TRUE(game.commit("[1]", 10));
  dir_.put("data.txt", "damaged");
  (void)game.load(1 << 16);
  ASSERT_TRUE(game.setAside("damaged for the test", std::string("damaged")));
  ASSERT_TRUE(game.commit("[2]", 0));
  // The pair before the new game's first save is "no board".
  EXPECT_EQ(store().getInt(kPreviousDigest), SavedGame::kNoBoard);
  EXPECT_EQ(store().getInt(kPreviousScore), 0);
}

}  // namespace
