// The store, the free video, the waiting cover and the second mode's lock
// through the real runner, headless, over the desktop stand-in: a pack
// bought in the stand-in's dialog and the app started again right after the
// report, a purchase cancelled and one that fails, the free video, and the
// unlock with and without the coins for it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "common/RunnerProcess.h"

namespace {

using nlohmann::json;
using testing_support::RunResult;

// A player past the tutorial who has had today's visit reward, with no
// consent notice in the way; 10:00, so no timed gift either.
constexpr const char* kOptions =
    "--seed 5 --set jiaocheng=true --set GameCount=2 --set lastGame_time=20261223 --sdk consent=skip";
constexpr const char* kClock = "2026-12-23 10:00:00";
// The splash and its fade take 1.4 s; the home screen has popped in by 2.5.
constexpr const char* kAtHome = "wait 2.5\n";

class StoreFlow : public ::testing::Test {
 protected:
  RunResult run(const std::string& script, const std::string& extra = "") {
    dir_.put("script.txt", script + "quit\n");
    return testing_support::runCommand(std::string(TESSARY_RUNNER) + " --headless --data-dir " +
                                       testing_support::shellQuote(dir_ / "data") + " --clock '" + kClock + "' " +
                                       kOptions + " " + extra + " --script " +
                                       testing_support::shellQuote(dir_ / "script.txt"));
  }
  std::string dump(const std::string& name) { return "dump " + dir_ / (name + ".json") + "\n"; }
  json read(const std::string& name) { return testing_support::readJsonFile(dir_ / (name + ".json")); }
  static const json* node(const json& dump, const std::string& cls, const char* name = nullptr) {
    return testing_support::findDumpedNode(dump["scene"], cls, name);
  }
  static int money(const json& dump) { return dump["settings"].value("money", 0); }
  static int calls(const json& dump, const std::string& method) {
    int n = 0;
    for (const json& c : dump["platformCalls"])
      if (c.value("method", "") == method) ++n;
    return n;
  }

