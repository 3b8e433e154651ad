// The shell's screens through the real runner, headless, driven by scripts
// that tap widgets by name: home to a game, pause then home (the board
// stays) or replay (a new one), and the data reset followed by a fresh start.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "common/ClassicScript.h"
#include "common/RunnerProcess.h"

namespace {

using nlohmann::json;
using testing_support::RunResult;

// A player past the tutorial who has had today's daily reward (the runner's
// clock is 23 December 2026), with no consent notice and no interstitials in
// the way.
constexpr const char* kOptions =
    "--seed 5 --set jiaocheng=true --set GameCount=1 --set lastGame_time=20261223 --sdk consent=skip "
    "--sdk interstitial=none --set rollback_help=true --set chuizi_help=true";

// A dump file that was never written comes back as a discarded value instead of an exception, and
// the reset test relies on that to see that the app had already ended.
json readJson(const std::string& path) {
  return testing_support::readJsonFile(path);
}
bool has(const json& dump, const std::string& cls) {
  return testing_support::findDumpedNode(dump["scene"], cls) != nullptr;
}
int countOf(const json& dump, const std::string& cls) {
  return testing_support::countDumpedClass(dump["scene"], cls);
}

// Board tiles on screen as (i, j, number), sorted.
using Tile = std::tuple<int, int, int>;
// Walks the node tree depth first. A tile whose i is negative is not on the board (the tray pieces
// are saved with i and j of -1), so it is passed over, though its children are still visited.
void collect(const json& node, std::vector<Tile>& out) {
  if (node.value("class", "") == "Hexagon" && node.contains("game")) {
    const json& g = node["game"];
    if (g["i"].get<int>() >= 0) out.emplace_back(g["i"].get<int>(), g["j"].get<int>(), g["number"].get<int>());
  }
  if (node.contains("children"))
    for (const auto& c : node["children"]) collect(c, out);
}
// Sorting by (i, j, number) lets two boards be compared with == even if their nodes were added to
// the scene in a different order.
std::vector<Tile> boardOf(const json& dump) {
  std::vector<Tile> out;
  collect(dump["scene"], out);
  std::sort(out.begin(), out.end());
  return out;
}

using testing_support::dragLeftTo;

class HomeFlow : public ::testing::Test {
 protected:
  // Runs in one test share dir_, so a later run starts on the files the earlier one left. The
  // extra options come after kOptions on the command line.
  RunResult run(const std::string& script, const std::string& extra = "") {
    return testing_support::runScript(TESSARY_RUNNER, dir_, script, std::string(kOptions) + " " + extra);
  }
  // Builds a script line and writes nothing itself: the file appears when the runner reaches that
  // line. The / binds before the +, so the path is joined first; read() takes the same name once
  // the run is over.
  std::string dump(const std::string& name) { return "dump " + dir_ / (name + ".json") + "\n"; }
  json read(const std::string& name) { return readJson(dir_ / (name + ".json")); }
  // A saved classic game: the tray 1 and 2, and three tiles far from (0, 0).
  void saveGame() {
    // The ids from 1000 up are the tray and have no cell, and those below are on the board. The
    // tests lean on two facts here: (0, 0) is free for the drag, and the tile (4, 4, 5) is the
    // mark by which the replay test knows the old board.
    dir_.put("data/data.txt",
             R"([{"id":1000,"i":-1,"j":-1,"number":1,"isTool":0},{"id":1001,"i":-1,"j":-1,"number":2,"isTool":0},)"
             R"({"id":0,"i":4,"j":4,"number":5,"isTool":0},{"id":1,"i":3,"j":4,"number":6,"isTool":0},)"
             R"({"id":2,"i":4,"j":3,"number":7,"isTool":0}])");
  }

