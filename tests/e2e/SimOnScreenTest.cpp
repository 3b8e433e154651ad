// A seed the simulator plays gives the same game on the screen: the moves
// `tessary-sim --seed N --bot greedy --trace` prints are played with the
// finger and the tool buttons through the real runner, headless, and the
// board, tray, score and coins on screen are the ones the trace ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/ClassicScript.h"
#include "common/RunnerProcess.h"

namespace {

using nlohmann::json;
using testing_support::RunResult;
using Shown = testing_support::ShownTile;

struct Move {
  enum Kind { Place, Hammer, Undo } kind = Place;
  bool left = true;
  int i = 0, j = 0;
  int steps = 0;
  bool fizzled = false;
};

// What a trace says: the moves, and the game as it stood after the last.
struct Trace {
  std::vector<Move> moves;
  std::vector<Shown> board;  // sorted by cell
  Shown left, right;         // as trayOf gives them: slot 1 and 2
  int score = 0;
  long long coins = 0;  // after the last move, before any reward
  std::string end;
  long long reward = 0, finalCoins = 0;
};

Shown tileValue(int slot, const std::string& v) {
  const bool tool = !v.empty() && v.back() == 't';
  return {slot, -1, std::stoi(tool ? v.substr(0, v.size() - 1) : v), tool};
}

std::vector<Shown> boardTiles(std::istringstream& words) {
  std::vector<Shown> tiles;
  for (std::string w; words >> w;) {
    int i = 0, j = 0;
    char value[16] = {};
    if (std::sscanf(w.c_str(), "(%d,%d)=%15s", &i, &j, value) != 3) {
      ADD_FAILURE() << "a board word the test cannot read: " << w;
      continue;
    }
    const Shown v = tileValue(0, value);
    tiles.push_back({i, j, std::get<2>(v), std::get<3>(v)});
  }
  std::sort(tiles.begin(), tiles.end());
  return tiles;
}

// The text after `key` in a line of words ("score 12 tray 3 4t").
std::string after(const std::string& line, const std::string& key, int skip = 0) {
  std::istringstream in(line);
  for (std::string w; in >> w;) {
    if (w != key) continue;
    std::string v;
    for (int k = 0; k <= skip; ++k) in >> v;
    return v;
  }
  ADD_FAILURE() << "no " << key << " in: " << line;
  return "0";
}

Trace parseTrace(const std::string& text) {
  Trace t;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The summary table after the moves is indented.
    if (line.empty() || line.front() == ' ') continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    auto tray = [&] {
      t.left = tileValue(1, after(line, "tray"));
      t.right = tileValue(2, after(line, "tray", 1));
    };
    if (kind == "start") {
      t.score = std::stoi(after(line, "score"));
      tray();
    } else if (kind == "place") {
      Move m;
      std::string side;
      words >> side >> m.i >> m.j;
      m.left = side == "left";
      m.steps = std::stoi(after(line, "steps"));
      m.fizzled = line.find(" fizzled") != std::string::npos;
      t.moves.push_back(m);
      t.score = std::stoi(after(line, "score"));
      tray();
    } else if (kind == "hammer") {
      Move m{Move::Hammer};
      words >> m.i >> m.j;
      t.moves.push_back(m);
      t.coins = std::stoll(after(line, "coins"));
    } else if (kind == "undo") {
      t.moves.push_back({Move::Undo});
      t.coins = std::stoll(after(line, "coins"));
      t.score = std::stoi(after(line, "score"));
      tray();
    } else if (kind == "game") {
      t.coins = std::stoll(after(line, "coins"));
    } else if (kind == "end") {
      words >> t.end;
      t.reward = std::stoll(after(line, "reward"));
      t.finalCoins = std::stoll(after(line, "coins"));
    } else if (kind == "board") {
      t.board = boardTiles(words);
    }
  }
  return t;
}

// A game that ends is played with a rewarded video ready, so that the offer
// before the game-over screen shows over the full board and the classic
// screen stays below it. The gift box, the only other thing a ready video
// brings into a game, waits for two minutes of play, which these games do
// not reach.
std::string options(unsigned seed, long long coins, bool videoReady) {
  return "--start classic --seed " + std::to_string(seed) +
         " --set jiaocheng=true --set money=" + std::to_string(coins) +
         " --sdk consent=skip --sdk video=" + (videoReady ? "ready" : "none") +
         " --set rollback_help=true --set chuizi_help=true";
}

void collectTiles(const json& node, std::vector<Shown>& board, std::vector<Shown>& tray) {
  if (node.value("class", "") == "Hexagon" && node.contains("game")) {
    const json& g = node["game"];
    const Shown t{g["i"].get<int>(), g["j"].get<int>(), g["number"].get<int>(), g["isTool"].get<bool>()};
    if (std::get<0>(t) >= 0) {
      board.push_back(t);
    } else if (node["tag"] == 1 || node["tag"] == 2) {
      tray.push_back({node["tag"].get<int>(), -1, std::get<2>(t), std::get<3>(t)});
    }
  }
  if (node.contains("children"))
    for (const auto& c : node["children"]) collectTiles(c, board, tray);
}

const json* gameOf(const json& dump) {
  const json* g = testing_support::findDumpedNode(dump["scene"], "gameLayer");
  return g && g->contains("game") ? &(*g)["game"] : nullptr;
}

