// The runner killed at every save step of a short classic game (its kill
// switch, TESSARY_KILL_AT), then started again on what the kill left: the
// board on disk always comes back with the score saved with it, a finished
// game never comes back as a full board that cannot go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/ClassicScript.h"
#include "common/RunnerProcess.h"

namespace {

using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::ShownTile;

constexpr const char* kOptions = "--sdk consent=skip --sdk video=none --start classic --seed 5 ";

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int boardTiles(const std::string& text) {
  const nlohmann::json records = nlohmann::json::parse(text, nullptr, false);
  int n = 0;
  if (records.is_array())
    for (const auto& r : records)
      if (r.is_object() && r.value("id", 1000) < 1000) ++n;
  return n;
}

RunResult run(const ScratchDir& dir, const std::string& script, const std::string& env) {
  dir.put("script.txt", script);
  return testing_support::runCommand("ASAN_OPTIONS=detect_leaks=0 " + env + " " + TESSARY_RUNNER +
                                     " --headless --data-dir " + testing_support::shellQuote(dir / "data") +
                                     " --clock '2026-12-23 10:00:00' " + kOptions + " --script " +
                                     testing_support::shellQuote(dir / "script.txt"));
}

struct Scenario {
  const char* name;
  std::optional<std::string> board;  // the board file at the start
  int score;                         // the score it is saved with
  std::string set;                   // --set options of the first run
  std::string moves;
};

// (board text, score) pairs the uninterrupted run had on disk at frame ends,
// its number of save steps, and the first step of the frame in which the
// board on disk first changed: the kills start there.
struct Reference {
  std::map<std::string, std::set<int>> pairs;
  unsigned long steps = 0;
  unsigned long firstStep = 1;
};

// The scenario's start: its board file, and its settings written by a run
// that only starts and quits (so that no kill can stop them from landing).
void makeStart(const ScratchDir& dir, const Scenario& s) {
  std::filesystem::remove_all(dir / "start");
  std::filesystem::create_directories(dir / "start");
  if (s.board) dir.put("start/data.txt", *s.board);
  dir.put("quit.txt", "quit\n");
  const RunResult r = testing_support::runCommand(
      "ASAN_OPTIONS=detect_leaks=0 " + std::string(TESSARY_RUNNER) + " --headless --data-dir " +
      testing_support::shellQuote(dir / "start") + " --clock '2026-12-23 10:00:00' --sdk consent=skip " + s.set +
      " --script " + testing_support::shellQuote(dir / "quit.txt"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

void putStart(const ScratchDir& dir) {
  std::filesystem::remove_all(dir / "data");
  std::filesystem::copy(dir / "start", dir / "data", std::filesystem::copy_options::recursive);
}

Reference reference(const ScratchDir& dir, const Scenario& s) {
  Reference ref;
  putStart(dir);
  std::filesystem::remove(dir / "trace.jsonl");
  const RunResult r = run(dir, s.moves + "quit\n", "TESSARY_SAVE_TRACE=" + dir / "trace.jsonl");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream trace(dir / "trace.jsonl");
  unsigned long stepsBefore = 0;
  bool changed = false;
  for (std::string line; std::getline(trace, line);) {
    const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (e.contains("boundaries")) {
      ref.steps = e["boundaries"].get<unsigned long>();
      continue;
    }
    const std::optional<std::string> board =
        e["board"].is_string() ? std::optional<std::string>(e["board"].get<std::string>()) : std::nullopt;
    if (board) ref.pairs[*board].insert(e["score"].is_number() ? e["score"].get<int>() : 0);
    if (!changed && board != s.board) {
      changed = true;
      ref.firstStep = stepsBefore + 1;
    }
    stepsBefore = e["steps"].get<unsigned long>();
  }
  return ref;
}

TEST(KillDuringSave, EveryStepOfAShortGameComesBackAsAPairThatWasSaved) {
  // A full board but for (2, 2), with no group: a 1 there fills it, and
  // the game ends.
  std::vector<ShownTile> tiles;
  int n = 20;
  for (const board::Cell& c : board::classicCells(testing_support::kRunnerW, testing_support::kRunnerH))
    if (c.i != 2 || c.j != 2) tiles.emplace_back(c.i, c.j, n++, false);
  const std::string nearlyFull = testing_support::boardText(testing_support::trayRecords(1, 2), tiles);
  const Scenario scenarios[] = {
      // The score of a game whose end was cut short before its score went
      // back to 0: the dealt board must not take it.
      {"a deal after a finished game", std::nullopt, 1398, "--set score=1398 --set jiaocheng=true", "wait 1.2\n"},
      {"the move that ends the game", nearlyFull, 500, "--set score=500 --set jiaocheng=true",
       "wait 1.0\n" + testing_support::dragTrayTo(true, 2, 2) + "wait 0.5\n"},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    ScratchDir dir;
    makeStart(dir, s);
    const Reference ref = reference(dir, s);
    ASSERT_GT(ref.steps, 0u) << "the runner passed no save step: is its kill switch compiled in?";
    for (unsigned long k = ref.firstStep; k <= ref.steps; ++k) {
      SCOPED_TRACE("killed at save step " + std::to_string(k) + " of " + std::to_string(ref.steps));
      putStart(dir);
      const RunResult killed = run(dir, s.moves + "quit\n", "TESSARY_KILL_AT=" + std::to_string(k));
      EXPECT_NE(killed.exitCode, 0) << "not killed:\n" << killed.output;
      const std::optional<std::string> board = readFile(dir / "data/data.txt");
      // No board: a new game, at 0 whatever the store holds (the saved
      // game's own tests show that).
      if (!board) continue;
      EXPECT_LT(boardTiles(*board), 19) << "a full board is left: " << *board;
      const RunResult again = run(dir, "wait 1.5\ndump " + dir / "restart.json" + "\nquit\n", "");
      ASSERT_EQ(again.exitCode, 0) << again.output;
      const nlohmann::json d = testing_support::readJsonFile(dir / "restart.json");
      ASSERT_FALSE(d.is_discarded());
      const nlohmann::json* game = testing_support::findDumpedNode(d["scene"], "gameLayer");
      ASSERT_NE(game, nullptr) << "the restart shows no game";
      const int score = (*game)["game"]["score"].get<int>();
      EXPECT_EQ(d["files"]["data.txt"], *board) << "the restart did not go on with the board on disk";
      const bool startPair = s.board && *board == *s.board && score == s.score;
      const auto saved = ref.pairs.find(*board);
      EXPECT_TRUE(startPair || (saved != ref.pairs.end() && saved->second.count(score) == 1))
          << "the board on disk came back with score " << score << ", which was never saved with it: " << *board;
    }
  }
}

}  // namespace