  // GoogleTest builds a new fixture for each test, so no saved game or dump passes from one test
  // to the next.
  testing_support::ScratchDir dir_;
};

TEST_F(HomeFlow, HomeThenPlayStartsAClassicGame) {
  // The dump "leaving" is taken 0.5 s after the tap, inside the 0.67 s exit, and "game" 1.0 s
  // after it, when the home screen must be gone. Changing either wait can move a dump to the wrong
  // side of the exit.
  const RunResult r = run("wait 2.5\n" + dump("home") + "tap btn_play\nwait 0.5\n" + dump("leaving") + "wait 0.5\n" +
                          dump("game") + "quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json home = read("home"), leaving = read("leaving"), game = read("game");
  EXPECT_TRUE(has(home, "homeLayer"));
  EXPECT_FALSE(has(home, "gameLayer"));
  EXPECT_TRUE(home["runtime"]["homeOpen"].get<bool>());
  EXPECT_TRUE(has(leaving, "homeLayer")) << "the exit lasts 0.67 s";
  EXPECT_FALSE(has(game, "homeLayer"));
  EXPECT_EQ(countOf(game, "gameLayer"), 1);
  EXPECT_FALSE(game["runtime"]["homeOpen"].get<bool>());
  EXPECT_TRUE(game["runtime"]["classicRunning"].get<bool>());
  bool began = false;
  // The transfer sound may stand anywhere in the dump's list, so all entries are looked at, not
  // just the last.
  for (const auto& s : leaving["sounds"]) began = began || s["path"] == "Ogg/transfer.ogg";
  EXPECT_TRUE(began);
}

TEST_F(HomeFlow, PauseThenHomeKeepsTheBoardForTheNextGame) {
  saveGame();
  const RunResult r = run("wait 2.5\ntap btn_play\nwait 1.5\n" + dragLeftTo(0, 0) + "wait 1\n" + dump("played") +
                          "key back\nwait 1\n" + dump("paused") + "tap btn_home\nwait 1\n" + dump("home") +
                          "tap btn_play\nwait 1.5\n" + dump("again") + "quit\n");
  // Checked before any dump is read: a script that stopped early leaves dumps missing, and the
  // runner's output tells why.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json played = read("played"), paused = read("paused"), home = read("home"), again = read("again");
  const std::vector<Tile> board = boardOf(played);
  // Tile 1 at (0, 0) is not in the file saveGame() wrote, so the comparisons below are about a
  // board changed in play and not merely the starting file read twice.
  ASSERT_NE(std::find(board.begin(), board.end(), Tile{0, 0, 1}), board.end()) << "the move was made";
  EXPECT_TRUE(has(paused, "pauseLayer"));
  EXPECT_TRUE(paused["runtime"]["pauseOpen"].get<bool>());
  EXPECT_TRUE(has(home, "homeLayer"));
  EXPECT_FALSE(has(home, "gameLayer"));
  EXPECT_FALSE(has(home, "pauseLayer"));
  // Must stop the test if it fails, because indexing a const json object with a missing key is
  // undefined.
  ASSERT_TRUE(home["files"].contains("data.txt"));
  EXPECT_EQ(home["files"]["data.txt"], played["files"]["data.txt"]) << "leaving for home keeps the board";
  EXPECT_EQ(boardOf(again), board) << "the next game resumes it";
}

TEST_F(HomeFlow, PauseThenReplayDealsANewBoard) {
  saveGame();
  const RunResult r = run("wait 2.5\ntap btn_play\nwait 1.5\n" + dragLeftTo(0, 0) + "wait 1\n" + dump("played") +
                          "key back\nwait 1\ntap btn_replay\nwait 1.5\n" + dump("replayed") + "quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json played = read("played"), replayed = read("replayed");
  // An empty first board would let the inequality below pass without proving anything.
  ASSERT_FALSE(boardOf(played).empty());
  EXPECT_FALSE(has(replayed, "pauseLayer"));
  EXPECT_EQ(countOf(replayed, "gameLayer"), 1) << "the old game went before the new one came";
  const std::vector<Tile> fresh = boardOf(replayed);
  EXPECT_NE(fresh, boardOf(played));
  EXPECT_EQ(std::find(fresh.begin(), fresh.end(), Tile{4, 4, 5}), fresh.end()) << "none of the old board is left";
  // The default makes a score that is missing from the settings count the same as a stored 0.
  EXPECT_EQ(replayed["settings"].value("score", 0), 0);
  EXPECT_TRUE(replayed["runtime"]["classicRunning"].get<bool>());
  EXPECT_FALSE(replayed["runtime"]["closeGameLayer"].get<bool>());
}

TEST_F(HomeFlow, TheDataResetEndsTheAppAndTheNextStartIsAFreshInstall) {
  saveGame();
  dir_.put("data/single.txt", "[]");
  // The dump "reset" comes 0.3 s after the delete tap, before the app ends, and "never" 2.3 s
  // after it, too late to be written. Money and the best score start above zero so that the reset
  // has something to clear.
  RunResult r = run("wait 2.5\ntap btn_set\nwait 2\n" + dump("settings") + "tap btn_P\nwait 0.2\n" + dump("tool") +
                        "tap btn_deleteData\nwait 0.3\n" + dump("reset") + "wait 2\n" + dump("never") + "quit\n",
                    "--set money=900 --set maxscore=4321");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json settings = read("settings"), tool = read("tool"), reset = read("reset");
  EXPECT_TRUE(has(settings, "setLayer"));
  // The topmost "btn_P" is the privacy settings' one: the tool opens.
  EXPECT_TRUE(testing_support::findDumpedNode(tool["scene"], "", "platformPrivacy") != nullptr);
  EXPECT_EQ(reset["settings"], json::object()) << reset["settings"].dump();
  EXPECT_FALSE(reset["files"].contains("data.txt"));
  EXPECT_FALSE(reset["files"].contains("single.txt"));
  EXPECT_TRUE(testing_support::findDumpedNode(reset["scene"], "", "platformPrivacy") == nullptr) << "closed first";
  EXPECT_TRUE(readJson(dir_ / "never.json").is_discarded()) << "the app ended 0.5 s after the reset";

  // The next start knows nothing of the player.
  r = testing_support::runScript(TESSARY_RUNNER, dir_, "wait 2.5\n" + dump("fresh") + "quit\n",
                                 "--seed 5 --sdk consent=skip");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json fresh = read("fresh");
  // The second run gets none of the --set values in kOptions, so what the dump shows comes from
  // the disk alone. A missing key passes as well as a stored zero.
  EXPECT_EQ(fresh["settings"].value("money", 0), 0);
  EXPECT_EQ(fresh["settings"].value("maxscore", 0), 0);
  EXPECT_FALSE(fresh["settings"].value("jiaocheng", false));
  EXPECT_FALSE(fresh["files"].contains("data.txt"));
  // A fresh start: the tutorial again, not the home screen.
  EXPECT_TRUE(has(fresh, "jiaochengLayer"));
  EXPECT_FALSE(has(fresh, "homeLayer"));
}

TEST_F(HomeFlow, ATapOnAWidgetThatIsNotThereStopsTheRunOnItsLine) {
  // The first tap leaves the home screen, and the 1 s wait outlasts its 0.67 s exit, so the second
  // tap, the script's fourth line, finds no button. The run stops there with exit code 2, before
  // quit.
  const RunResult r = run("wait 2.5\ntap btn_play\nwait 1\ntap btn_play\nquit\n");
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("line 4: no shown, touch-enabled node named 'btn_play'"), std::string::npos) << r.output;
}

}  // namespace
