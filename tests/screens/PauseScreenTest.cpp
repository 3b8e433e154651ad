// The pause screen over a classic game on the real layouts: the music, the
// four leaving buttons and their shared exit, replay stopping the old game
// first, help and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "board/gameLayer.h"
#include "common/OpenedScreens.h"
#include "screens/LiveScreenFixture.h"
#include "screens/ZOrder.h"
#include "screens/pauseLayer.h"
#include "ui/Button.h"

namespace {

using screentest::LiveScreenFixture;
using testing_support::OpenedScreens;

// Builds a classic game with the pause screen on top and keeps hold of both stages of the story:
// the pause screen is returned, the game stays in a member for checks after it has left.
class PauseScreenTest : public LiveScreenFixture {
 protected:
  // Some tests call this again for each row of a table, so the key is stored anew every time. The
  // base set-up has to run first.
  void SetUp() override {
    LiveScreenFixture::SetUp();
    store().setBool(kKeyJiaocheng, true);
  }
  // A classic game with the pause screen over it, as its pause button opens it.
  pauseLayer* pausedGame() {
    // Stored in the member before the pause screen opens, so the game outlives its removal from
    // the scene.
    game_ = static_cast<gameLayer*>(open(ScreenId::Classic));
    EXPECT_NE(game_.get(), nullptr) << logText();
    driver_.wait(1.0f);
    OpenArgs args;
    args.z = ZOrder::kPopup;
    auto* pause = static_cast<pauseLayer*>(open(ScreenId::Pause, nullptr, args));
    EXPECT_NE(pause, nullptr) << logText();
    // The opening frames bring the buttons in.
    driver_.wait(1.0f);
    (void)audio();
    (void)javaCalls();
    return pause;
  }
  static eng::ui::Button* button(pauseLayer* p, const std::string& name) {
    return p->find<eng::ui::Button>("root/Button_1/" + name);
  }

