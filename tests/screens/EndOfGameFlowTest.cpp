// The end of a game through the main scene and the real classic screen:
// the hand-off at game over with and without a video, two games in one
// process each paying their own coins, a screen that cannot be built, and
// the back key on every end-of-game screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/OpenedScreens.h"
#include "screens/EndOfGameFixture.h"
#include "sdk/SdkHandlers.h"
#include "shell/HelloWorld.h"

namespace {

using screentest::EndOfGameFixture;
using Names = std::vector<std::string>;

// The main scene on the running scene as after the tutorial and today's
// visit reward, its home screen put away as a game start would.
class EndOfGameFlowTest : public EndOfGameFixture {
 protected:
  void SetUp() override {
    EndOfGameFixture::SetUp();
    if (HasFatalFailure()) return;
    rp()->firstMainSceneInit = false;
    // Today's visit reward (the fixture's clock: 1 March 2026) was had.
    store().setInt(kKeyGameCount, 1);
    store().setInt(kKeyLastGameTime, 20260301);
    main_ = HelloWorld::create();
    ASSERT_NE(main_, nullptr);
    scene()->addChild(main_);
    driver_.wait(0.5f);
    // A game start would have put the home screen away.
    if (eng::Node* home = byType("homeLayer")) home->removeFromParent();
    runFrames(1);
    ASSERT_EQ(shown(), Names{});
  }
  // The screens on stage, outermost first.
  static Names shown() {
    Names out;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
      const std::string t = n->typeName();
      for (const char* s :
           {"homeLayer", "dailyLayer", "gameLayer", "pauseLayer", "beforeOverLayer", "overLayer", "RateLayer"})
        if (t == s) out.push_back(t);
      for (eng::Node* c : n->getChildren()) walk(c);
    };
    walk(eng::Director::instance().getRunningScene());
    return out;
  }
  // A classic game one placement from its end, with this score.
  void playToTheLastTile(int score) {
    saveNearlyFullBoard();
    store().setInt(kKeyScore, score);
    ASSERT_NE(open(ScreenId::Classic), nullptr) << logText();
    driver_.wait(1.0f);
    placeLastTile();
  }
  void pressNamed(const std::string& name) { tap(name); }

  HelloWorld* main_ = nullptr;
};

TEST_F(EndOfGameFlowTest, WithAVideoReadyTheOfferShowsOverTheBoardAndTheGameLeavesWithIt) {
  setVideoReady(true);
  playToTheLastTile(6000);
  EXPECT_EQ(shown(), (Names{"gameLayer", "beforeOverLayer"}));
  EXPECT_TRUE(rp()->classicRunning);
  EXPECT_EQ(rp()->classicFinalScore, 6000);
  driver_.wait(0.5f);
  pressNamed("btn_CoinsDisagree");
  driver_.wait(0.1f);
  EXPECT_EQ(shown(), (Names{"overLayer"}));
  EXPECT_FALSE(rp()->classicRunning);
  EXPECT_EQ(byType("overLayer")->getLocalZOrder(), ZOrder::kPopup);
}

TEST_F(EndOfGameFlowTest, WithoutAVideoTheGameLeavesAndTheGameOverScreenTakesItsPlace) {
  setVideoReady(false);
  playToTheLastTile(6000);
  EXPECT_EQ(shown(), (Names{"overLayer"}));
  EXPECT_FALSE(rp()->classicRunning);
  EXPECT_EQ(byType("overLayer")->getLocalZOrder(), ZOrder::kPopup);
}

TEST_F(EndOfGameFlowTest, TwoGamesInOneProcessEachPayTheirOwnCoins) {
  store().setInt(kKeyMoney, 1000);
  // The first game: the offer, a finished video, its doubled coins.
  setVideoReady(true);
  playToTheLastTile(6000);  // 57 coins
  driver_.wait(0.5f);
  pressNamed("btn_CoinsAgree");
  finishRewardADCallBack("");
  // The waiting cover the request brought up takes touches for a second.
  driver_.wait(1.1f);
  pressNamed("btn_CoinsOk");
  EXPECT_EQ(money(), 1000 + 114);
  driver_.wait(4.0f);
  pressNamed("btn_home");
  driver_.wait(0.4f);
  EXPECT_EQ(shown(), (Names{"homeLayer"}));
  if (eng::Node* home = byType("homeLayer")) home->removeFromParent();

  // The second: no video, straight to the game-over screen, which works out
  // this game's coins instead of paying the first game's again.
  setVideoReady(false);
  playToTheLastTile(0);  // 11 coins
  EXPECT_EQ(shown(), (Names{"overLayer"}));
  EXPECT_EQ(rp()->gameCoins, 11);
  EXPECT_EQ(money(), 1000 + 114 + 11);
  EXPECT_EQ(store().getInt(kKeyOvergameCount), 2);
  driver_.wait(5.0f);
  EXPECT_EQ(money(), 1000 + 114 + 11);
}

