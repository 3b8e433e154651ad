// The settings screen on the real layout: the privacy tool's handlers, the
// hidden restore row, the switches and the music (over the pause screen
// too), the legal buttons and the privacy tool's arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/DeleteData.h"
#include "screens/LiveScreenFixture.h"
#include "screens/OpenPrivacyEmail.h"
#include "screens/setLayer.h"
#include "sdk/PrivacyWebTool.h"
#include "sdk/SdkConfig.h"
#include "ui/Button.h"

namespace {

using screentest::LiveScreenFixture;

// Opens the game's own settings screen through the registry and works it by taps. The results are
// read from the stored switches, the button textures, the audio requests and the calls made to the
// Java side. The readers for audio, effects and Java calls hand over what has gathered since they
// were last used, so a test drains them before the step it wants to measure. Opening the screen
// sets two global callbacks, which are reset after every test.
class SettingsScreenTest : public LiveScreenFixture {
 protected:
  void TearDown() override {
    setDeletePlayerDataCallBack(nullptr);
    setOpenEmailCallBack(nullptr);
    LiveScreenFixture::TearDown();
  }
  setLayer* settings() {
    // The registry returns a plain node, and this cast is not checked at run time. It relies on
    // the Settings opener building a setLayer.
    auto* s = static_cast<setLayer*>(open(ScreenId::Settings));
    // An EXPECT, because ASSERT needs a function that returns void. Callers still have to deal
    // with a null result.
    EXPECT_NE(s, nullptr) << logText();
    driver_.wait(1.7f);  // the opening frames
    return s;
  }
  static eng::ui::Button* button(setLayer* s, std::string_view path) { return s->find<eng::ui::Button>(path); }
};

TEST_F(SettingsScreenTest, RegistersThePrivacyToolsHandlersAndHidesTheRestoreRow) {
  setLayer* s = settings();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(rp()->setOpen);
  // The handlers are plain function pointers, so comparing addresses shows exactly which functions
  // opening the screen has installed.
  EXPECT_EQ(deletePlayerDataCallBack, &DeleteData);
  EXPECT_EQ(openEmailCallBack, &OpenPrivacyEmail);
  EXPECT_FALSE(s->find("root_restore")->isVisible());
  EXPECT_FALSE(s->find("Panel_1_1_0")->isVisible());
  // The button is still part of the layout, but with its row hidden a tap must not be able to
  // reach it.
  EXPECT_EQ(eng::testing::Driver::findTappable("btn_restore"), nullptr);
  // Removed from outside and not through its close button; the open flag has to be let go all the
  // same.
  s->removeFromParent();
  EXPECT_FALSE(rp()->setOpen);
}

TEST_F(SettingsScreenTest, OpeningShowsTheSwitchesAndSetsTheMusicUnlessThePauseScreenHoldsIt) {
  const struct {
    // The first two match the stored values, where true means off. The audio entries are a kind, a
    // space and a path, so "resume " is a resume with an empty path. Over the pause screen, music
    // that is on gives no request, while music that is off is still paused.
    bool musicOff, soundOff, overPause;
    const char* music;
    const char* sound;
    std::vector<std::string> audio;
  } cases[] = {
      {false, false, false, setLayer::kMusicOn, setLayer::kSoundOn, {"resume "}},
      {true, false, false, setLayer::kMusicOff, setLayer::kSoundOn, {"pause "}},
      {false, true, false, setLayer::kMusicOn, setLayer::kSoundOff, {"resume "}},
      {false, false, true, setLayer::kMusicOn, setLayer::kSoundOn, {}},
      {true, true, true, setLayer::kMusicOff, setLayer::kSoundOff, {"pause "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.musicOff) + std::to_string(c.soundOff) + std::to_string(c.overPause));
    store().setBool(kKeyBgmusic, c.musicOff);
    store().setBool(kKeyShengyin, c.soundOff);
    // Set before the screen opens, because the choice between resuming and staying quiet is made
    // while it opens.
    rp()->pauseOpen = c.overPause;
    (void)audio();
    // Opened directly and not through settings(), whose wait would let frames run before the audio
    // requests are read.
    auto* s = static_cast<setLayer*>(ScreenRegistry::instance().open(ScreenId::Settings));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(audio(), c.audio);
    EXPECT_EQ(button(s, "root_message/btn_message")->getNormalTextureName(), c.music);
    EXPECT_EQ(button(s, "root_sound/btn_sound")->getNormalTextureName(), c.sound);
    s->removeFromParent();
  }
}

TEST_F(SettingsScreenTest, TheMusicSwitchNeverResumesOverThePauseScreen) {
  const struct {
    bool overPause;
    // What the second tap must ask for. Turning the music off pauses it in both cases; only the
    // resume depends on the pause screen.
    std::vector<std::string> turningOn;
  } cases[] = {{false, {"effect Ogg/audio_btn.ogg", "resume "}}, {true, {"effect Ogg/audio_btn.ogg"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overPause);
    rp()->pauseOpen = c.overPause;
    setLayer* s = settings();
    eng::ui::Button* music = button(s, "root_message/btn_message");
    (void)audio();
    tap(music);
    EXPECT_TRUE(store().getBool(kKeyBgmusic));
    EXPECT_EQ(music->getNormalTextureName(), setLayer::kMusicOff);
    // The order matters here: the click is asked for first and the music pauses after it.
    EXPECT_EQ(audio(), (std::vector<std::string>{"effect Ogg/audio_btn.ogg", "pause "}));
    tap(music);
    // The switch is stored and its picture changes even over the pause screen, where the music
    // itself stays silent.
    EXPECT_FALSE(store().getBool(kKeyBgmusic));
    EXPECT_EQ(music->getNormalTextureName(), setLayer::kMusicOn);
    EXPECT_EQ(audio(), c.turningOn);
    s->removeFromParent();
  }
}

TEST_F(SettingsScreenTest, TheSoundSwitchClicksOnlyWhenTurningEffectsOff) {
  setLayer* s = settings();
  eng::ui::Button* sound = button(s, "root_sound/btn_sound");
  (void)effects();
  tap(sound);
  EXPECT_TRUE(store().getBool(kKeyShengyin));
  EXPECT_EQ(sound->getNormalTextureName(), setLayer::kSoundOff);
  // The press that turns effects off is still heard. The next one is made while they are stored as
  // off and has to be silent, even though it turns them on.
  EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"}));
  tap(sound);
  EXPECT_FALSE(store().getBool(kKeyShengyin));
  EXPECT_EQ(sound->getNormalTextureName(), setLayer::kSoundOn);
  EXPECT_TRUE(effects().empty());
}

TEST_F(SettingsScreenTest, SocialButtonsClickAndCloseRemovesAtOnce) {
  setLayer* s = settings();
  // The screen is asked for its parent after it has closed, so something besides the scene must
  // hold it.
  eng::RefPtr<setLayer> keep(s);
  const struct {
    const char* button;
    const char* call;
  } cases[] = {{"root_fb/btn_fb", "QZFB"}, {"root_twitter/btn_twitter", "QZTt"}};
  for (const auto& c : cases) {
    (void)javaCalls();
    tap(button(s, c.button));
    EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"})) << c.button;
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{c.call})) << c.button;
  }
  // The hidden restore row's button writes the feedback mail.
  s->btnRestoreTouch();
  EXPECT_EQ(javaCalls().back(), "sdMaU");

