// The home screen on the real layout: what it shows, its pulses and
// per-frame pictures, every button, and the play exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/OpenedScreens.h"
#include "scene/Sprite.h"
#include "screens/LiveScreenFixture.h"
#include "screens/homeLayer.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

using screentest::LiveScreenFixture;
using testing_support::OpenedScreens;

// Opens the home screen and finds its buttons and the badge for the tests. They set stored keys,
// tap, let frames run, then compare pictures, sounds, Java calls and opened screens.
class HomeScreenTest : public LiveScreenFixture {
 protected:
  // A home screen on the running scene, a frame after it was added.
  homeLayer* home() {
    // Sounds and Java calls made while opening are dropped here, so a test sees just those its own
    // taps cause. Keys that must count at opening have to be stored before this call.
    auto* h = static_cast<homeLayer*>(open(ScreenId::Home));
    EXPECT_NE(h, nullptr) << logText();
    (void)audio();
    (void)javaCalls();
    return h;
  }
  static eng::ui::Button* button(homeLayer* h, std::string_view path) { return h->find<eng::ui::Button>(path); }
  // The badge is looked up by type, as the first sprite among the children of the second mode's
  // button. The result is null when the button has no sprite child.
  static eng::Sprite* badge(homeLayer* h) {
    for (eng::Node* c : button(h, "root_play/btn_play_single")->getChildren())
      if (auto* s = dynamic_cast<eng::Sprite*>(c)) return s;
    return nullptr;
  }
};

TEST_F(HomeScreenTest, ShowsBothBestScoresTheBadgeAndTheSocialButtonItUses) {
  store().setInt(kKeyMaxScore, 12345);
  store().setInt(kKeyMaxScoreSingle, 678);
  homeLayer* h = home();
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->typeName(), "homeLayer");
  EXPECT_TRUE(rp()->homeOpen);
  EXPECT_EQ(h->find<eng::ui::Text>("root_top/Classic")->getString(), "12345");
  EXPECT_EQ(h->find<eng::ui::Text>("root_top/1Block")->getString(), "678");
  EXPECT_TRUE(button(h, "root_upbanner/btn_dianzan")->isVisible());
  EXPECT_FALSE(button(h, "root_upbanner/btn_ins")->isVisible());
  eng::Sprite* b = badge(h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getTextureName(), "UIWood/NewMode_wood.png");
  const eng::Size single = button(h, "root_play/btn_play_single")->getContentSize();
  // The position is in the button's own space, 50 units short of its width and height. A button of
  // 300 by 200 would put the badge at (250, 150).
  EXPECT_EQ(b->getPosition(), eng::Vec2(single.width - 50, single.height - 50));
  // The screen is charcoal under its layout.
  EXPECT_EQ(h->getColor(), (eng::Color3B{54, 54, 54}));
  h->removeFromParent();
  EXPECT_FALSE(rp()->homeOpen);
}

TEST_F(HomeScreenTest, PicturesAndTheBadgeFollowTheKeysEveryFrame) {
  homeLayer* h = home();
  ASSERT_NE(h, nullptr);
  // The first two keys mean switched off: false gives the On picture and true the Off picture. The
  // rows mix unlocked and entered, which shows that the button's picture depends on the first and
  // the badge on the second alone.
  const struct {
    bool bgmusic, shengyin, unlocked, entered;
    const char* music;
    const char* sound;
    const char* single;
  } cases[] = {
      {false, false, false, false, "UIWood/HomeMusicOn_wood.png", "UIWood/HomeSoundOn_wood.png",
       "UIWood/SingleMode_2_wood.png"},
      {true, false, true, true, "UIWood/HomeMusicOff_wood.png", "UIWood/HomeSoundOn_wood.png",
       "UIWood/SingleMode_1_wood.png"},
      {false, true, false, true, "UIWood/HomeMusicOn_wood.png", "UIWood/HomeSoundOff_wood.png",
       "UIWood/SingleMode_2_wood.png"},
      {true, true, true, false, "UIWood/HomeMusicOff_wood.png", "UIWood/HomeSoundOff_wood.png",
       "UIWood/SingleMode_1_wood.png"},
  };
  for (const auto& c : cases) {
    store().setBool(kKeyBgmusic, c.bgmusic);
    store().setBool(kKeyShengyin, c.shengyin);
    store().setBool(kKeySingleUnlock, c.unlocked);
    store().setBool(kKeyOpenSingle, c.entered);
    // The same home screen stays open through all rows, so one frame must be enough to pick up
    // changed keys.
    runFrames(1);
    EXPECT_EQ(button(h, "root_BGM/btn_BGM")->getNormalTextureName(), c.music);
    EXPECT_EQ(button(h, "root_sound/btn_sound")->getNormalTextureName(), c.sound);
    EXPECT_EQ(button(h, "root_play/btn_play_single")->getNormalTextureName(), c.single);
    EXPECT_EQ(badge(h)->isVisible(), !c.entered);
  }
}

