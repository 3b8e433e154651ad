// The tutorial as a player meets it: three steps dragged from the tray, the
// finger and the refused drops, then the closing screen, its payment and
// the classic game its button starts.
#include <string>
#include <vector>

#include "board/Floor.h"
#include "board/Hexagon.h"
#include "board/rules/Cells.h"
#include "common/OpenedScreens.h"
#include "input/EventDispatcher.h"
#include "modes/jiaochengLayer.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "screens/LiveScreenFixture.h"
#include "shell/HelloWorld.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/ImageView.h"
#include "util/CommUtils.h"

namespace {

using screentest::LiveScreenFixture;

class TutorialScreen : public LiveScreenFixture {
 protected:
  void SetUp() override {
    LiveScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    store().setInt(kKeyMaxNumber, 7);
  }
  void TearDown() override {
    tutorial_.reset();
    LiveScreenFixture::TearDown();
  }

  // Builds the tutorial on the running scene and lets the tray tile's
  // appear animation end.
  jiaochengLayer* start() {
    tutorial_ = jiaochengLayer::create();
    if (!tutorial_) return nullptr;
    scene()->addChild(tutorial_.get());
    driver_.wait(0.5f);
    (void)effects();
    return tutorial_.get();
  }
  [[nodiscard]] jiaochengLayer* tutorial() const { return tutorial_.get(); }
  [[nodiscard]] Hexagon* trayTile() const { return tutorial_->trayHexagon.get(); }

  [[nodiscard]] eng::Vec2 trayCentre() const { return {kW / 2, kH / 6 + 113}; }
  [[nodiscard]] static board::Cell cell(int column) {
    return board::rowCells(kW, kH / 2, board::kTutorialCells)[static_cast<std::size_t>(column)];
  }
  // Drags the tray tile so that, with the lift, it ends over the cell of
  // `column`, and lets go.
  void dragToCell(int column) {
    const board::Cell c = cell(column);
    driver_.drag(trayCentre().x, trayCentre().y, c.x + 97, c.y + 113 - 0.8f * 226, 0.5f);
  }
  // Drags the tray tile to a spot away from every cell and lets go.
  void dragAway() { driver_.drag(trayCentre().x, trayCentre().y, trayCentre().x + 400, trayCentre().y + 200, 0.5f); }
  void tapTray() { driver_.tap(trayCentre().x, trayCentre().y); }

  // Plays the steps before `step` with their right drops; each next step
  // (or the closing screen) has been up for kSettle seconds at the end.
  static constexpr float kSettle = 0.4f;
  void reach(int step) {
    for (int s = 0; s < step; ++s) {
      dragToCell(tutorial()->model().shownStep().target);
      driver_.wait(jiaochengLayer::kScanDelay + jiaochengLayer::kStepEndDelay + kSettle);
    }
    (void)effects();
  }

  // The finger's spot after the next glide has started.
  void nextGlide() { driver_.wait(jiaochengLayer::kFingerInterval); }

  [[nodiscard]] static bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  [[nodiscard]] eng::Node* closingNode(const std::string& name) const {
    return tutorial()->closingScreen() ? byName(name, tutorial()->closingScreen()) : nullptr;
  }

