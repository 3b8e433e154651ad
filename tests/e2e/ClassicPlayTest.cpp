// Scripted classic play through the real runner, headless: a placement that
// starts a two-step chain, undo, the hammer, and the saved board carried over
// a restart. Each game starts from a board written into the data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/ClassicScript.h"
#include "common/RunnerProcess.h"

namespace {

using nlohmann::json;

constexpr const char* kPlayOptions =
    "--start classic --seed 5 --set jiaocheng=true --set money=1000 --sdk consent=skip "
    "--set rollback_help=true --set chuizi_help=true";

using testing_support::RunResult;

RunResult runRunner(const testing_support::ScratchDir& dir, const std::string& script) {
  return testing_support::runScript(TESSARY_RUNNER, dir, script, kPlayOptions);
}

json readJson(const std::string& path) {
  return testing_support::readJsonFile(path);
}

const json* findNode(const json& node, const std::string& cls, const std::string& name) {
  return testing_support::findDumpedNode(node, cls, name.c_str());
}

std::string text(const json& dump, const std::string& name) {
  const json* t = findNode(dump["scene"], "Text", name);
  return t ? (*t)["text"].get<std::string>() : "<none>";
}

// An integer settings key; absent keys read 0.
int key(const json& dump, const std::string& name) {
  const json& s = dump["settings"];
  if (!s.contains(name)) return 0;
  return s[name].is_boolean() ? (s[name].get<bool>() ? 1 : 0) : s[name].get<int>();
}

// One tile as the screen shows it: cell, number, tool flag.
using Shown = testing_support::ShownTile;
using testing_support::boardText;
using testing_support::dragLeftTo;
using testing_support::tapCell;
using testing_support::trayRecords;

void collectTiles(const json& node, std::vector<Shown>& board, std::vector<Shown>& tray) {
  if (node.value("class", "") == "Hexagon" && node.contains("game")) {
    const json& g = node["game"];
    const Shown t{g["i"].get<int>(), g["j"].get<int>(), g["number"].get<int>(), g["isTool"].get<bool>()};
    if (std::get<0>(t) >= 0) {
      board.push_back(t);
    } else if (node["tag"] == 1 || node["tag"] == 2) {
      // Tray tiles carry their slot as tag; (-1, -1, number, tool) with the
      // slot in the first field.
      tray.push_back({node["tag"].get<int>(), -1, std::get<2>(t), std::get<3>(t)});
    }
  }
  if (node.contains("children"))
    for (const auto& c : node["children"]) collectTiles(c, board, tray);
}

// The board tiles on screen, sorted by cell.
std::vector<Shown> boardOf(const json& dump) {
  std::vector<Shown> board, tray;
  collectTiles(dump["scene"], board, tray);
  std::sort(board.begin(), board.end());
  return board;
}

// The tray tiles on screen, left (slot 1) first.
std::vector<Shown> trayOf(const json& dump) {
  std::vector<Shown> board, tray;
  collectTiles(dump["scene"], board, tray);
  std::sort(tray.begin(), tray.end());
  return tray;
}

std::optional<Shown> tileOn(const json& dump, int i, int j) {
  for (const Shown& t : boardOf(dump))
    if (std::get<0>(t) == i && std::get<1>(t) == j) return t;
  return std::nullopt;
}

int numberOn(const json& dump, int i, int j) {
  const auto t = tileOn(dump, i, j);
  return t ? std::get<2>(*t) : -1;
}

const json& game(const json& dump) {
  static const json none = json::object();
  const json* g = findNode(dump["scene"], "gameLayer", "");
  return g ? (*g)["game"] : none;
}

// The saved board's tiles as (i, j, number, isTool), sorted by cell.
std::vector<Shown> savedTiles(const std::string& text) {
  std::vector<Shown> out;
  const json file = json::parse(text, nullptr, false);
  if (!file.is_array()) return out;
  for (const auto& r : file)
    if (r["id"].get<int>() < 1000)
      out.push_back({r["i"].get<int>(), r["j"].get<int>(), r["number"].get<int>(), r["isTool"].get<int>() != 0});
  std::sort(out.begin(), out.end());
  return out;
}

// Where the tool buttons of the classic layout are, read once from a dump
// of a fresh game.
struct ButtonSpots {
  std::string undo;    // "tap X Y\n"
  std::string hammer;  // "tap X Y\n"
};

const ButtonSpots& buttonSpots() {
  static const ButtonSpots spots = [] {
    ButtonSpots s;
    testing_support::ScratchDir dir;
    const RunResult r = runRunner(dir, "wait 2.5\ndump " + dir / "probe.json" + "\nquit\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const json d = readJson(dir / "probe.json");
    s.undo = testing_support::tapNamed(d, "RollbackBtn");
    s.hammer = testing_support::tapNamed(d, "ZhadanBtn");
    return s;
  }();
  return spots;
}

class ClassicPlay : public ::testing::Test {
 protected:
  void startWith(int left, int right, const std::vector<Shown>& tiles) {
    start_ = boardText(trayRecords(left, right), tiles);
    dir_.put("data/data.txt", start_);
  }
  // Runs a script; `dump NAME` lines name dumps kept in the scratch folder.
  RunResult play(const std::string& script) { return runRunner(dir_, script); }
  [[nodiscard]] std::string dumpStep(const std::string& name) const { return "dump " + dir_ / (name + ".json") + "\n"; }
  [[nodiscard]] json dumped(const std::string& name) const { return readJson(dir_ / (name + ".json")); }

  // Quits and starts again over the same data directory: the board, tray and
  // score come back as they were.
  void expectRestartRestores(const json& before) {
    const RunResult r = play("wait 2.5\n" + dumpStep("restarted") + "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json after = dumped("restarted");
    ASSERT_FALSE(after.is_discarded());
    EXPECT_EQ(boardOf(after), boardOf(before));
    EXPECT_EQ(trayOf(after), trayOf(before));
    EXPECT_EQ(text(after, "score"), text(before, "score"));
    EXPECT_EQ(key(after, "score"), key(before, "score"));
    EXPECT_EQ(game(after)["score"], game(before)["score"]);
  }

  testing_support::ScratchDir dir_;
  std::string start_;
};

TEST_F(ClassicPlay, APlacementStartsATwoStepChainThatSurvivesARestart) {
  // The placed 8 joins the 8s on (2, 1) and (2, 3); the 9 it becomes joins
  // the 9s on (1, 1), (3, 2) and (3, 3), which touch each other only through
  // it. Both steps' members are next to the target, so the second step
  // follows 43 frames (0.71667 s) after the first.
  startWith(
      8, 1,
      {{0, 2, 2, false}, {1, 1, 9, false}, {2, 1, 8, false}, {2, 3, 8, false}, {3, 2, 9, false}, {3, 3, 9, false}});
  const RunResult r = play("wait 2.5\n" + dumpStep("before") + dragLeftTo(2, 2) + "wait 0.7\n" + dumpStep("oneStep") +
                           "wait 0.12\n" + dumpStep("twoSteps") + "wait 4\n" + dumpStep("settled") + "quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json before = dumped("before"), oneStep = dumped("oneStep"), twoSteps = dumped("twoSteps"),
             settled = dumped("settled");
  ASSERT_FALSE(settled.is_discarded());

  ASSERT_EQ(boardOf(before).size(), 6u);
  EXPECT_EQ(text(before, "score"), "0");
  const int maxBefore = key(before, "maxNumber");
  EXPECT_LT(maxBefore, 9);

  // Right before the second step: three 8s became one 9, 1 x 9 x 8 points.
  EXPECT_EQ(numberOn(oneStep, 2, 2), 9);
  EXPECT_FALSE(tileOn(oneStep, 2, 1));
  EXPECT_FALSE(tileOn(oneStep, 2, 3));
  EXPECT_EQ(numberOn(oneStep, 1, 1), 9);
  EXPECT_EQ(numberOn(oneStep, 3, 3), 9);
  // The points count up one a frame. What is saved is already where the
  // chain ends, with both steps' points: a restart now would find that.
  EXPECT_EQ(game(oneStep)["score"], 72);
  EXPECT_EQ(key(oneStep, "score"), 72 + 186);
  EXPECT_EQ(savedTiles(oneStep["files"]["data.txt"].get<std::string>()),
            (std::vector<Shown>{{0, 2, 2, false}, {2, 2, 10, false}}));
  EXPECT_EQ(key(oneStep, "maxNumber"), 9);
  EXPECT_EQ(game(oneStep)["combo"], 2);

  // Right after it: four 9s, the second step of the chain, 2 x (81 + 12).
  EXPECT_EQ(numberOn(twoSteps, 2, 2), 10);
  EXPECT_EQ(boardOf(twoSteps), (std::vector<Shown>{{0, 2, 2, false}, {2, 2, 10, false}}));
  EXPECT_EQ(game(twoSteps)["score"], 72 + 186);
  EXPECT_EQ(key(twoSteps, "maxNumber"), 10);

  // Counted up (one point a frame) and stored with the board of both steps.
  EXPECT_EQ(text(settled, "score"), "258");
  EXPECT_EQ(key(settled, "score"), 258);
  EXPECT_EQ(game(settled)["combo"], 1);
  EXPECT_EQ(savedTiles(settled["files"]["data.txt"].get<std::string>()), boardOf(settled));

  expectRestartRestores(settled);
}

TEST_F(ClassicPlay, UndoTakesThePlacementBackForItsPriceAndRepeatsTheNextTile) {
  startWith(2, 5, {{2, 1, 2, false}, {2, 3, 2, false}, {4, 4, 8, false}});
  const RunResult r = play("wait 2.5\n" + dumpStep("before") + dragLeftTo(2, 2) + "wait 1.5\n" + dumpStep("placed") +
                           buttonSpots().undo + "wait 0.5\n" + dumpStep("undone") + dragLeftTo(0, 0) + "wait 1.5\n" +
                           dumpStep("again") + "quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_FALSE(buttonSpots().undo.empty());
  const json before = dumped("before"), placed = dumped("placed"), undone = dumped("undone"), again = dumped("again");
  ASSERT_FALSE(again.is_discarded());

  // The placement merged the three 2s.
  EXPECT_EQ(numberOn(placed, 2, 2), 3);
  EXPECT_EQ(text(placed, "score"), "18");
  EXPECT_EQ(text(placed, "Text_5_0"), "100");
  const Shown drawn = trayOf(placed).at(0);

  // Undone: board, tray and score as before, 100 coins paid.
  EXPECT_EQ(boardOf(undone), boardOf(before));
  EXPECT_EQ(trayOf(undone), trayOf(before));
  EXPECT_EQ(text(undone, "score"), "0");
  EXPECT_EQ(key(undone, "score"), 0);
  EXPECT_EQ(key(undone, "money"), key(before, "money") - 100);
  EXPECT_EQ(text(undone, "coin"), std::to_string(key(before, "money") - 100));
  EXPECT_EQ(key(undone, "rollback_useCount"), 1);
  EXPECT_EQ(text(undone, "Text_5_0"), "200");
  EXPECT_EQ(undone["files"]["data.txt"], start_);

  // The next tile made for the tray is the one drawn after the undone move.
  EXPECT_EQ(numberOn(again, 0, 0), 2);
  EXPECT_EQ(trayOf(again).at(0), drawn);
  EXPECT_EQ(key(again, "money"), key(before, "money") - 100);
}

TEST_F(ClassicPlay, HammerSmashesATileForItsPriceAndTheBoardIsKept) {
  startWith(1, 2, {{0, 0, 9, false}, {2, 2, 6, false}});
  const RunResult r = play("wait 2.5\n" + dumpStep("before") + buttonSpots().hammer + "wait 0.2\n" +
                           dumpStep("targeting") + tapCell(0, 0) + "wait 0.5\n" + dumpStep("smashed") + "quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_FALSE(buttonSpots().hammer.empty());
  const json before = dumped("before"), targeting = dumped("targeting"), smashed = dumped("smashed");
  ASSERT_FALSE(smashed.is_discarded());

  EXPECT_EQ(text(before, "Text_5"), "150");
  EXPECT_EQ(game(targeting)["hammerMode"], true);
  EXPECT_EQ(boardOf(smashed), (std::vector<Shown>{{2, 2, 6, false}}));
  EXPECT_EQ(game(smashed)["hammerMode"], false);
  EXPECT_EQ(key(smashed, "money"), key(before, "money") - 150);
  EXPECT_EQ(text(smashed, "coin"), std::to_string(key(before, "money") - 150));
  EXPECT_EQ(text(smashed, "Text_5"), "300");
  EXPECT_EQ(key(smashed, "chuizi_useCount"), 1);
  EXPECT_EQ(savedTiles(smashed["files"]["data.txt"].get<std::string>()), (std::vector<Shown>{{2, 2, 6, false}}));

  expectRestartRestores(smashed);
}

}  // namespace
