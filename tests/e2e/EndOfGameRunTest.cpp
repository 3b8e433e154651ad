// The end of a game through the real runner, headless: a classic game from
// the home screen to game over, replay, a second game over with the rate
// prompt, home; and the offer before the game-over screen with the desktop
// stand-in's rewarded video.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"
#include "common/ClassicScript.h"
#include "common/RunnerProcess.h"

namespace {

using nlohmann::json;
using testing_support::RunResult;
using testing_support::ScratchDir;

class EndOfGameRun : public ::testing::Test {
 protected:
  RunResult play(const std::string& script, const std::string& options) {
    // A player past the tutorial who has had today's visit reward (the
    // runner's clock starts on 23 December 2026).
    return testing_support::runScript(
        TESSARY_RUNNER, dir_, script,
        "--seed 5 --set jiaocheng=true --set GameCount=1 --set lastGame_time=20261223 --sdk consent=skip " + options);
  }
  [[nodiscard]] std::string dumpStep(const std::string& name) const { return "dump " + dir_ / (name + ".json") + "\n"; }
  [[nodiscard]] json dumped(const std::string& name) const {
    return testing_support::readJsonFile(dir_ / (name + ".json"));
  }

  // Every cell once, in the board's order, with the left tray tile; a drop
  // on a taken cell comes back. Each round fills every free cell, so a few
  // rounds end any game.
  static std::string fillRounds(int rounds) {
    std::string s;
    for (int r = 0; r < rounds; ++r)
      for (const board::Cell& c : board::classicCells(testing_support::kRunnerW, testing_support::kRunnerH))
        s += testing_support::dragLeftTo(c.i, c.j) + "wait 0.8\n";
    return s;
  }
  // A board one placement from its end: every cell but the centre holds a
  // tile no neighbour equals, and the left tray tile is a 1.
  void saveNearlyFullBoard() {
    std::vector<board::Tile> tiles;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j)
        if (std::abs(i - j) <= 2 && !(i == 2 && j == 2)) tiles.push_back({i, j, 2 + ((i - 2 * j) % 3 + 3) % 3, false});
    dir_.put("data/data.txt", board::writeBoardText({1, false}, {1, false}, tiles));
  }

  ScratchDir dir_;
};

int countClass(const json& d, const std::string& cls) {
  return testing_support::countDumpedClass(d["scene"], cls);
}

std::string text(const json& d, const char* name) {
  const json* t = testing_support::findDumpedNode(d["scene"], "Text", name);
  return t ? (*t)["text"].get<std::string>() : "<none>";
}

int intKey(const json& d, const char* key) {
  return d["settings"].value(key, 0);
}

bool played(const json& d, const std::string& file) {
  for (const auto& s : d["sounds"])
    if (s.value("path", "") == file) return true;
  return false;
}

bool called(const json& d, const std::string& method) {
  for (const auto& c : d["platformCalls"])
    if (c.value("method", "") == method) return true;
  return false;
}

TEST_F(EndOfGameRun, AClassicGameFromHomeToGameOverThenReplayAnotherGameOverAndHome) {
  const std::string script = "wait 2\ntap btn_play\nwait 1.5\n" + fillRounds(5) + dumpStep("over") + "wait 4\n" +
                             dumpStep("settled") + "tap btn_replay\nwait 1.5\n" + dumpStep("replayed") + fillRounds(5) +
                             "wait 4\n" + dumpStep("again") + "tap btn_next\nwait 0.8\n" + "tap btn_home\nwait 1\n" +
                             dumpStep("home") + "quit\n";
  const RunResult r = play(script, "--sdk video=none");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const json over = dumped("over"), settled = dumped("settled"), replayed = dumped("replayed"), again = dumped("again"),
             home = dumped("home");
  ASSERT_FALSE(home.is_discarded()) << r.output;

  // Straight from the full board to the game-over screen: the game is gone,
  // its board file too, and the coins are paid already.
  EXPECT_EQ(countClass(over, "gameLayer"), 0);
  EXPECT_EQ(countClass(over, "overLayer"), 1);
  EXPECT_FALSE(over["files"].contains("data.txt"));
  EXPECT_EQ(intKey(over, "score"), 0);
  EXPECT_EQ(intKey(over, "overgame_count"), 1);
  const int coins = over["runtime"]["gameCoins"].get<int>();
  const int finalScore = over["runtime"]["classicFinalScore"].get<int>();
  EXPECT_GE(coins, 11);
  EXPECT_EQ(intKey(over, "money"), coins);
  EXPECT_TRUE(played(over, "Ogg/audio_failed.ogg"));

  // Settled: the rolls and the counter show the game, the buttons act.
  EXPECT_EQ(text(settled, "txt_score"), std::to_string(finalScore));
  EXPECT_EQ(text(settled, "txt_gotcoins"), std::to_string(coins));
  EXPECT_EQ(text(settled, "txt_money"), std::to_string(coins));
  EXPECT_TRUE(settled["runtime"]["buttonsEnabled"].get<bool>());
  EXPECT_TRUE(settled["runtime"]["gameInputEnabled"].get<bool>());
  EXPECT_EQ(countClass(settled, "RateLayer"), 0);

  // Replay: a new game on a fresh board, the tools back at their price;
  // the interstitial was asked for.
  EXPECT_EQ(countClass(replayed, "overLayer"), 0);
  EXPECT_EQ(countClass(replayed, "gameLayer"), 1);
  EXPECT_TRUE(replayed["runtime"]["classicRunning"].get<bool>());
  EXPECT_TRUE(replayed["files"].contains("data.txt"));
  EXPECT_EQ(intKey(replayed, "rollback_useCount"), 0);
  EXPECT_EQ(intKey(replayed, "chuizi_useCount"), 0);
  EXPECT_TRUE(played(replayed, "Ogg/transfer.ogg"));
  EXPECT_TRUE(called(replayed, "shIG"));

  // The second game over pays its own coins and, as the 2nd finished game,
  // brings the rate prompt.
  EXPECT_EQ(countClass(again, "overLayer"), 1);
  EXPECT_EQ(countClass(again, "RateLayer"), 1);
  EXPECT_EQ(intKey(again, "overgame_count"), 2);
  EXPECT_EQ(intKey(again, "money"), coins + again["runtime"]["gameCoins"].get<int>());

  // Later, then home.
  EXPECT_EQ(countClass(home, "RateLayer"), 0);
  EXPECT_EQ(countClass(home, "overLayer"), 0);
  EXPECT_EQ(countClass(home, "homeLayer"), 1);
  EXPECT_FALSE(home["runtime"]["overOpen"].get<bool>());
  EXPECT_FALSE(home["settings"].value("clickRate", false));
}

