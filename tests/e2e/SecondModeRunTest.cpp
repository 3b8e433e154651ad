// The second mode through the real runner, headless: home to a second-mode
// board once the mode is unlocked, and a merge, a deletion and an undo read
// back from the dumps (texts, keys, the game's fields and "single.txt").
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "common/RunnerProcess.h"

namespace {

using nlohmann::json;
using testing_support::RunResult;

// A player past the tutorial who has had today's daily reward, with no
// consent notice and no interstitials in the way.
constexpr const char* kOptions =
    "--seed 5 --set jiaocheng=true --set GameCount=1 --set lastGame_time=20261223 --sdk consent=skip "
    "--sdk interstitial=none --set rollback_help=true --set delete_help=true --set money=1000";

// The 540 x 960 window shows 1370.25 x 2436 design units.
constexpr double kW = 1370.25;

bool has(const json& dump, const std::string& cls) {
  return testing_support::findDumpedNode(dump["scene"], cls) != nullptr;
}
std::string text(const json& dump, const char* cls, const char* name) {
  const json* t = testing_support::findDumpedNode(dump["scene"], cls, name);
  return t && t->contains("text") ? (*t)["text"].get<std::string>() : "<none>";
}
int key(const json& dump, const std::string& name) {
  const json& s = dump["settings"];
  if (!s.contains(name)) return 0;
  return s[name].is_boolean() ? (s[name].get<bool>() ? 1 : 0) : s[name].get<int>();
}
const json& game(const json& dump) {
  static const json none = json::object();
  const json* g = testing_support::findDumpedNode(dump["scene"], "gameLayer_single");
  return g ? (*g)["game"] : none;
}
// Number on the board tile at (i, j); -1 when none.
int numberOn(const json& node, int i, int j) {
  if (node.value("class", "") == "Hexagon" && node.contains("game")) {
    const json& g = node["game"];
    if (g["i"] == i && g["j"] == j) return g["number"].get<int>();
  }
  if (node.contains("children"))
    for (const auto& c : node["children"])
      if (const int n = numberOn(c, i, j); n >= 0) return n;
  return -1;
}
// The saved game's current (1000) and next (1001) numbers and its board.
struct Saved {
  int current = -1, next = -1;
  std::vector<std::tuple<int, int, int>> tiles;
};
Saved savedGame(const json& dump) {
  Saved s;
  if (!dump["files"].contains("single.txt")) return s;
  const json file = json::parse(dump["files"]["single.txt"].get<std::string>(), nullptr, false);
  if (!file.is_array()) return s;
  for (const json& r : file) {
    const int id = r["id"].get<int>();
    if (id == 1000) s.current = r["number"].get<int>();
    if (id == 1001) s.next = r["number"].get<int>();
    if (id < 1000) s.tiles.emplace_back(r["i"].get<int>(), r["j"].get<int>(), r["number"].get<int>());
  }
  return s;
}

// Drags the current tile so that, with the lift, it lands on (i, j).
std::string dragCurrentTo(int i, int j) {
  const double a = 97, b = 10, s = a + b / 2;
  const double x = kW / 2 - 3 * a - b + (2 * j - i) * s;
  const double y = 2436.0 / 2 - 2.5 * a + i * std::sqrt(3.0) * s;
  return "drag " + std::to_string(kW / 2) + " 588 " + std::to_string(x + 97) + " " +
         std::to_string(y + 113 - 0.8 * 226) + " 0.5\n";
}

class SecondModeRun : public ::testing::Test {
 protected:
  RunResult run(const std::string& script, const std::string& extra = "") {
    return testing_support::runScript(TESSARY_RUNNER, dir_, script, std::string(kOptions) + " " + extra);
  }
  std::string dump(const std::string& name) { return "dump " + dir_ / (name + ".json") + "\n"; }
  json read(const std::string& name) { return testing_support::readJsonFile(dir_ / (name + ".json")); }

