// The classic game through the real runner, headless: quick play with
// --start classic, a drag from the tray, the chain, and the dumped state.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/RunnerProcess.h"

namespace {

using testing_support::RunResult;

// `extra` goes last on the command line and has to bring `--start` itself, because only the
// consent option is fixed here. That lets StartNeedsAKnownScreen pass a screen that does not
// exist.
RunResult runClassic(const testing_support::ScratchDir& dir, const std::string& script, const std::string& extra) {
  return testing_support::runScript(TESSARY_RUNNER, dir, script, "--sdk consent=skip " + extra);
}

nlohmann::json readJson(const std::string& path) { return testing_support::readJsonFile(path); }

// The first node of the dumped scene graph with that class and name.
const nlohmann::json* findNode(const nlohmann::json& node, const std::string& cls, const std::string& name) {
  return testing_support::findDumpedNode(node, cls, name.c_str());
}

int countClass(const nlohmann::json& node, const std::string& cls) {
  return testing_support::countDumpedClass(node, cls);
}

// Left tray tile's centre, and where the finger ends so that the lifted tile
// stands over cell (2, 2), in the 540 x 960 window's design units.
constexpr const char* kDragLeftTileToMiddle = "drag 529.625 588 685.125 1261.04 0.5\n";

// The scratch directory holds no data.txt, so the board comes from a new deal and not from a
// resumed game.
TEST(ClassicRun, FreshStartDealsTheOpeningBoard) {
  testing_support::ScratchDir dir;
  // `/` binds tighter than `+`, so `dir / "start.json"` is already a full path string when the
  // script text is joined around it.
  const RunResult r = runClassic(dir, "wait 2.5\ndump " + dir / "start.json" + "\nquit\n",
                                 "--seed 3 --start classic --set jiaocheng=true");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto d = readJson(dir / "start.json");
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(countClass(d["scene"], "gameLayer"), 1);
  // One Floor for each cell of the board: a 5 x 5 grid of (i, j) without the 6 cells where i and j
  // differ by more than 2, so 25 - 6 = 19.
  EXPECT_EQ(countClass(d["scene"], "Floor"), 19);
  // With exceptions turned off, text that is not JSON gives a discarded value, which the is_array
  // check then reports.
  const auto board = nlohmann::json::parse(d["files"]["data.txt"].get<std::string>(), nullptr, false);
  ASSERT_TRUE(board.is_array());
  // The file opens with two tray records, ids 1000 and 1001, so 7 to 9 records mean 5 to 7 tiles
  // dealt on the board.
  EXPECT_GE(board.size(), 2u + 5u);
  EXPECT_LE(board.size(), 2u + 7u);
  EXPECT_EQ(board[0]["id"], 1000);
  EXPECT_EQ(board[1]["id"], 1001);
  EXPECT_EQ(d["settings"]["score"], 0);
  EXPECT_EQ(d["runtime"]["classicRunning"], true);
  EXPECT_EQ(d["runtime"]["gameMode"], 0);
}

TEST(ClassicRun, ADragMergesScoresAndIsSaved) {
  testing_support::ScratchDir dir;
  // The board has to be on disk before the runner starts. The left tray 2 will land between the 2s
  // on (2, 1) and (2, 3), while the 8 on (4, 4) takes no part.
  dir.put("data/data.txt",
          "[{\"id\":1000,\"i\":-1,\"j\":-1,\"number\":2,\"isTool\":0},"
          "{\"id\":1001,\"i\":-1,\"j\":-1,\"number\":2,\"isTool\":0},"
          "{\"id\":0,\"i\":2,\"j\":1,\"number\":2,\"isTool\":0},"
          "{\"id\":1,\"i\":2,\"j\":3,\"number\":2,\"isTool\":0},"
          "{\"id\":2,\"i\":4,\"j\":4,\"number\":8,\"isTool\":0}]");
  const RunResult r = runClassic(dir,
                                 std::string("wait 2.5\n") + kDragLeftTileToMiddle + "wait 2\n" + "shot " +
                                     dir / "after.png" + "\ndump " + dir / "after.json" + "\nquit\n",
                                 "--seed 9 --start classic --set jiaocheng=true --set score=10");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto d = readJson(dir / "after.json");
  ASSERT_FALSE(d.is_discarded());
  // The three 2s became one 3 on the middle cell.
  const auto board = nlohmann::json::parse(d["files"]["data.txt"].get<std::string>(), nullptr, false);
  ASSERT_TRUE(board.is_array());
  ASSERT_EQ(board.size(), 2u + 2u);
  // Ids are given anew at each save: the 8 was written with id 2 and comes back with id 0, since
  // the two 2s before it are gone.
  EXPECT_EQ(board[2], (nlohmann::json{{"id", 0}, {"i", 4}, {"j", 4}, {"number", 8}, {"isTool", 0}}));
  EXPECT_EQ(board[3], (nlohmann::json{{"id", 1}, {"i", 2}, {"j", 2}, {"number", 3}, {"isTool", 0}}));
  // 10 saved points plus 9 x 2 for the three 2s, counted up and stored.
  const nlohmann::json* score = findNode(d["scene"], "Text", "score");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ((*score)["text"], "28");
  EXPECT_EQ(d["settings"]["score"], 28);
  // No maxscore was set for this run, so the 28 points are a new best at once.
  EXPECT_EQ(d["settings"]["maxscore"], 28);
  EXPECT_EQ(d["settings"]["beforeMaxScore"], 0);
  EXPECT_EQ(d["runtime"]["classicLaunchBest"], 28);
  const nlohmann::json* game = findNode(d["scene"], "gameLayer", "");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ((*game)["game"]["score"], 28);
  // Three tiles stood on the board before the drop, and only two are left after the merge.
  EXPECT_EQ((*game)["game"]["snapshotTiles"], 3);
  bool put = false, merged = false;
  // Both sounds are looked for in the whole log, so neither their order nor other sounds in
  // between matter.
  for (const auto& s : d["sounds"]) {
    put |= s["path"] == "Ogg/audio_put.ogg";
    merged |= s["path"] == "Ogg/audio_add.ogg";
  }
  EXPECT_TRUE(put);
  EXPECT_TRUE(merged);
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(dir.get("after.png").substr(1, 3), "PNG");
}

// An unknown screen has to end the runner with code 2 and a message that names the option.
TEST(ClassicRun, StartNeedsAKnownScreen) {
  testing_support::ScratchDir dir;
  const RunResult r = runClassic(dir, "quit\n", "--start nowhere");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("--start"), std::string::npos) << r.output;
}

}  // namespace