TEST_F(EndOfGameRun, TheOffersVideoDoublesTheCoinsThatTheGameOverScreenPays) {
  saveNearlyFullBoard();
  // 6000 points with tiles below 8: 57 coins, 114 doubled.
  const std::string script = "wait 3.5\n" + testing_support::dragLeftTo(2, 2) + "wait 1\n" + dumpStep("offer") +
                             "tap btn_CoinsAgree\nwait 0.2\n" + dumpStep("video") + "wait 2\n" + dumpStep("doubled") +
                             "tap btn_CoinsOk\nwait 0.2\n" + dumpStep("over") + "wait 4\n" + dumpStep("settled") +
                             "quit\n";
  const RunResult r =
      play(script, "--start classic --set money=1000 --set score=6000 --sdk video=ready --sdk ad-seconds=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json offer = dumped("offer"), video = dumped("video"), doubled = dumped("doubled"), over = dumped("over"),
             settled = dumped("settled");
  ASSERT_FALSE(settled.is_discarded()) << r.output;

  EXPECT_EQ(countClass(offer, "gameLayer"), 1);
  EXPECT_EQ(countClass(offer, "beforeOverLayer"), 1);
  EXPECT_EQ(text(offer, "txt_getMoney"), "57");
  EXPECT_EQ(intKey(offer, "money"), 1000);

  EXPECT_EQ(video["runtime"]["rewardPurpose"], 4);
  EXPECT_EQ(countClass(video, "beforeOverLayer"), 1);
  EXPECT_TRUE(called(video, "shRVG"));

  EXPECT_EQ(doubled["runtime"]["gameCoins"], 114);
  EXPECT_FALSE(doubled["runtime"]["waitingForAd"].get<bool>());
  EXPECT_EQ(text(doubled, "txt_getMoney"), "114");
  const json* ok = testing_support::findDumpedNode(doubled["scene"], "Button", "btn_CoinsOk");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE((*ok)["visible"].get<bool>());

  EXPECT_EQ(countClass(over, "beforeOverLayer"), 0);
  EXPECT_EQ(countClass(over, "gameLayer"), 0);
  EXPECT_EQ(countClass(over, "overLayer"), 1);
  EXPECT_EQ(intKey(over, "money"), 1114);
  EXPECT_EQ(text(settled, "txt_gotcoins"), "114");
  EXPECT_EQ(text(settled, "txt_money"), "1114");
}

TEST_F(EndOfGameRun, ASkippedVideoLeavesTheOfferAndNoThanksPaysTheCoinsOnce) {
  saveNearlyFullBoard();
  const std::string script = "wait 3.5\n" + testing_support::dragLeftTo(2, 2) + "wait 1\n" +
                             "tap btn_CoinsAgree\nwait 0.3\ntap btn_skip\nwait 1\n" + dumpStep("skipped") +
                             "tap btn_CoinsDisagree\nwait 4.5\n" + dumpStep("settled") + "quit\n";
  const RunResult r =
      play(script, "--start classic --set money=1000 --set score=6000 --sdk video=ready --sdk ad-seconds=5");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json skipped = dumped("skipped"), settled = dumped("settled");
  ASSERT_FALSE(settled.is_discarded()) << r.output;
  EXPECT_EQ(skipped["runtime"]["gameCoins"], 57);
  EXPECT_EQ(text(skipped, "txt_getMoney"), "57");
  EXPECT_EQ(countClass(settled, "overLayer"), 1);
  EXPECT_EQ(intKey(settled, "money"), 1057);
}

}  // namespace