  testing_support::ScratchDir dir_;
};

TEST_F(SecondModeRun, HomeStartsTheUnlockedModeOnItsOwnBoard) {
  dir_.put("data/data.txt", R"([{"id":0,"i":4,"j":4,"number":5,"isTool":0}])");
  const RunResult r = run("wait 2.5\n" + dump("home") + "tap btn_play_single\nwait 1.5\n" + dump("game") + "quit\n",
                          "--set single_unlock=true --set score=44");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json home = read("home"), g = read("game");
  EXPECT_TRUE(has(home, "homeLayer"));
  EXPECT_FALSE(has(g, "homeLayer"));
  ASSERT_TRUE(has(g, "gameLayer_single")) << r.output;
  EXPECT_FALSE(has(g, "gameLayer"));
  EXPECT_TRUE(g["runtime"]["singleRunning"].get<bool>());
  EXPECT_EQ(g["runtime"]["gameMode"].get<int>(), 1);
  EXPECT_EQ(key(g, "open_single"), 1);
  EXPECT_EQ(text(g, "Label", "txt_next"), "NEXT");
  EXPECT_EQ(text(g, "Text", "Text_5"), "10");
  EXPECT_EQ(text(g, "Text", "Text_5_0"), "100");
  // The new game is saved with its tray; the classic game is untouched.
  const Saved s = savedGame(g);
  EXPECT_EQ(s.current, game(g)["current"]["number"].get<int>());
  EXPECT_EQ(s.next, game(g)["next"]["number"].get<int>());
  EXPECT_EQ(s.tiles.size(), game(g)["boardTiles"].get<std::size_t>());
  EXPECT_EQ(key(g, "score_single"), 0);
  EXPECT_EQ(key(g, "score"), 44);
  EXPECT_EQ(g["files"]["data.txt"].get<std::string>(), R"([{"id":0,"i":4,"j":4,"number":5,"isTool":0}])");
}

TEST_F(SecondModeRun, AMergeADeletionAndAnUndoShowInTheDumps) {
  // Current 2 and next 3; two 2s beside (2, 2).
  dir_.put("data/single.txt",
           R"([{"id":1000,"i":-1,"j":-1,"number":2,"isTool":0},{"id":1001,"i":-1,"j":-1,"number":3,"isTool":0},)"
           R"({"id":0,"i":2,"j":1,"number":2,"isTool":0},{"id":1,"i":2,"j":3,"number":2,"isTool":0},)"
           R"({"id":2,"i":4,"j":4,"number":8,"isTool":0}])");
  const RunResult r =
      run("wait 1.5\n" + dump("start") + dragCurrentTo(2, 2) + "wait 2.5\n" + dump("merged") +
              "tap ZhadanBtn\nwait 1\n" + dump("deleted") + "tap RollbackBtn\nwait 1\n" + dump("undone") + "quit\n",
          "--start single --set score_single=20");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json start = read("start"), merged = read("merged"), deleted = read("deleted"), undone = read("undone");

  EXPECT_EQ(game(start)["current"]["number"], 2);
  EXPECT_EQ(game(start)["next"]["number"], 3);
  EXPECT_EQ(text(start, "Text", "score"), "20");

  // The three 2s became a 3 on (2, 2); the 3 that was next is current.
  EXPECT_EQ(numberOn(merged["scene"], 2, 2), 3);
  EXPECT_EQ(numberOn(merged["scene"], 2, 1), -1);
  EXPECT_EQ(game(merged)["current"]["number"], 3);
  const int slidIn = game(merged)["next"]["number"].get<int>();
  const Saved afterMerge = savedGame(merged);
  EXPECT_EQ(afterMerge.current, 3);
  EXPECT_EQ(afterMerge.tiles.size(), 2u);
  EXPECT_GT(key(merged, "score_single"), 20);
  EXPECT_EQ(text(merged, "Text", "score"), std::to_string(key(merged, "score_single")));

  // The 3 is thrown away for 10 coins; the tile that was next slid over.
  EXPECT_EQ(key(deleted, "money"), 990);
  EXPECT_EQ(key(deleted, "delete_useCount"), 1);
  EXPECT_EQ(key(deleted, "delete_all_useCount"), 1);
  EXPECT_EQ(text(deleted, "Text", "Text_5"), "20");
  EXPECT_EQ(text(deleted, "Text", "coin"), "990");
  EXPECT_EQ(game(deleted)["current"]["number"], slidIn);
  EXPECT_EQ(savedGame(deleted).current, slidIn);
  bool deleteSound = false;
  for (const auto& s : deleted["sounds"]) deleteSound = deleteSound || s["path"] == "Ogg/throw.ogg";
  EXPECT_TRUE(deleteSound);

  // Undo takes the placement back: the 2 is current again, and next is the
  // tile that slid in for the deleted one.
  EXPECT_EQ(key(undone, "money"), 890);
  EXPECT_EQ(text(undone, "Text", "Text_5_0"), "200");
  EXPECT_EQ(key(undone, "rollback_useCount_single"), 1);
  EXPECT_EQ(key(undone, "rollback_useCount"), 0);
  EXPECT_EQ(game(undone)["current"]["number"], 2);
  EXPECT_EQ(game(undone)["next"]["number"], slidIn);
  EXPECT_EQ(numberOn(undone["scene"], 2, 1), 2);
  EXPECT_EQ(numberOn(undone["scene"], 2, 2), -1);
  const Saved back = savedGame(undone);
  EXPECT_EQ(back.current, 2);
  EXPECT_EQ(back.next, slidIn);
  EXPECT_EQ(back.tiles.size(), 3u);
  EXPECT_EQ(key(undone, "score_single"), 20);
  // Nothing of the classic game was written.
  EXPECT_FALSE(undone["files"].contains("data.txt"));
}

// A saved game whose board has one free cell, (2, 2), with distinct numbers
// all round: the current 7 fills it for good.
std::string boardWithOneHole() {
  std::string text = R"([{"id":1000,"i":-1,"j":-1,"number":7,"isTool":0},)"
                     R"({"id":1001,"i":-1,"j":-1,"number":3,"isTool":0})";
  int id = 0, n = 100;
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      if (std::abs(i - j) > 2 || (i == 2 && j == 2)) continue;
      text += ",{\"id\":" + std::to_string(id++) + ",\"i\":" + std::to_string(i) + ",\"j\":" + std::to_string(j) +
              ",\"number\":" + std::to_string(n++) + ",\"isTool\":0}";
    }
  }
  return text + "]";
}