  // An owning reference, null until pausedGame() runs. Each further call replaces the game it
  // holds.
  eng::RefPtr<gameLayer> game_;
};

TEST_F(PauseScreenTest, PausesTheMusicForItsWholeLife) {
  // Opening asks for a pause even when the music is already off. Closing asks for a resume only
  // when the music key allows it.
  const struct {
    bool musicOff;
    std::vector<std::string> atTheEnd;
  } cases[] = {{false, {"resume "}}, {true, {}}};
  for (const auto& c : cases) {
    store().setBool(kKeyBgmusic, c.musicOff);
    (void)audio();
    auto* pause = static_cast<pauseLayer*>(open(ScreenId::Pause));
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(rp()->pauseOpen);
    EXPECT_EQ(audio(), (std::vector<std::string>{"pause "}));
    // No z was given in the arguments here, so this is the order the screen gets by default.
    EXPECT_EQ(pause->getLocalZOrder(), ZOrder::kPopup);
    pause->removeFromParent();
    runFrames(1);
    EXPECT_FALSE(rp()->pauseOpen);
    EXPECT_EQ(audio(), c.atTheEnd) << c.musicOff;
  }
}

TEST_F(PauseScreenTest, TheFourLeavingButtonsShareOneExitAndDifferAfterIt) {
  using Names = std::vector<std::string>;
  // The interstitial column is true only for home and replay without the no-ads key. Close and the
  // tutorial show none.
  const struct {
    const char* button;
    bool noAds;
    bool closesGameAtPress;
    bool interstitial;
    Names after;  // the screens asked for after the exit
  } cases[] = {
      {"btn_close", false, false, false, {}},
      {"btn_home", false, true, true, {"homeLayer"}},
      {"btn_home", true, true, false, {"homeLayer"}},
      {"btn_replay", false, false, true, {"gameLayer"}},
      {"btn_replay", true, false, false, {"gameLayer"}},
      // A tutorial that cannot be built (the recorder builds nothing) gives
      // way to the home screen.
      {"btn_tutorial", false, true, false, {"jiaochengLayer", "homeLayer"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.noAds ? " no ads" : ""));
    // The test framework sets up once per test, so each row rebuilds the fixture by hand. The
    // no-ads key must be stored after that and before the game opens.
    TearDown();
    SetUp();
    store().setBool(kKeyNoADS, c.noAds);
    pauseLayer* pause = pausedGame();
    ASSERT_NE(pause, nullptr);
    eng::RefPtr<pauseLayer> keep(pause);
    // Installed only now, because pausedGame() needs the openers that build actual screens. From
    // here on, requests are recorded instead.
    OpenedScreens opened({ScreenId::Home, ScreenId::Classic, ScreenId::Tutorial});
    tap(button(pause, c.button));
    EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"}));
    const std::vector<std::string> calls = javaCalls();
    // The ad is requested at the press, before the exit has run.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "shIG"), c.interstitial ? 1 : 0);
    EXPECT_EQ(rp()->waitingForAd, c.interstitial);
    // Close and replay must leave the flag alone. The other rows are not checked at this point.
    if (!c.closesGameAtPress) {
      EXPECT_FALSE(rp()->closeGameLayer);
    }
    for (const char* name : {"btn_close", "btn_home", "btn_replay", "btn_tutorial", "btn_help", "btn_set"})
      EXPECT_FALSE(button(pause, name)->isTouchEnabled()) << name;
    // The exit: 0.333 s from the press (two frames have run).
    driver_.wait(0.28f);
    EXPECT_NE(pause->getParent(), nullptr);
    EXPECT_TRUE(opened.names().empty());
    // Together with the tap's two frames, 0.32 s of waiting passes the 0.333 s exit, whereas 0.28
    // s does not.
    driver_.wait(0.04f);
    EXPECT_EQ(pause->getParent(), nullptr);
    EXPECT_FALSE(rp()->pauseOpen);
    EXPECT_EQ(opened.names(), c.after);
    // Home and the tutorial leave the game through its own flag; replay
    // takes it off itself and leaves the flag alone for the next game.
    EXPECT_FALSE(rp()->closeGameLayer);
    // Only btn_close returns to the running game. The other three buttons end it.
    const bool gameGone = std::string(c.button) != "btn_close";
    EXPECT_EQ(game_->getParent() == nullptr, gameGone);
    EXPECT_EQ(rp()->classicRunning, !gameGone);
  }
}

TEST_F(PauseScreenTest, TwoQuickPressesLeaveOnce) {
  pauseLayer* pause = pausedGame();
  OpenedScreens opened({ScreenId::Home, ScreenId::Classic});
  tap(button(pause, "btn_home"));
  // The first press has already turned off touch on every button, so these two taps must add
  // nothing to the recorded screens.
  tap(button(pause, "btn_replay"));
  tap(button(pause, "btn_home"));
  driver_.wait(0.5f);
  EXPECT_EQ(opened.names(), (std::vector<std::string>{"homeLayer"}));
}

TEST_F(PauseScreenTest, ReplayStopsTheGameBeforeItsBoardIsDeletedAndRemovesItBeforeTheNewOne) {
  pauseLayer* pause = pausedGame();
  // Something of the old game still pending: it would write the board again.
  bool ran = false;
  // Due after 0.1 s, well inside the 0.333 s exit. If replay did not stop the old game at the
  // press, this would bring the deleted board back.
  game_->runAction(eng::Sequence::create({eng::DelayTime::create(0.1f), eng::CallFunc::create([&ran] {
                                            ran = true;
                                            eng::FileUtils::instance().writeFileAtomic(
                                                eng::FileUtils::instance().writablePath() + "data.txt", "[]");
                                          })}));
  dir_.put("data.txt", "[]");
  store().setInt(kKeyScore, 40);
  tap(button(pause, "btn_replay"));
  // Checked right after the tap: the board is deleted, the score cleared and the actions stopped
  // without waiting for the exit.
  EXPECT_FALSE(eng::FileUtils::instance().exists(dir_ / "data.txt"));
  EXPECT_EQ(store().getInt(kKeyScore), 0);
  EXPECT_EQ(game_->getNumberOfRunningActions(), 0u);
  driver_.wait(0.5f);
  EXPECT_FALSE(ran) << "nothing of the stopped game runs";
  EXPECT_EQ(game_->getParent(), nullptr);
  // One classic game on stage: the new one, which stays.
  EXPECT_EQ(count("gameLayer"), 1);
  eng::Node* fresh = byType("gameLayer");
  ASSERT_NE(fresh, nullptr);
  // The addresses can be compared because game_ still holds the old node, so the new game cannot
  // have been given the same memory.
  EXPECT_NE(fresh, game_.get());
  // A close request left over from the old game would take the new one down during this time.
  driver_.wait(0.5f);
  EXPECT_EQ(byType("gameLayer"), fresh);
  EXPECT_TRUE(rp()->classicRunning);
}

TEST_F(PauseScreenTest, HomeKeepsTheSavedBoard) {
  pauseLayer* pause = pausedGame();
  // Written after the game has opened. Any later save or deletion by the game or the exit would
  // change this text.
  dir_.put("data.txt", "board");
  tap(button(pause, "btn_home"));
  driver_.wait(0.5f);
  EXPECT_EQ(dir_.get("data.txt"), "board");
  EXPECT_NE(byType("homeLayer"), nullptr);
  EXPECT_EQ(byType("gameLayer"), nullptr);
}

// The tutorial takes the game's place on the running scene once the pause
// screen has left; one that is not in the build leaves the home screen
// there instead.
TEST_F(PauseScreenTest, TheTutorialButtonPutsTheTutorialInPlaceOfTheGame) {
  for (const bool built : {true, false}) {
    SCOPED_TRACE(built ? "the tutorial" : "no tutorial in the build");
    TearDown();
    SetUp();
    pauseLayer* pause = pausedGame();
    OpenedScreens opened({ScreenId::Home});
    if (!built) opened.leaveOut(ScreenId::Tutorial);
    tap(button(pause, "btn_tutorial"));
    // The game goes on the next frame; the tutorial comes with the exit.
    EXPECT_EQ(byType("gameLayer"), nullptr);
    driver_.wait(0.28f);
    EXPECT_EQ(byType("jiaochengLayer"), nullptr);
    driver_.wait(0.04f);
    eng::Node* tutorial = byType("jiaochengLayer");
    EXPECT_EQ(tutorial != nullptr, built);
    if (tutorial) {
      EXPECT_EQ(tutorial->getParent(), scene());
    }
    EXPECT_EQ(rp()->tutorialOpen, built);
    EXPECT_EQ(opened.names(), built ? std::vector<std::string>{} : std::vector<std::string>{"homeLayer"});
    if (!built) {
      EXPECT_TRUE(logged("tutorial")) << logText();
    }
  }
}

TEST_F(PauseScreenTest, HelpOpensAtTheFirstPageOnItAndSettingsGoOnTheRunningScene) {
  pauseLayer* pause = pausedGame();
  OpenedScreens opened({ScreenId::HelpPages, ScreenId::Settings});
  tap(button(pause, "btn_help"));
  tap(button(pause, "btn_set"));
  // The number in brackets is the page asked for. Neither button starts the exit, so both can be
  // pressed one after the other.
  EXPECT_EQ(opened.names(), (std::vector<std::string>{"helpPageLayer(0)", "setLayer"}));
  EXPECT_EQ(opened.requests()[0].parent, pause);
  EXPECT_EQ(opened.requests()[1].parent, scene());
  EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg", "audio_btn.ogg"}));
  EXPECT_FALSE(pause->isLeaving());
  EXPECT_EQ(ScreenRegistry::row(ScreenId::Settings).z, 9999);
}

TEST_F(PauseScreenTest, ABackKeyDuringTheExitFinishesItAtOnce) {
  pauseLayer* pause = pausedGame();
  eng::RefPtr<pauseLayer> keep(pause);
  OpenedScreens opened({ScreenId::Home});
  tap(button(pause, "btn_home"));
  driver_.wait(0.1f);
  rp()->pauseOpen = false;  // what the back key does
  runFrames(1);
  EXPECT_EQ(pause->getParent(), nullptr);
  EXPECT_EQ(opened.names(), (std::vector<std::string>{"homeLayer"}));
  // Lets the rest of the normal exit time pass, to prove that the early finish does not open home
  // a second time.
  driver_.wait(0.5f);
  EXPECT_EQ(opened.names().size(), 1u);
}

TEST_F(PauseScreenTest, NothingReactsWhileButtonsAreDisabled) {
  pauseLayer* pause = pausedGame();
  OpenedScreens opened;
  rp()->buttonsEnabled = false;
  for (const char* name : {"btn_close", "btn_home", "btn_replay", "btn_tutorial", "btn_help", "btn_set"})
    tap(button(pause, name));
  // More than the 0.333 s exit, so a delayed leave would be seen too.
  driver_.wait(0.5f);
  EXPECT_TRUE(opened.names().empty());
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(pause->getParent(), scene());
  EXPECT_FALSE(rp()->closeGameLayer);
}

}  // namespace
