// A fresh install through the real runner, headless: the tutorial's three
// steps dragged by a script, its closing screen and its payment, then the
// first classic game under the daily reward.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "common/RunnerProcess.h"

namespace {

using nlohmann::json;
using testing_support::RunResult;

// The 540 x 960 window: 1370.25 x 2436 visible. The tray tile's centre and
// the finger's spot that brings the lifted tile over each cell of the row.
constexpr const char* kFromTray = "685 519";
constexpr const char* kOverColumn[] = {"481 1150", "685 1150", "889 1150"};

const json* node(const json& dump, const std::string& cls, const char* name = nullptr) {
  return testing_support::findDumpedNode(dump["scene"], cls, name);
}

// The position of a screen among the running scene's children (later is
// drawn over earlier); -1 when it is not there.
int placeOnStage(const json& dump, const std::string& cls) {
  const json& kids = dump["scene"]["children"];
  for (std::size_t k = 0; k < kids.size(); ++k)
    if (testing_support::findDumpedNode(kids[k], cls)) return static_cast<int>(k);
  return -1;
}

class TutorialRun : public ::testing::Test {
 protected:
  std::string dump(const std::string& name) { return "dump " + dir_ / (name + ".json") + "\n"; }
  json read(const std::string& name) { return testing_support::readJsonFile(dir_ / (name + ".json")); }
  static std::string dragTo(int column) {
    return std::string("drag ") + kFromTray + " " + kOverColumn[column] + " 0.5\n";
  }

  testing_support::ScratchDir dir_;
};

TEST_F(TutorialRun, AFreshInstallPlaysTheTutorialThenTheFirstGameUnderTheDailyReward) {
  const std::string script = "wait 2.5\n" + dump("start") +
                             // A drop on the wrong side goes back to the tray.
                             dragTo(0) + "wait 0.3\n" + dump("refused") +
                             // The three steps: the middle, the right, the left cell.
                             dragTo(1) + "wait 2.5\n" + dump("second") + dragTo(2) + "wait 2.5\n" + dragTo(0) +
                             "wait 2.3\n" + dump("closing") + "wait 0.5\n" + dump("paid") + "tap Button_1\nwait 1\n" +
                             dump("game") + "quit\n";
  const RunResult r = testing_support::runScript(TESSARY_RUNNER, dir_, script, "--seed 3 --sdk consent=skip");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const json start = read("start");
  const json* tutorial = node(start, "jiaochengLayer");
  ASSERT_NE(tutorial, nullptr) << "a fresh install opens the tutorial";
  EXPECT_EQ(node(start, "homeLayer"), nullptr);
  EXPECT_EQ(node(start, "dailyLayer"), nullptr);
  EXPECT_EQ((*tutorial)["tutorial"]["step"], 0);
  EXPECT_TRUE(start["runtime"].value("tutorialOpen", false));

  const json refused = read("refused");
  EXPECT_EQ((*node(refused, "jiaochengLayer"))["tutorial"]["step"], 0);

  const json second = read("second");
  const json& secondStep = (*node(second, "jiaochengLayer"))["tutorial"];
  EXPECT_EQ(secondStep["step"], 1);
  EXPECT_EQ(secondStep["caption"], "Same");

  const json closing = read("closing");
  const json* closingTutorial = node(closing, "jiaochengLayer");
  ASSERT_NE(closingTutorial, nullptr);
  EXPECT_TRUE((*closingTutorial)["tutorial"]["closingOpen"].get<bool>());
  EXPECT_TRUE((*closingTutorial)["tutorial"]["firstCompletion"].get<bool>());
  ASSERT_NE(node(closing, "", "Text_1_0_0_0"), nullptr);
  EXPECT_TRUE((*node(closing, "", "Text_1_0_0_0"))["visible"].get<bool>());
  EXPECT_EQ(closing["settings"].value("money", 0), 0);
  EXPECT_FALSE(closing["settings"].value("jiaocheng", false));

  const json paid = read("paid");
  EXPECT_EQ(paid["settings"].value("money", 0), 300);
  EXPECT_TRUE(paid["settings"].value("jiaocheng", false));

  const json game = read("game");
  EXPECT_EQ(node(game, "jiaochengLayer"), nullptr);
  EXPECT_FALSE(game["runtime"].value("tutorialOpen", true));
  ASSERT_NE(node(game, "gameLayer"), nullptr);
  ASSERT_NE(node(game, "dailyLayer"), nullptr);
  EXPECT_LT(placeOnStage(game, "gameLayer"), placeOnStage(game, "dailyLayer")) << "the daily reward is on top";
  EXPECT_EQ(game["settings"].value("GameCount", 0), 1);
  EXPECT_EQ(game["settings"].value("firstGame_time", 0), 20261223);
  EXPECT_EQ(game["settings"].value("lastGame_time", 0), 20261223);
  EXPECT_EQ(game["settings"].value("gameTimeCount", 0), 1);
  // The daily reward pays its first day as it opens: 300 more.
  EXPECT_EQ(game["settings"].value("money", 0), 600);
  EXPECT_EQ(game["settings"].value("gameTimeCount", 0), 1);
  EXPECT_TRUE(game["runtime"].value("firstGameAfterTutorial", false));
  EXPECT_TRUE(game["files"].contains("data.txt"));
}

}  // namespace