TEST_F(EndOfGameFlowTest, AnEndOfGameScreenThatCannotBeBuiltLeavesNeitherABoardNorAnEmptyStage) {
  const struct {
    const char* what;
    bool videoReady;
    std::vector<const char*> damaged;  // layouts that no longer load
    Names after;
  } cases[] = {
      {"no offer", true, {"beforeOverLayer_0.csb"}, {"overLayer"}},
      {"no game-over screen", false, {"overLayer_0.csb"}, {"homeLayer"}},
      {"neither", true, {"beforeOverLayer_0.csb", "overLayer_0.csb"}, {"homeLayer"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // A folder searched first holds the damaged layouts.
    eng::FileUtils& files = eng::FileUtils::instance();
    const std::vector<std::string> paths = files.searchPaths();
    files.clearSearchPaths();
    files.addSearchPath(dir_ / "damaged/");
    for (const std::string& p : paths) files.addSearchPath(p);
    for (const char* layout : c.damaged) dir_.put(std::string("damaged/") + layout, "{\"root\": ");
    setVideoReady(c.videoReady);
    playToTheLastTile(0);  // 11 coins
    driver_.wait(0.1f);
    EXPECT_EQ(shown(), c.after);
    EXPECT_EQ(money(), 11);
    EXPECT_FALSE(rp()->classicRunning);
    EXPECT_TRUE(logged("cannot be built")) << logText();
  }
}

TEST_F(EndOfGameFlowTest, TheBackKeyOnTheEndOfGameScreens) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    Names before, after;
  } cases[] = {
      {"offer over the board",
       [this] {
         open(ScreenId::Classic);
         open(ScreenId::BeforeGameOver);
         driver_.wait(1.0f);
       },
       {"gameLayer", "beforeOverLayer"},
       {"gameLayer", "beforeOverLayer"}},
      {"game over, settling",
       [this] {
         open(ScreenId::GameOver);
         driver_.wait(3.7f);
       },
       {"overLayer"},
       {"overLayer"}},
      {"game over, settled",
       [this] {
         open(ScreenId::GameOver);
         driver_.wait(3.9f);
       },
       {"overLayer"},
       {"homeLayer"}},
      {"rate prompt over game over",
       [this] {
         store().setInt(kKeyOvergameCount, 1);
         open(ScreenId::GameOver);
         driver_.wait(3.9f);
       },
       {"overLayer", "RateLayer"},
       {"overLayer"}},
      // The key during the replay's exit finishes it at once.
      {"game over, replay pressed",
       [this] {
         open(ScreenId::GameOver);
         driver_.wait(3.9f);
         pressNamed("btn_replay");
       },
       {"overLayer"},
       {"gameLayer"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    finishedGame(0, 9, 3000);
    c.arrange();
    ASSERT_EQ(shown(), c.before);
    driver_.keyBack();
    runFrames(1);
    EXPECT_EQ(shown(), c.after);
  }
}

TEST_F(EndOfGameFlowTest, ASecondBackKeyClosesTheGameOverScreenAfterThePrompt) {
  finishedGame(0, 9, 3000);
  store().setInt(kKeyOvergameCount, 1);
  open(ScreenId::GameOver);
  driver_.wait(3.9f);
  ASSERT_EQ(shown(), (Names{"overLayer", "RateLayer"}));
  driver_.keyBack();
  runFrames(1);
  EXPECT_EQ(shown(), (Names{"overLayer"}));
  driver_.keyBack();
  runFrames(1);
  EXPECT_EQ(shown(), (Names{"homeLayer"}));
}

}  // namespace
