// The daily reward, the timed coin gift and the gift box through the real
// runner, headless, over the desktop stand-in of the phone's services: one
// data directory carried from day to day with --clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "common/RunnerProcess.h"

namespace {

using nlohmann::json;
using testing_support::RunResult;

// A player past the tutorial, with no consent notice in the way.
constexpr const char* kOptions = "--seed 5 --set jiaocheng=true --sdk consent=skip";

class RewardsFlow : public ::testing::Test {
 protected:
  // One start of the app at `clock`, on the same data directory every time.
  RunResult run(const std::string& clock, const std::string& script, const std::string& extra = "") {
    dir_.put("script.txt", script + "quit\n");
    return testing_support::runCommand(std::string(TESSARY_RUNNER) + " --headless --data-dir " +
                                       testing_support::shellQuote(dir_ / "data") + " --clock '" + clock + "' " +
                                       kOptions + " " + extra + " --script " +
                                       testing_support::shellQuote(dir_ / "script.txt"));
  }
  std::string dump(const std::string& name) { return "dump " + dir_ / (name + ".json") + "\n"; }
  json read(const std::string& name) { return testing_support::readJsonFile(dir_ / (name + ".json")); }
  static const json* node(const json& dump, const std::string& cls) {
    return testing_support::findDumpedNode(dump["scene"], cls);
  }
  static int money(const json& dump) { return dump["settings"].value("money", 0); }
  static bool called(const json& dump, const std::string& method) {
    for (const json& c : dump["platformCalls"])
      if (c.value("method", "") == method) return true;
    return false;
  }

  testing_support::ScratchDir dir_;
};

TEST_F(RewardsFlow, TheFirstVisitThenTheNextDayThenASecondStartThatDay) {
  // The splash and the fade take 1.4 s; the check mark lands 1.5 s later.
  RunResult r = run("2026-12-23 10:00:00", "wait 3.5\n" + dump("first") + "tap btn_DailyContinue\nwait 1.5\n" +
                                               dump("closed"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json first = read("first"), closed = read("closed");
  const json* daily = node(first, "dailyLayer");
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ((*daily)["game"]["day"], 1);
  EXPECT_EQ(money(first), 300);
  EXPECT_EQ(first["settings"].value("GameCount", 0), 1);
  EXPECT_EQ(first["settings"].value("firstGame_time", 0), 20261223);
  EXPECT_EQ(node(closed, "dailyLayer"), nullptr);
  EXPECT_TRUE(closed["runtime"]["dailyClosed"].get<bool>());
  // A morning close shows an interstitial.
  EXPECT_TRUE(called(closed, "shIG"));

  r = run("2026-12-24 09:30:00", "wait 3.5\n" + dump("next"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json next = read("next");
  daily = node(next, "dailyLayer");
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ((*daily)["game"]["day"], 2);
  EXPECT_EQ(money(next), 700);
  EXPECT_EQ(next["settings"].value("gameTimeCount", 0), 2);
  EXPECT_EQ(next["settings"].value("lastGame_time", 0), 20261224);

  r = run("2026-12-24 10:30:00", "wait 3.5\n" + dump("again"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json again = read("again");
  EXPECT_EQ(node(again, "dailyLayer"), nullptr);
  EXPECT_EQ(money(again), 700);
  EXPECT_EQ(again["settings"].value("GameCount", 0), 3);
}

TEST_F(RewardsFlow, TheNoonGiftOpensOnceADay) {
  // Today's visit was this morning.
  const std::string visited = "--set GameCount=2 --set lastGame_time=20261223 --set gameTimeCount=1";
  RunResult r = run("2026-12-23 11:59:57", "wait 2\n" + dump("morning") + "wait 2\n" + dump("noon") +
                                               "wait 0.6\ntap btn_close\nwait 3\n" + dump("after"),
                    visited);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json morning = read("morning"), noon = read("noon"), after = read("after");
  EXPECT_EQ(node(morning, "coinsLayer"), nullptr);
  ASSERT_NE(node(noon, "coinsLayer"), nullptr);
  EXPECT_EQ(money(noon), 100);
  EXPECT_TRUE(noon["settings"].value("lingqujiangli_xiawu", false));
  EXPECT_EQ(node(after, "coinsLayer"), nullptr);
  EXPECT_EQ(money(after), 100);
  EXPECT_TRUE(after["runtime"]["refreshCoinLabel"].get<bool>());

  // Later that afternoon: the noon gift was given.
  r = run("2026-12-23 15:00:00", "wait 3\n" + dump("later"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json later = read("later");
  EXPECT_EQ(node(later, "coinsLayer"), nullptr);
  EXPECT_EQ(money(later), 100);
}

TEST_F(RewardsFlow, AGiftBoxOpenedByAVideo) {
  // A classic game whose gift offer is due, the stand-in's video ready 3 s
  // after the start and playing for 2 s.
  const std::string options =
      "--start classic --set GameCount=2 --set lastGame_time=20261223 --set giftboxTimeCount=240 "
      "--set progressbar_count=1 --set money=40";
  RunResult r = run("2026-12-23 10:00:00",
                    "wait 5\ntap giftTouchArea\nwait 0.5\n" + dump("boxes") + "tap btn_box3\nwait 0.5\n" +
                        dump("gift") + "tap Button_2\nwait 3.5\n" + dump("paid") + "tap Button_2_0\nwait 2\n" +
                        dump("closed"),
                    options);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json boxes = read("boxes"), gift = read("gift"), paid = read("paid"), closed = read("closed");
  ASSERT_NE(node(boxes, "CoinGift1Layer"), nullptr);
  ASSERT_NE(node(gift, "CoinGift2Layer"), nullptr);
  EXPECT_EQ(gift["runtime"]["chosenGiftBox"], 2);
  const int reward = gift["runtime"]["giftBoxReward"].get<int>();
  EXPECT_GE(reward, 100);
  EXPECT_LE(reward, 149);
  EXPECT_EQ(money(gift), 40);
  EXPECT_EQ(money(paid), 40 + reward);
  EXPECT_EQ(paid["settings"].value("progressbar_count", 0), 2);
  EXPECT_TRUE((*node(paid, "CoinGift2Layer"))["game"]["rewardGiven"].get<bool>());
  EXPECT_EQ(node(closed, "CoinGift2Layer"), nullptr);
  EXPECT_EQ(money(closed), 40 + reward);
  EXPECT_LT(closed["settings"].value("giftboxTimeCount", 99), 5) << "the offer counts again";
  // The game screen showed its coin count going up.
  EXPECT_FALSE(closed["runtime"]["giftAddMoneyEffect"].get<bool>());
}

}  // namespace