TEST_F(HomeScreenTest, ThePlayButtonBreathesFromThreeQuartersOfASecondAndItsTwinAFifthLater) {
  homeLayer* h = home();
  ASSERT_NE(h, nullptr);
  eng::ui::Button* play = button(h, "root_play/btn_play");
  eng::ui::Button* twin = button(h, "root_play/btn_play_1");
  // Just before 0.75 s neither pulses; the opening frames have set scale 1.
  driver_.wait(0.7f);
  EXPECT_EQ(play->getNumberOfRunningActions(), 0u);
  // Now about 0.8 s in, between the first pulse at 0.75 s and the twin's at 0.95 s.
  driver_.wait(0.1f);
  EXPECT_EQ(play->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(twin->getNumberOfRunningActions(), 0u);
  driver_.wait(0.2f);
  EXPECT_EQ(twin->getNumberOfRunningActions(), 1u);
  // Up to 1.1 two seconds after the start, down to 0.9 two seconds later,
  // and on again.
  driver_.wait(1.75f);  // 2.75 s
  EXPECT_NEAR(play->getScale(), 1.1f, 0.005f);
  // The twin began 0.2 s later, so it is only 1.8 s into its two-second rise and still smaller.
  EXPECT_LT(twin->getScale(), play->getScale());
  driver_.wait(2.0f);  // 4.75 s
  EXPECT_NEAR(play->getScale(), 0.9f, 0.005f);
  driver_.wait(2.0f);
  EXPECT_NEAR(play->getScale(), 1.1f, 0.005f);
}

TEST_F(HomeScreenTest, PlayStopsEveryButtonAndLeavesForAClassicGameAfterTheExit) {
  homeLayer* h = home();
  ASSERT_NE(h, nullptr);
  // Home leaves the scene below. The reference keeps it readable after that.
  eng::RefPtr<homeLayer> keep(h);
  // Both pulses start within this second. Without the wait, the later check for zero running
  // actions would pass even if nothing had been stopped.
  driver_.wait(1.0f);
  (void)audio();
  tap(button(h, "root_play/btn_play"));
  EXPECT_EQ(effects(), (std::vector<std::string>{"transfer.ogg"})) << "no click, the begin-game effect";
  // Walks the screen's own widget table, so a button added there is covered without a change here.
  for (const WidgetSpec& w : homeLayer::kWidgets) {
    if (w.kind == WidgetKind::Button) {
      EXPECT_FALSE(button(h, w.path)->isTouchEnabled()) << w.path;
    }
  }
  EXPECT_EQ(button(h, "root_play/btn_play")->getNumberOfRunningActions(), 0u) << "the pulse stops";
  // Settings pressed during the exit do nothing.
  {
    OpenedScreens opened({ScreenId::Settings});
    tap(button(h, "root_set/btn_set"));
    EXPECT_TRUE(opened.names().empty());
  }
  // Two frames have run since the press; the exit is 0.67 s.
  driver_.wait(0.6f);
  EXPECT_NE(h->getParent(), nullptr);
  // The game must not be opened at the press, but when the exit has ended.
  EXPECT_EQ(byType("gameLayer"), nullptr);
  // The waits add up to 0.65 s, and the two frames of the tap take the total past 0.67 s.
  driver_.wait(0.05f);
  EXPECT_EQ(h->getParent(), nullptr);
  EXPECT_FALSE(rp()->homeOpen);
  eng::Node* game = byType("gameLayer");
  ASSERT_NE(game, nullptr);
  // The new game hangs on the running scene, not on home, which has just been removed.
  EXPECT_EQ(game->getParent(), scene());
  EXPECT_EQ(count("gameLayer"), 1);
}

TEST_F(HomeScreenTest, TheSecondModeStartsWhenUnlockedAndOpensTheLockOtherwise) {
  // Locked: click and the lock screen as a child of home.
  {
    homeLayer* h = home();
    OpenedScreens opened({ScreenId::ModeLock});
    tap(button(h, "root_play/btn_play_single"));
    EXPECT_EQ(opened.names(), (std::vector<std::string>{"LockLayer"}));
    EXPECT_EQ(opened.requests()[0].parent, h);
    EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"}));
    EXPECT_FALSE(h->isLeaving());
    // Taken off by hand because the locked path leaves home open, and the next block opens its
    // own.
    h->removeFromParent();
  }
  // Unlocked, with the mode in the build: it leaves like play.
  store().setBool(kKeySingleUnlock, true);
  {
    homeLayer* h = home();
    eng::RefPtr<homeLayer> keep(h);
    OpenedScreens opened({ScreenId::SecondMode});
    tap(button(h, "root_play/btn_play_single"));
    EXPECT_EQ(effects(), (std::vector<std::string>{"transfer.ogg"}));
    EXPECT_TRUE(h->isLeaving());
    // Just over the 0.67 s exit, after which the mode is asked for and home is gone.
    driver_.wait(0.7f);
    EXPECT_EQ(opened.names(), (std::vector<std::string>{"gameLayer_single"}));
    EXPECT_EQ(h->getParent(), nullptr);
  }
  // Unlocked but not in this build: logged, and the home screen stays.
  {
    homeLayer* h = home();
    OpenedScreens opened;
    // Makes the second mode unavailable. Home has to find this out before it starts its exit, or
    // the player would be left with dead buttons and no game.
    opened.leaveOut(ScreenId::SecondMode);
    // Empties the log so that the message found below can come only from this tap.
    log_.clear();
    tap(button(h, "root_play/btn_play_single"));
    EXPECT_TRUE(logged("second mode")) << logText();
    EXPECT_FALSE(h->isLeaving());
    // Long enough for a whole exit, so a wrongly started one would have removed home by now.
    driver_.wait(1.0f);
    EXPECT_EQ(h->getParent(), scene());
    EXPECT_TRUE(button(h, "root_play/btn_play")->isTouchEnabled());
  }
}

TEST_F(HomeScreenTest, EveryOtherButtonClicksAndDoesItsOneThing) {
  // The email button uses this answer: the 2.1 appears again in the feedback text checked in the
  // next test.
  bridge().setResult("QZgVeN", std::string("2.1"));
  // The onHome column matters only for rows that open a screen. Store and game services become
  // children of home, while settings go on the running scene.
  const struct {
    const char* button;
    std::vector<std::string> screens;  // opened, with their parent
    bool onHome;                       // the screens are children of home
    const char* javaCall;              // the last Java call, or ""
  } cases[] = {
      {"root_upbanner/btn_store", {"storeLayer"}, true, ""},
      {"root_upbanner/btn_gamecenter", {"GameCenterLayer"}, true, ""},
      {"root_set/btn_set", {"setLayer"}, false, ""},
      {"root_upbanner/btn_rate", {}, false, "rtAm"},
      {"root_upbanner/btn_email", {}, false, "sdMaU"},
      {"root_upbanner/btn_dianzan", {}, false, "QZFB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    homeLayer* h = home();
    OpenedScreens opened;
    tap(button(h, c.button));
    EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"}));
    EXPECT_EQ(opened.names(), c.screens);
    for (const auto& r : opened.requests()) EXPECT_EQ(r.parent, c.onHome ? static_cast<eng::Node*>(h) : scene());
    const std::vector<std::string> calls = javaCalls();
    // Only the last call is compared, because a button may make others first: rate makes sRaAp
    // before rtAm. An empty entry leaves the Java calls unchecked.
    if (*c.javaCall) {
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.back(), c.javaCall);
    }
    h->removeFromParent();
  }
}

TEST_F(HomeScreenTest, RateSetsTheKeyAndReportsTheAchievementsThatHold) {
  homeLayer* h = home();
  tap(button(h, "root_upbanner/btn_rate"));
  const auto calls = bridge().takeCalls();
  // The first and last calls are fixed, and achievement reports may come between them, so the
  // number of calls is only bounded from below.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "sRaAp");
  EXPECT_TRUE(store().getBool(kKeyClickRate));
  EXPECT_EQ(calls.back().method, "rtAm");
  // The feedback mail names the product.
  bridge().setResult("QZgVeN", std::string("2.1"));
  tap(button(h, "root_upbanner/btn_email"));
  const auto mail = bridge().takeCalls();
  ASSERT_FALSE(mail.empty());
  // The argument is a variant, and std::get throws if it does not hold a string, which also fails
  // the test.
  EXPECT_EQ(std::get<std::string>(mail.back().args[2]), "Tessary_ANDROID_2.1_Feedback");
  // The hidden second social page still has its handler.
  h->btnInsTouch();
  EXPECT_EQ(javaCalls(), (std::vector<std::string>{"QZIg"}));
}

TEST_F(HomeScreenTest, TheSwitchesFlipTheirKeysPicturesAndMusic) {
  homeLayer* h = home();
  tap(button(h, "root_BGM/btn_BGM"));
  // True means that the music is off, so the first press pauses and the second resumes.
  EXPECT_TRUE(store().getBool(kKeyBgmusic));
  // Each entry is the kind, a space and the path. Pause has no path, which leaves the space at the
  // end.
  EXPECT_EQ(audio(), (std::vector<std::string>{"effect Ogg/audio_btn.ogg", "pause "}));
  EXPECT_EQ(button(h, "root_BGM/btn_BGM")->getNormalTextureName(), "UIWood/HomeMusicOff_wood.png");
  tap(button(h, "root_BGM/btn_BGM"));
  EXPECT_FALSE(store().getBool(kKeyBgmusic));
  EXPECT_EQ(audio(), (std::vector<std::string>{"effect Ogg/audio_btn.ogg", "resume "}));

  // Turning effects off still clicks; turning them on is silent.
  tap(button(h, "root_sound/btn_sound"));
  EXPECT_TRUE(store().getBool(kKeyShengyin));
  // Both directions fit a click requested before the key flips: it sounds while effects are still
  // on, and is silent on the press that turns them on again.
  EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"}));
  EXPECT_EQ(button(h, "root_sound/btn_sound")->getNormalTextureName(), "UIWood/HomeSoundOff_wood.png");
  tap(button(h, "root_sound/btn_sound"));
  EXPECT_FALSE(store().getBool(kKeyShengyin));
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(button(h, "root_sound/btn_sound")->getNormalTextureName(), "UIWood/HomeSoundOn_wood.png");
}

TEST_F(HomeScreenTest, NoButtonReactsWhileButtonsAreDisabled) {
  homeLayer* h = home();
  OpenedScreens opened;
  rp()->buttonsEnabled = false;
  for (const WidgetSpec& w : homeLayer::kWidgets) {
    if (w.kind != WidgetKind::Button) continue;
    eng::ui::Button* b = button(h, w.path);
    // A tap goes to a point on the screen, not to a widget. Tapping the centre of a hidden button
    // could press whatever else lies there.
    if (!b->isVisible() || !b->isTouchEnabled()) continue;
    tap(b);
  }
  // Outlasts the 0.67 s exit, so delayed effects of a tap would show up as well.
  driver_.wait(1.0f);
  EXPECT_TRUE(opened.names().empty());
  EXPECT_TRUE(javaCalls().empty());
  EXPECT_TRUE(effects().empty());
  // Both keys start out false in this test, so a switch that reacted would have left true behind.
  EXPECT_FALSE(store().getBool(kKeyBgmusic));
  EXPECT_FALSE(store().getBool(kKeyShengyin));
  EXPECT_FALSE(h->isLeaving());
}

}  // namespace