  // Nothing while buttons are disabled; close then works at once.
  rp()->buttonsEnabled = false;
  tap(button(s, "root_close/btn_close"));
  EXPECT_EQ(s->getParent(), scene());
  rp()->buttonsEnabled = true;
  tap(button(s, "root_close/btn_close"));
  EXPECT_EQ(s->getParent(), nullptr);
  EXPECT_FALSE(rp()->setOpen);
  // One click for everything since the loop: the direct call to btnRestoreTouch() and the close
  // tap with buttons disabled made none.
  EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"}));
}

TEST_F(SettingsScreenTest, LegalButtonsMakeNoClickAndWorkWithButtonsDisabled) {
  for (bool gdpr : {true, false}) {
    SCOPED_TRACE(gdpr);
    // The region answer is a number on the bridge, 1 or 0, and has to arrive in the web call below
    // as the text "1" or "0".
    bridge().setResult("isGDPRRegion", std::int32_t{gdpr ? 1 : 0});
    setLayer* s = settings();
    rp()->buttonsEnabled = false;
    urls_.clear();
    (void)effects();
    (void)javaCalls();
    tap(button(s, "root_T/btn_T"));
    tap(button(s, "root_P/btn_P"));
    // The first two buttons open their pages as plain URLs, in the order tapped. The third goes
    // through the Java bridge, so it adds nothing to this list.
    EXPECT_EQ(urls_, (std::vector<std::string>{sdkconfig::kTermsPageUrl, sdkconfig::kPrivacyPageUrl}));
    tap(button(s, "root_P_0/btn_P"));
    const auto calls = bridge().takeCalls();
    // Stops the test here, because back() on an empty list is undefined. The size check further
    // down guards the indexing in the same way.
    ASSERT_FALSE(calls.empty());
    const auto& web = calls.back();
    EXPECT_EQ(web.method, "openPrivacyWeb");
    ASSERT_EQ(web.args.size(), 4u);
    EXPECT_EQ(std::get<std::string>(web.args[0]), "#");
    EXPECT_EQ(std::get<std::string>(web.args[1]), gdpr ? "1" : "0");
    EXPECT_EQ(std::get<std::string>(web.args[2]), "#");
    EXPECT_EQ(std::get<std::string>(web.args[3]), sdkconfig::kPrivacyPageUrl);
    // Covers all three taps, as nothing has read the effects since they were drained before the
    // first.
    EXPECT_TRUE(effects().empty());
    rp()->buttonsEnabled = true;
    s->removeFromParent();
  }
}

}  // namespace