long long money(const json& dump) {
  return dump["settings"].value("money", 0LL);
}

struct ButtonSpots {
  std::string undo, hammer;
};

// Where the tool buttons are, read from a dump of a fresh game.
const ButtonSpots& buttonSpots() {
  static const ButtonSpots spots = [] {
    testing_support::ScratchDir dir;
    const RunResult r = testing_support::runScript(
        TESSARY_RUNNER, dir, "wait 2.5\ndump " + dir / "probe.json" + "\nquit\n", options(1, 0, false));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const json d = testing_support::readJsonFile(dir / "probe.json");
    return ButtonSpots{testing_support::tapNamed(d, "RollbackBtn"), testing_support::tapNamed(d, "ZhadanBtn")};
  }();
  return spots;
}

// The moves as script steps, each waiting until its chain has finished: a
// merge step takes at most 0.92 s.
std::string scriptOf(const Trace& t) {
  std::string s = "wait 2.5\n";
  for (const Move& m : t.moves) {
    switch (m.kind) {
      case Move::Place:
        s += testing_support::dragTrayTo(m.left, m.i, m.j, 0.25f);
        s += "wait " +
             testing_support::scriptNumber(0.3f + 1.0f * static_cast<float>(m.steps) + (m.fizzled ? 1.0f : 0.0f)) +
             "\n";
        break;
      case Move::Hammer:
        s += buttonSpots().hammer + "wait 0.2\n" + testing_support::tapCell(m.i, m.j) + "wait 0.5\n";
        break;
      case Move::Undo:
        s += buttonSpots().undo + "wait 0.5\n";
        break;
    }
  }
  return s;
}

struct SeedCase {
  unsigned seed;
  long long coins;    // the player's coins at the start
  int maxPlacements;  // 0: to the end of the game
};
void PrintTo(const SeedCase& c, std::ostream* os) {
  *os << "seed " << c.seed << " from " << c.coins << " coins"
      << (c.maxPlacements ? ", " + std::to_string(c.maxPlacements) + " placements" : std::string(", to the end"));
}

class SimOnScreen : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SimOnScreen, TheScreenEndsWhereTheTraceEnds) {
  const SeedCase c = GetParam();
  std::string command = std::string(TESSARY_SIM) + " --bot greedy --trace --seed " + std::to_string(c.seed) +
                        " --coins " + std::to_string(c.coins);
  if (c.maxPlacements) command += " --max-placements " + std::to_string(c.maxPlacements);
  const RunResult sim = testing_support::runCommand(command);
  ASSERT_EQ(sim.exitCode, 0) << sim.output;
  const Trace t = parseTrace(sim.output);
  ASSERT_FALSE(t.moves.empty()) << sim.output;
  ASSERT_FALSE(t.board.empty()) << sim.output;
  ASSERT_FALSE(buttonSpots().undo.empty());
  ASSERT_FALSE(buttonSpots().hammer.empty());

  testing_support::ScratchDir dir;
  std::string script = scriptOf(t) + "dump " + dir / "last.json" + "\n";
  const bool toTheEnd = c.maxPlacements == 0;
  // "No, thanks" on the offer; the game-over screen then pays the reward.
  if (toTheEnd) script += "wait 1\ntap btn_CoinsDisagree\nwait 8\ndump " + dir / "paid.json" + "\n";
  const RunResult r =
      testing_support::runScript(TESSARY_RUNNER, dir, script + "quit\n", options(c.seed, c.coins, toTheEnd));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json last = testing_support::readJsonFile(dir / "last.json");
  ASSERT_FALSE(last.is_discarded());

  std::vector<Shown> board, tray;
  collectTiles(last["scene"], board, tray);
  std::sort(board.begin(), board.end());
  std::sort(tray.begin(), tray.end());
  EXPECT_EQ(board, t.board);
  const json* game = gameOf(last);
  ASSERT_NE(game, nullptr) << "the classic screen is gone right after the last move";
  EXPECT_EQ((*game)["score"].get<int>(), t.score);
  EXPECT_EQ(money(last), t.coins);
  if (toTheEnd) {
    EXPECT_TRUE((*game)["gameOverHandled"].get<bool>());
    EXPECT_EQ(last["runtime"]["classicFinalScore"].get<int>(), t.score);
    const json paid = testing_support::readJsonFile(dir / "paid.json");
    ASSERT_FALSE(paid.is_discarded());
    EXPECT_EQ(money(paid), t.finalCoins) << "paid " << t.reward;
  } else {
    EXPECT_EQ(tray, (std::vector<Shown>{t.left, t.right}));
    EXPECT_FALSE((*game)["gameOverHandled"].get<bool>());
  }
}

// Chosen from the traces: seed 3 without coins, stopped mid-game; 13 and 31
// with a hammer blow, an undo and tool tiles that fizzle, to the end; 14
// with three of each tool and tool tiles that merge, stopped mid-game.
INSTANTIATE_TEST_SUITE_P(Seeds, SimOnScreen,
                         ::testing::Values(SeedCase{3, 0, 40}, SeedCase{13, 400, 0}, SeedCase{14, 2000, 60},
                                           SeedCase{31, 400, 0}),
                         [](const ::testing::TestParamInfo<SeedCase>& info) {
                           return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