TEST_F(SecondModeRun, GameOverAndReplayDealANewGameAndLeaveTheClassicSavesAlone) {
  const std::string classicBoard = R"([{"id":0,"i":4,"j":4,"number":5,"isTool":0}])";
  dir_.put("data/data.txt", classicBoard);
  dir_.put("data/single.txt", boardWithOneHole());
  const RunResult r = run("wait 1.5\n" + dragCurrentTo(2, 2) + "wait 1\n" + dump("over") +
                              "wait 4\ntap btn_replay\nwait 2\n" + dump("replayed") + "quit\n",
                          "--start single --sdk video=none --set score_single=300 --set delete_useCount=2 "
                          "--set score=44 --set rollback_useCount=3 --set chuizi_useCount=1 --set maxscore=900");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json over = read("over"), replayed = read("replayed");
  EXPECT_TRUE(has(over, "overLayer"));
  EXPECT_FALSE(has(over, "gameLayer_single"));
  EXPECT_FALSE(over["files"].contains("single.txt"));
  EXPECT_EQ(key(over, "score_single"), 0);
  EXPECT_EQ(over["runtime"]["singleFinalScore"].get<int>(), 300);

  // Replay deals a new second-mode game with its tools back at base price.
  ASSERT_TRUE(has(replayed, "gameLayer_single"));
  EXPECT_FALSE(has(replayed, "overLayer"));
  EXPECT_EQ(key(replayed, "delete_useCount"), 0);
  EXPECT_EQ(text(replayed, "Text", "Text_5"), "10");
  EXPECT_EQ(savedGame(replayed).tiles.size(), game(replayed)["boardTiles"].get<std::size_t>());
  EXPECT_LT(savedGame(replayed).tiles.size(), 18u);
  // The classic game's file and keys are as they were.
  for (const json* d : {&over, &replayed}) {
    EXPECT_EQ((*d)["files"]["data.txt"].get<std::string>(), classicBoard);
    EXPECT_EQ(key(*d, "score"), 44);
    EXPECT_EQ(key(*d, "rollback_useCount"), 3);
    EXPECT_EQ(key(*d, "chuizi_useCount"), 1);
    EXPECT_EQ(key(*d, "maxscore"), 900);
  }
}

TEST_F(SecondModeRun, RestartFromThePauseScreenDealsANewGameOfTheMode) {
  const std::string classicBoard = R"([{"id":0,"i":4,"j":4,"number":5,"isTool":0}])";
  dir_.put("data/data.txt", classicBoard);
  dir_.put("data/single.txt", boardWithOneHole());
  const RunResult r =
      run("wait 1.5\nkey back\nwait 1\n" + dump("paused") + "tap btn_replay\nwait 2\n" + dump("restarted") + "quit\n",
          "--start single --set score_single=300 --set delete_useCount=2 --set score=44 "
          "--set rollback_useCount=3");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json paused = read("paused"), restarted = read("restarted");
  EXPECT_TRUE(has(paused, "pauseLayer"));
  ASSERT_TRUE(has(restarted, "gameLayer_single"));
  EXPECT_FALSE(has(restarted, "pauseLayer"));
  EXPECT_EQ(restarted["runtime"]["gameMode"].get<int>(), 1);
  // A new board at score 0 with the delete price back at 10.
  EXPECT_LT(savedGame(restarted).tiles.size(), 18u);
  EXPECT_EQ(key(restarted, "score_single"), 0);
  EXPECT_EQ(key(restarted, "delete_useCount"), 0);
  EXPECT_EQ(text(restarted, "Text", "Text_5"), "10");
  EXPECT_EQ(restarted["files"]["data.txt"].get<std::string>(), classicBoard);
  EXPECT_EQ(key(restarted, "score"), 44);
  EXPECT_EQ(key(restarted, "rollback_useCount"), 3);
}

TEST_F(SecondModeRun, StartSingleWritesNoKeyAndOpensTheModeLockedOrNot) {
  const RunResult r = run("wait 1.5\n" + dump("game") + "quit\n", "--start single");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json g = read("game");
  EXPECT_TRUE(has(g, "gameLayer_single"));
  EXPECT_FALSE(has(g, "homeLayer"));
  EXPECT_EQ(key(g, "single_unlock"), 0);
}

}  // namespace