  eng::RefPtr<jiaochengLayer> tutorial_;
};

// --- the main scene ----------------------------------------------------------

// Until the tutorial is done the main scene opens it on the main layer, with
// no home screen and no daily reward; one that cannot be built leaves the
// home screen in its place.
TEST_F(TutorialScreen, TheMainSceneShowsTheTutorialUntilItIsDone) {
  struct Case {
    const char* what;
    bool built;
    std::vector<std::string> recorded;
  };
  const Case cases[] = {
      {"a fresh install", true, {}},
      {"a tutorial that cannot be built", false, {"homeLayer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    testing_support::OpenedScreens opened{ScreenId::Home, ScreenId::DailyReward};
    if (!c.built) opened.leaveOut(ScreenId::Tutorial);
    eng::Director::instance().runWithScene(HelloWorld::createScene());
    driver_.frames(1);
    eng::Node* main = eng::Director::instance().getRunningScene()->getChildren()[0];
    EXPECT_EQ(opened.names(), c.recorded);
    eng::Node* shown = byType("jiaochengLayer");
    EXPECT_EQ(shown != nullptr, c.built);
    if (shown) {
      EXPECT_EQ(shown->getParent(), main);
    }
    EXPECT_EQ(rp()->tutorialOpen, c.built);
    EXPECT_FALSE(rp()->dailyShown);
    eng::Director::instance().reset();
  }
}

// --- the steps ---------------------------------------------------------------

TEST_F(TutorialScreen, StartsOnTheFirstStepWithTheFingerPointingTheWay) {
  ASSERT_NE(start(), nullptr) << logText();
  EXPECT_TRUE(rp()->tutorialOpen);
  ASSERT_EQ(tutorial()->floors.size(), 3u);
  for (int column = 0; column < 3; ++column) {
    EXPECT_EQ(tutorial()->floors[static_cast<std::size_t>(column)]->getPosition(),
              eng::Vec2(kW / 2 - 301 + 204.0f * static_cast<float>(column), kH / 2));
  }
  ASSERT_NE(trayTile(), nullptr);
  EXPECT_TRUE(trayTile()->isVisible());
  EXPECT_EQ(trayTile()->getPosition(), eng::Vec2(kW / 2 - 97, kH / 6));
  EXPECT_EQ(trayTile()->getTag(), 1);

  // Once a second the finger glides from the tray to the middle cell: just
  // after the first second it sets out, just before the next it arrives.
  ASSERT_NE(tutorial()->finger, nullptr);
  // Off the screen until the first glide.
  EXPECT_EQ(tutorial()->finger->getPosition(), eng::Vec2(-kW, -kH));
  EXPECT_EQ(tutorial()->fingerFrom, eng::Vec2(kW / 2 - 97 + 77, kH / 6));
  EXPECT_EQ(tutorial()->fingerTo, eng::Vec2(cell(1).x + 77, cell(1).y));
  for (int glide = 0; glide < 2; ++glide) {
    SCOPED_TRACE("glide " + std::to_string(glide));
    driver_.wait(glide == 0 ? 0.55f : 0.15f);
    EXPECT_TRUE(tutorial()->finger->isVisible());
    EXPECT_NEAR(tutorial()->finger->getPositionX(), tutorial()->fingerFrom.x, 1.0f);
    EXPECT_LT(tutorial()->finger->getPositionY(), tutorial()->fingerFrom.y + 100);
    driver_.wait(0.85f);
    EXPECT_GT(tutorial()->finger->getPositionY(), tutorial()->fingerTo.y - 100);
  }
  tutorial_->removeFromParent();
  EXPECT_FALSE(rp()->tutorialOpen);
}

// Each step shows its picture, arrow and caption; the right drop plays out
// by the ordinary rules and, two seconds later, the next step comes.
TEST_F(TutorialScreen, ThreeStepsPlayOutByTheRules) {
  struct Case {
    const char* what;
    int picture;
    int arrowOver;  // -1: hidden
    const char* caption;
    eng::Color4B captionColour;
    std::vector<std::string> sounds;         // after the drop's scan
    std::vector<std::pair<int, int>> after;  // column, number
  };
  const Case cases[] = {
      {"a 1 completes three 1s", 0, -1, "", {}, {"audio_put.ogg", "audio_add.ogg"}, {{1, 2}}},
      {"a tool tile takes the 1 of its equal neighbours",
       1,
       0,
       "Same",
       {0, 255, 210, 255},
       {"audio_put.ogg", "audio_add.ogg"},
       {{2, 2}}},
      {"a tool tile beside unequal tiles fizzles",
       2,
       1,
       "Not same",
       {255, 0, 0, 255},
       {"audio_put.ogg", "audio_nowork.ogg"},
       {{1, 1}, {2, 2}}},
  };
  ASSERT_NE(start(), nullptr) << logText();
  for (int step = 0; step < 3; ++step) {
    const Case& c = cases[step];
    SCOPED_TRACE(c.what);
    ASSERT_EQ(tutorial()->step, step);
    ASSERT_TRUE(tutorial()->panel->isVisible());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tutorial()->pictures[k]->isVisible(), k == c.picture) << k;
    EXPECT_EQ(tutorial()->arrow->isVisible(), c.arrowOver >= 0);
    if (c.arrowOver >= 0) {
      const board::Cell over = cell(c.arrowOver);
      EXPECT_EQ(tutorial()->arrow->getPosition(), eng::Vec2(over.x + 87, over.y + 226));
      ASSERT_NE(tutorial()->arrowCaption, nullptr);
      EXPECT_EQ(tutorial()->arrowCaption->getString(), c.caption);
      EXPECT_EQ(tutorial()->arrowCaption->getTextColor(), c.captionColour);
    }
    EXPECT_EQ(trayTile()->isTool, step > 0);
    EXPECT_EQ(trayTile()->number, step == 0 ? 1 : 0);

    const int target = tutorial()->model().shownStep().target;
    dragToCell(target);
    EXPECT_FALSE(tutorial()->arrow->isVisible());
    EXPECT_FALSE(tutorial()->fingerActive);
    driver_.wait(jiaochengLayer::kScanDelay + 0.05f);
    const std::vector<std::string> heard = effects();
    for (const std::string& s : c.sounds) EXPECT_TRUE(has(heard, s)) << s;
    // Still this step's board while the animation plays.
    driver_.wait(1.5f);
    ASSERT_EQ(tutorial()->boardHexagons.size(), c.after.size());
    for (std::size_t k = 0; k < c.after.size(); ++k) {
      EXPECT_EQ(tutorial()->boardHexagons[k]->j, c.after[k].first);
      EXPECT_EQ(tutorial()->boardHexagons[k]->number, c.after[k].second);
    }
    EXPECT_TRUE(tutorial()->inputEnabled);
    driver_.wait(0.6f + kSettle);
  }
  // The closing screen: no panel, arrow or finger.
  ASSERT_NE(tutorial()->closingScreen(), nullptr) << logText();
  EXPECT_FALSE(tutorial()->panel->isVisible());
  EXPECT_FALSE(tutorial()->arrow->isVisible());
  EXPECT_FALSE(tutorial()->finger->isVisible());
  // Merges raise the highest tile only when they beat it; no score is kept.
  EXPECT_EQ(store().getInt(kKeyMaxNumber), 7);
  EXPECT_EQ(store().getInt(kKeyScore), 0);
  EXPECT_FALSE(eng::FileUtils::instance().exists(dir_ / RuntimeParam::kClassicBoardFile));
}

TEST_F(TutorialScreen, AMergeAboveTheHighestTileEverRaisesIt) {
  store().setInt(kKeyMaxNumber, 1);
  ASSERT_NE(start(), nullptr) << logText();
  dragToCell(1);
  driver_.wait(0.3f);
  EXPECT_EQ(store().getInt(kKeyMaxNumber), 2);
}

// Refused drops send the tile back and leave the step as it was; the finger
// shows again, except after a wrong free cell, where it waits for the next
// tap or release away from the cells.
TEST_F(TutorialScreen, RefusedDropsGoBackAndTheFingerComesBackByTheRule) {
  enum class Try { Tap, Away, WrongFreeCell };
  struct Case {
    const char* what;
    Try attempt;
    const char* sound;
    bool fingerAfter;
  };
  const Case cases[] = {
      {"a tap", Try::Tap, "audio_tap.ogg", true},
      {"a release away from the cells", Try::Away, "audio_noput.ogg", true},
      {"a release over a free cell that is not the target", Try::WrongFreeCell, "audio_noput.ogg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(start(), nullptr) << logText();
    nextGlide();
    ASSERT_TRUE(tutorial()->finger->isVisible());
    if (c.attempt == Try::Tap) tapTray();
    if (c.attempt == Try::Away) dragAway();
    if (c.attempt == Try::WrongFreeCell) {
      // Every step leaves only its target free, so the wrong free cell is
      // made here: the release over the left cell as if it were free.
      eng::EventDispatcher& touches = eng::Director::instance().eventDispatcher();
      touches.touchBegan(trayCentre());
      driver_.frames(1);
      tutorial()->dragState = 2;
      tutorial()->targetFloorIndex = 0;
      touches.touchEnded(trayCentre());
      driver_.frames(1);
    }
    const std::vector<std::string> heard = effects();
    EXPECT_TRUE(has(heard, c.sound));
    EXPECT_FALSE(has(heard, "audio_put.ogg"));
    EXPECT_EQ(tutorial()->fingerActive, c.fingerAfter);
    EXPECT_EQ(trayTile()->getPosition(), eng::Vec2(kW / 2 - 97, kH / 6));
    EXPECT_EQ(tutorial()->step, 0);
    ASSERT_EQ(tutorial()->boardHexagons.size(), 2u);
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(tutorial()->floors[static_cast<std::size_t>(column)]->occupied, column != 1) << column;
    nextGlide();
    EXPECT_EQ(tutorial()->finger->isVisible(), c.fingerAfter);
    if (!c.fingerAfter) {
      // The next tap brings it back.
      tapTray();
      EXPECT_TRUE(tutorial()->fingerActive);
      nextGlide();
      EXPECT_TRUE(tutorial()->finger->isVisible());
    }
    // The step still takes its right drop.
    dragToCell(1);
    EXPECT_EQ(tutorial()->step, 1);
    tutorial_->removeFromParent();
    tutorial_.reset();
  }
}

TEST_F(TutorialScreen, TheFingerHidesWhileTheTileIsHeld) {
  ASSERT_NE(start(), nullptr) << logText();
  nextGlide();
  eng::EventDispatcher& touches = eng::Director::instance().eventDispatcher();
  touches.touchBegan(trayCentre());
  EXPECT_TRUE(has(effects(), "audio_drag.ogg"));
  EXPECT_FALSE(tutorial()->fingerActive);
  EXPECT_EQ(trayTile()->getLocalZOrder(), 99);
  nextGlide();
  EXPECT_FALSE(tutorial()->finger->isVisible());
  touches.touchEnded(trayCentre());
}

// --- the closing screen ------------------------------------------------------

TEST_F(TutorialScreen, TheClosingButtonIsDeadForHalfASecond) {
  testing_support::OpenedScreens opened{ScreenId::Classic, ScreenId::DailyReward};
  ASSERT_NE(start(), nullptr) << logText();
  tutorial()->jiaochengOverEvent();
  driver_.frames(1);
  EXPECT_FALSE(rp()->buttonsEnabled);
  eng::Node* button = closingNode("Button_1");
  ASSERT_NE(button, nullptr) << logText();
  driver_.wait(0.3f);
  tap(button);
  // Even with the buttons enabled from elsewhere meanwhile.
  rp()->buttonsEnabled = true;
  tap(button);
  EXPECT_TRUE(opened.names().empty());
  EXPECT_TRUE(tutorial()->isRunning());
  driver_.wait(0.3f);
  EXPECT_TRUE(rp()->buttonsEnabled);
  tap(button);
  EXPECT_EQ(opened.names(), (std::vector<std::string>{"gameLayer", "dailyLayer"}));
  EXPECT_FALSE(tutorial()->isRunning());
  EXPECT_FALSE(rp()->tutorialOpen);
}

// The first completion pays, marks the tutorial done and starts the first
// game under the daily reward; a replay only starts a classic game.
TEST_F(TutorialScreen, FirstCompletionPaysAndStartsTheFirstGameAReplayOnlyPlays) {
  struct Case {
    const char* what;
    bool doneBefore;
    int coinsAdded;
    std::vector<std::string> opened;
    int gameCount;
  };
  const Case cases[] = {
      {"first completion", false, 300, {"gameLayer", "dailyLayer"}, 6},
      {"a replay", true, 0, {"gameLayer"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    testing_support::OpenedScreens opened{ScreenId::Classic, ScreenId::DailyReward};
    store().setBool(kKeyJiaocheng, c.doneBefore);
    store().setInt(kKeyMoney, 40);
    store().setInt(kKeyGameCount, 5);
    store().setInt(kKeyFirstGameTime, 20200101);
    store().setInt(kKeyLastGameTime, 20200102);
    store().setInt(kKeyGameTimeCount, 4);
    ASSERT_NE(start(), nullptr) << logText();
    reach(3);
    ASSERT_NE(tutorial()->closingScreen(), nullptr) << logText();
    // Nothing is paid before the button wakes.
    EXPECT_EQ(store().getInt(kKeyMoney), 40);
    EXPECT_EQ(store().getBool(kKeyJiaocheng), c.doneBefore);
    driver_.wait(jiaochengLayer::kClosingButtonDelay - kSettle + 0.1f);
    EXPECT_EQ(tutorial()->firstCompletion(), !c.doneBefore);
    for (const char* line : {"Text_1_0_0", "Text_1_0_0_0", "Image_2"}) {
      ASSERT_NE(closingNode(line), nullptr) << line;
      EXPECT_EQ(closingNode(line)->isVisible(), !c.doneBefore) << line;
    }
    EXPECT_EQ(store().getInt(kKeyMoney), 40 + c.coinsAdded);
    EXPECT_TRUE(store().getBool(kKeyJiaocheng));
    EXPECT_TRUE(has(effects(), "audio_newrecord.ogg"));
    EXPECT_EQ(count("ParticleSystem", tutorial()), 4);

    tap(closingNode("Button_1"));
    EXPECT_EQ(opened.names(), c.opened);
    EXPECT_EQ(rp()->firstGameAfterTutorial, !c.doneBefore);
    EXPECT_EQ(store().getInt(kKeyGameCount), c.gameCount);
    const int today = CommUtils::getcurrTime_ymd();
    EXPECT_EQ(store().getInt(kKeyFirstGameTime), c.doneBefore ? 20200101 : today);
    EXPECT_EQ(store().getInt(kKeyLastGameTime), c.doneBefore ? 20200102 : today);
    EXPECT_EQ(store().getInt(kKeyGameTimeCount), c.doneBefore ? 4 : 1);
    // Paid once: nothing more arrives with the button.
    EXPECT_EQ(store().getInt(kKeyMoney), 40 + c.coinsAdded);
    EXPECT_FALSE(rp()->tutorialOpen);
    tutorial_.reset();
  }
}

// Coins credited while the closing screen waits are kept: the payment adds
// to the stored balance of that moment.
TEST_F(TutorialScreen, ThePaymentAddsToCoinsThatArrivedMeanwhile) {
  ASSERT_NE(start(), nullptr) << logText();
  tutorial()->jiaochengOverEvent();
  driver_.wait(0.2f);
  store().setInt(kKeyMoney, 1000);
  driver_.wait(0.4f);
  EXPECT_EQ(store().getInt(kKeyMoney), 1300);
}

// A player who leaves after the payment starts at home next time, with the
// coins once; one who leaves before it meets the tutorial again, unpaid.
TEST_F(TutorialScreen, LeavingDuringTheClosingScreenThenStartingAgain) {
  struct Case {
    const char* what;
    float stay;
    int coins;
    std::vector<std::string> nextStart;  // besides the tutorial
    bool tutorialAgain;
  };
  const Case cases[] = {
      {"after the payment", 0.6f, 300, {"homeLayer", "dailyLayer"}, false},
      {"before the payment", 0.3f, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_NE(start(), nullptr) << logText();
    tutorial()->jiaochengOverEvent();
    driver_.wait(c.stay);
    // The app ends here: the stage goes, and a new process starts.
    tutorial_.reset();
    eng::Director::instance().reset();
    EXPECT_TRUE(rp()->buttonsEnabled);
    RuntimeParam::resetForTests();
    testing_support::OpenedScreens opened{ScreenId::Home, ScreenId::DailyReward};
    eng::Director::instance().runWithScene(HelloWorld::createScene());
    driver_.frames(1);
    EXPECT_EQ(opened.names(), c.nextStart);
    EXPECT_EQ(byType("jiaochengLayer") != nullptr, c.tutorialAgain);
    EXPECT_EQ(store().getInt(kKeyMoney), c.coins);
    eng::Director::instance().reset();
  }
}

// A closing screen that cannot be shown (a damaged layout, or one without
// its button) is logged, and the tutorial ends as if its button had been
// pressed once it would have woken: paid the first time, then the game.
TEST_F(TutorialScreen, AClosingScreenThatCannotBeShownStillPaysAndStartsTheGame) {
  struct Case {
    const char* what;
    const char* layout;
    const char* why;  // in the log line
  };
  const Case cases[] = {
      {"damaged", "{\"root\": ", "cannot be loaded"},
      {"without its button",
       R"({"size": [1125, 2436], "root": {"type": "Panel", "size": [1125, 2436], "children": [)"
       R"({"type": "Panel", "name": "Panel_3", "children": [{"type": "Text", "name": "Text_1_0_0"},)"
       R"({"type": "Text", "name": "Text_1_0_0_0"}, {"type": "ImageView", "name": "Image_2"}]},)"
       R"({"type": "Panel", "name": "Panel_4"}]}})",
       "Button_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // A folder searched first holds the closing layout.
    eng::FileUtils& files = eng::FileUtils::instance();
    const std::vector<std::string> paths = files.searchPaths();
    files.clearSearchPaths();
    files.addSearchPath(dir_ / "broken/");
    for (const std::string& p : paths) files.addSearchPath(p);
    dir_.put(std::string("broken/") + jiaochengLayer::kClosingFile, c.layout);
    testing_support::OpenedScreens opened{ScreenId::Classic, ScreenId::DailyReward};
    ASSERT_NE(start(), nullptr) << logText();
    tutorial()->jiaochengOverEvent();
    driver_.frames(1);
    EXPECT_TRUE(logged("TutorialsLayer_0.csb")) << logText();
    EXPECT_TRUE(logged(c.why)) << logText();
    EXPECT_EQ(tutorial()->closingScreen(), nullptr);
    EXPECT_TRUE(opened.names().empty());
    driver_.wait(jiaochengLayer::kClosingButtonDelay + 0.05f);
    EXPECT_EQ(opened.names(), (std::vector<std::string>{"gameLayer", "dailyLayer"}));
    EXPECT_EQ(store().getInt(kKeyMoney), 300);
    EXPECT_TRUE(store().getBool(kKeyJiaocheng));
    EXPECT_TRUE(rp()->buttonsEnabled);
    EXPECT_FALSE(rp()->tutorialOpen);
    tutorial_.reset();
  }
}

// A tutorial taken off the stage while its closing screen holds the buttons
// gives them back.
TEST_F(TutorialScreen, GoingBeforeTheButtonWakesGivesTheButtonsBack) {
  ASSERT_NE(start(), nullptr) << logText();
  tutorial()->jiaochengOverEvent();
  driver_.wait(0.2f);
  ASSERT_FALSE(rp()->buttonsEnabled);
  tutorial_->removeFromParent();
  EXPECT_TRUE(rp()->buttonsEnabled);
  EXPECT_FALSE(rp()->tutorialOpen);
}

}  // namespace