  testing_support::ScratchDir dir_;
};

TEST_F(StoreFlow, APackBoughtInTheDialogIsPaidOnceAndKeptAcrossARestart) {
  // The report comes a frame after the answer. Just after it, with the
  // coins still flying, the app is killed outright (no quit, no flush).
  dir_.put("script.txt", std::string(kAtHome) + "tap btn_store\nwait 1\n" + dump("store") + "tap Button_3\nwait 0.2\n" +
                             dump("dialog") + "tap btn_ok\nframes 2\n" + dump("reported") + "wait 600\nquit\n");
  const std::string reported = dir_ / "reported.json";
  RunResult r =
      testing_support::runCommand("( " + std::string(TESSARY_RUNNER) + " --headless --data-dir " +
                                  testing_support::shellQuote(dir_ / "data") + " --clock '" + kClock + "' " + kOptions +
                                  " --set money=40 --script " + testing_support::shellQuote(dir_ / "script.txt") +
                                  " & p=$!; for i in $(seq 1 1200); do [ -s " + testing_support::shellQuote(reported) +
                                  " ] && break; sleep 0.05; done; sleep 0.3; kill -9 $p; wait $p; echo killed $? )");
  ASSERT_NE(r.output.find("killed 137"), std::string::npos) << r.output;
  const json store = read("store"), dialog = read("dialog"), report = read("reported");
  ASSERT_NE(node(store, "storeLayer"), nullptr) << r.output;
  EXPECT_TRUE(store["runtime"]["storeOpen"].get<bool>());
  EXPECT_GE(calls(store, "gAPIN"), 1) << "prices asked when the store opens";
  EXPECT_EQ(calls(dialog, "QZpae"), 1);
  EXPECT_NE(node(dialog, "", "platformPurchase"), nullptr);
  EXPECT_EQ(money(dialog), 40) << "asking pays nothing";
  EXPECT_EQ(money(report), 1040);

  // Started again: the coins are there, and nothing pays them again.
  r = run(std::string(kAtHome) + dump("restarted") + "tap btn_store\nwait 2\n" + dump("store-again"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(money(read("restarted")), 1040);
  const json again = read("store-again");
  EXPECT_EQ(money(again), 1040);
  const json* shown = node(again, "storeLayer");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ((*shown)["game"]["shownMoney"], 1040);
}

TEST_F(StoreFlow, ACancelledAndAFailedPurchasePayNothing) {
  RunResult r = run(std::string(kAtHome) + "tap btn_store\nwait 1\ntap Button_4\nwait 0.2\ntap btn_cancel\nwait 2\n" +
                        dump("cancelled"),
                    "--set money=40");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json cancelled = read("cancelled");
  EXPECT_EQ(money(cancelled), 40);
  EXPECT_EQ(node(cancelled, "", "platformPurchase"), nullptr);
  EXPECT_NE(node(cancelled, "storeLayer"), nullptr);

  r = run(std::string(kAtHome) + "tap btn_store\nwait 1\ntap Button_5\nwait 2\n" + dump("failed"),
          "--sdk purchase=fail");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json failed = read("failed");
  EXPECT_EQ(calls(failed, "QZpae"), 1);
  EXPECT_EQ(money(failed), 40);
  EXPECT_NE(r.output.find("ifpurchase_success:0"), std::string::npos) << r.output;
}

TEST_F(StoreFlow, TheFreeVideoPaysAHundredUnderTheWaitingCover) {
  // The stand-in has a video ready 3 s after the start; its ad plays 2 s.
  RunResult r =
      run(std::string(kAtHome) + "wait 1\ntap btn_store\nwait 1\n" + dump("offered") + "tap Button_8\nframes 2\n" +
              dump("asked") + "wait 1.2\n" + dump("covered") + "wait 2\n" + dump("paid"),
          "--set money=40");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json offered = read("offered"), asked = read("asked"), covered = read("covered"), paid = read("paid");
  const json* video = node(offered, "", "Button_8");
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE((*video)["visible"].get<bool>());
  EXPECT_NE(node(asked, "waitAdLayer"), nullptr) << "the cover goes over the store";
  EXPECT_EQ(node(covered, "waitAdLayer"), nullptr) << "for one second";
  EXPECT_FALSE(covered["runtime"]["waitingForAd"].get<bool>());
  EXPECT_EQ(money(covered), 40);
  EXPECT_EQ(money(paid), 140);
  EXPECT_TRUE(paid["settings"].value("store_bofangshiping", false));
}

TEST_F(StoreFlow, TheSecondModeUnlocksWithTheCoinsAndOpensTheStoreWithout) {
  RunResult r = run(std::string(kAtHome) + "tap btn_play_single\nwait 1\n" + dump("lock") +
                        "tap btn_leaderboard\nwait 1\n" + dump("unlocked"),
                    "--set money=2500");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(node(read("lock"), "LockLayer"), nullptr) << r.output;
  const json unlocked = read("unlocked");
  EXPECT_EQ(money(unlocked), 500);
  EXPECT_TRUE(unlocked["settings"].value("single_unlock", false));
  EXPECT_EQ(node(unlocked, "LockLayer"), nullptr);
  // From then on the same button starts the mode.
  r = run(std::string(kAtHome) + "tap btn_play_single\nwait 1.5\n" + dump("second-mode"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json second = read("second-mode");
  EXPECT_NE(node(second, "gameLayer_single"), nullptr);
  EXPECT_EQ(node(second, "LockLayer"), nullptr);
  EXPECT_EQ(money(second), 500);

  r = run(std::string(kAtHome) + "tap btn_play_single\nwait 1\ntap btn_leaderboard\nwait 1\n" + dump("short"),
          "--set money=1999 --set single_unlock=false");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json shortOf = read("short");
  EXPECT_EQ(money(shortOf), 1999);
  EXPECT_FALSE(shortOf["settings"].value("single_unlock", false));
  EXPECT_EQ(node(shortOf, "LockLayer"), nullptr);
  EXPECT_NE(node(shortOf, "storeLayer"), nullptr);
}

}  // namespace
