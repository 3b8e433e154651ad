// The launch, the splash, the main scene's per-frame duties and the back key.
#include <gtest/gtest.h>

#include <climits>

#include "audio/AudioEngine.h"
#include "common/GameFixture.h"
#include "common/OpenedScreens.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/Application.h"
#include "scene/Director.h"
#include "sdk/MySdkTool.h"
#include "shell/AppDelegate.h"
#include "shell/HelloWorld.h"
#include "shell/Keys.h"
#include "shell/LogoScene.h"
#include "shell/RuntimeParam.h"
#include "shell/StartOptions.h"
#include "testing/Driver.h"

namespace {

// The shared game fixture without a running scene or a design size, which
// the launch sets itself; the app delegate installed.
class ShellFixture : public testkit::GameFixture {
 protected:
  ShellFixture() : GameFixture({.scene = false}) {}

  // The delegate goes in after the base set-up, so that launch() in a test body reaches app_.
  void SetUp() override {
    GameFixture::SetUp();
    eng::Application::instance().setDelegate(&app_);
  }
  // The application object is shared by the whole process and outlives the fixture, so its pointer
  // is cleared before app_ is destroyed. The base tear-down runs first, with the delegate still in
  // place.
  void TearDown() override {
    GameFixture::TearDown();
    eng::Application::instance().setDelegate(nullptr);
  }

  AppDelegate app_;
};

// Names the first child of the running scene, which is the layer the tests want to recognise. A
// scene without children gives its own type name and no running scene gives "", so EXPECT_STREQ
// fails with a readable text instead of a crash.
const char* runningLayerType() {
  eng::Scene* s = eng::Director::instance().getRunningScene();
  if (!s || s->getChildren().empty()) return s ? s->typeName() : "";
  return s->getChildren()[0]->typeName();
}

// The waits bracket each change: 0.95 s is just short of the splash's second and 1.05 s just past
// it. The fade then began at about 1.0 s and ends at about 1.4 s, so waiting kFadeSeconds more, up
// to 1.45 s, leaves 0.05 s to spare.
TEST_F(ShellFixture, SplashShowsForOneSecondThenFadesToTheMainScene) {
  ASSERT_TRUE(eng::Application::instance().launch());
  EXPECT_STREQ(runningLayerType(), "LogoScene");
  driver_.wait(0.95f);
  EXPECT_STREQ(runningLayerType(), "LogoScene");
  // The tick one second after entering starts the 0.4 s fade.
  driver_.wait(0.1f);
  // While the fade runs the transition is itself the running scene, so the test asks for the
  // scene's type and not its first child's.
  EXPECT_STREQ(eng::Director::instance().getRunningScene()->typeName(), "TransitionFade");
  driver_.wait(LogoScene::kFadeSeconds);
  EXPECT_STREQ(runningLayerType(), "HelloWorld");
  // The transition has to give way to the scene it led to; a HelloWorld layer alone would not show
  // that.
  EXPECT_STREQ(eng::Director::instance().getRunningScene()->typeName(), "Scene");
}

TEST_F(ShellFixture, LaunchPreloadsEffectsAddsSearchPathsAndStartsMusic) {
  // A search path the platform had before the launch stays first.
  eng::FileUtils::instance().addSearchPath("platform");
  ASSERT_TRUE(eng::Application::instance().launch());
  // The launch's audio requests are taken in one go and sorted by kind below; other kinds are
  // passed over.
  const auto requests = eng::AudioEngine::instance().takeRequests();
  std::vector<std::string> preloads;
  bool music = false;
  for (const auto& r : requests) {
    if (r.kind == "preload") preloads.push_back(r.path);
    // Assigned and not or-ed: the last music request decides, so a later one for another track
    // would turn this false again.
    if (r.kind == "music") music = r.path == "Ogg/bgm.ogg";
  }
  // Seventeen of the nineteen effects, in this order: the delete tool's
  // throw and the gift box's reward load on their first play.
  const std::vector<std::string> preloaded = {
      "Ogg/add_coin.ogg",     "Ogg/audio_add.ogg",    "Ogg/audio_btn.ogg",    "Ogg/audio_combo1.ogg",
      "Ogg/audio_combo2.ogg", "Ogg/audio_drag.ogg",   "Ogg/audio_failed.ogg", "Ogg/audio_newrecord.ogg",
      "Ogg/audio_noput.ogg",  "Ogg/audio_nowork.ogg", "Ogg/audio_put.ogg",    "Ogg/audio_share.ogg",
      "Ogg/audio_tap.ogg",    "Ogg/back.ogg",         "Ogg/lack_coin.ogg",    "Ogg/pop.ogg",
      "Ogg/transfer.ogg"};
  // Comparing whole vectors makes a missing, an extra or a reordered preload fail alike.
  EXPECT_EQ(preloads, preloaded);
  EXPECT_TRUE(music);
  // The game's four folders, in this order, behind the existing ones.
  EXPECT_EQ(eng::FileUtils::instance().searchPaths(),
            (std::vector<std::string>{"platform/", "temp/", "spine/", "UI/", "hexagon/"}));
  // This fixture sets no design size, so the height can only come from the launch.
  EXPECT_FLOAT_EQ(eng::Director::instance().getVisibleSize().height, 2436);
}

TEST_F(ShellFixture, SplashPictureFollowsTheVisibleWidth) {
  struct Case {
    float width;
    const char* picture;
  };
  // The pairs 699/700 and 1099/1100 pin the first two limits to the unit, with the limit itself
  // belonging to the wider picture. 1370.25 is the width of a 9:16 window 2436 units high (2436 *
  // 9 / 16) and must still get the 568h picture; the change to the iPad one is only pinned to lie
  // above that and no higher than 1400.
  const Case cases[] = {
      {699, "logo/Default.png"},          {700, "logo/Default@2x.png"},           {1099, "logo/Default@2x.png"},
      {1100, "logo/Default-568h@2x.png"}, {1370.25f, "logo/Default-568h@2x.png"}, {1400, "logo/Default@2x~ipad.png"}};
  for (const Case& c : cases) EXPECT_STREQ(LogoScene::pictureForWidth(c.width), c.picture) << c.width;
}

// The half-size copy serves a window that shows the picture at half its
// pixels or fewer; a sharper window, a damaged figure or a missing copy get
// the picture itself.
class SplashFile : public testkit::GameFixture {
 protected:
  // The answer depends on whether a half-size copy exists, so this fixture asks for the resources
  // too.
  SplashFile() : GameFixture({.scene = false, .resources = true}) {}
};

TEST_F(SplashFile, DecodesACopySizedForTheWindow) {
  struct Case {
    const char* picture;
    eng::Size size;
    eng::Size visible;
    float pixelsPerUnit;
    const char* file;
  };
  // Window pixels for each design unit: a 960 pixel high window gives about 0.39, a 1920 pixel
  // high one about 0.79.
  const float phone = 960.0f / 2436, tall = 1920.0f / 2436;
  // Worked by height: the 2436 pixel picture fills 960 window pixels, a ratio of 0.39, so the half
  // copy is enough; on 1920 pixels the ratio is 0.79 and the full picture is needed. For the 2732
  // pixel picture 1200 pixels give 0.44 and 1536 give 0.56, one on each side of a half. A zero
  // scale would pass a bare "half or fewer" test and a zero width cannot be divided by, so both
  // rows expect the full picture. The last row has no half copy to find.
  const Case cases[] = {
      {"logo/Default-568h@2x.png", {1242, 2436}, {1370.25f, 2436}, phone, "logo/half/Default-568h@2x.png"},
      {"logo/Default-568h@2x.png", {1242, 2436}, {1370.25f, 2436}, tall, "logo/Default-568h@2x.png"},
      {"logo/Default@2x~ipad.png", {2048, 2732}, {1826, 2436}, 1200.0f / 2436, "logo/half/Default@2x~ipad.png"},
      {"logo/Default@2x~ipad.png", {2048, 2732}, {1826, 2436}, 1536.0f / 2436, "logo/Default@2x~ipad.png"},
      {"logo/Default.png", {640, 2560}, {600, 2436}, 0, "logo/Default.png"},
      {"logo/Default.png", {0, 2560}, {600, 2436}, phone, "logo/Default.png"},
      {"logo/Nothing.png", {1242, 2436}, {1370.25f, 2436}, phone, "logo/Nothing.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LogoScene::fileForWindow(c.picture, c.size, c.visible, c.pixelsPerUnit), c.file)
        << c.picture << " at " << c.pixelsPerUnit;
}

// Sends the game to the background and back once with the music switched off and once with it on,
// and compares the first and last music requests of that round trip.
TEST_F(ShellFixture, MusicOffStaysOffThroughBackgroundAndForeground) {
  struct Case {
    bool musicOff;
    const char* afterForeground;  // last music request
  };
  for (const Case c : {Case{true, "pause"}, Case{false, "resume"}}) {
    // The stored flag means "music off": true silences the music, although the key's name reads
    // the other way.
    store().setBool(kKeyBgmusic, c.musicOff);
    ASSERT_TRUE(eng::Application::instance().launch());
    // Throws away what the launch itself asked for, so that the list read below holds only the
    // round trip.
    eng::AudioEngine::instance().takeRequests();
    driver_.background();
    EXPECT_FALSE(eng::Director::instance().isAnimating());
    driver_.foreground();
    EXPECT_TRUE(eng::Director::instance().isAnimating());
    const auto requests = eng::AudioEngine::instance().takeRequests();
    std::vector<std::string> music;
    for (const auto& r : requests)
      if (r.kind == "pause" || r.kind == "resume") music.push_back(r.kind);
    // front() and back() on an empty vector are undefined, hence the fatal check before them.
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.front(), "pause");
    // With the music off the last request is still the pause, so coming to the foreground added no
    // resume after it.
    EXPECT_EQ(music.back(), c.afterForeground) << "music off: " << c.musicOff;
    EXPECT_EQ(eng::AudioEngine::instance().isBackgroundMusicPlaying(), !c.musicOff);
    // Both cases share one fixture, so the director is cleared for the second launch to start
    // without the first one's scenes.
    eng::Director::instance().reset();
  }
}

// The first createScene() writes 7 and lowers firstMainSceneInit; the second finds the flag down
// and leaves the store alone.
TEST_F(ShellFixture, FirstMainSceneSetsMaxNumberOnce) {
  EXPECT_EQ(store().getInt(kKeyMaxNumber), 0);
  ASSERT_NE(HelloWorld::createScene(), nullptr);
  EXPECT_EQ(store().getInt(kKeyMaxNumber), 7);
  EXPECT_FALSE(RuntimeParam::getInstance()->firstMainSceneInit);
  // Zero serves as a marker: if the one-time loading ran again, it would put 7 back.
  store().setInt(kKeyMaxNumber, 0);
  ASSERT_NE(HelloWorld::createScene(), nullptr);
  EXPECT_EQ(store().getInt(kKeyMaxNumber), 0) << "the one-time loading runs once per process";
}

// The back key clears the first open flag in its fixed order.
TEST_F(ShellFixture, BackKeyClearsTheFirstOpenFlagInOrder) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  // The order of this array is the expectation itself. A popup flag added to the back key's order
  // needs its entry at the same place here.
  bool* const order[] = {&rp->setOpen,        &rp->lockOpen,      &rp->helpPageOpen,  &rp->pauseOpen,
                         &rp->coinGift1Open,  &rp->coinGift2Open, &rp->coinsGiftOpen, &rp->dailyOpen,
                         &rp->gameCenterOpen, &rp->storeOpen,     &rp->rateOpen,      &rp->overOpen};
  const std::size_t n = std::size(order);
  for (std::size_t first = 0; first < n; ++first) {
    for (bool* f : order) *f = false;
    // Opens the flag under test and those behind it. With first = 3, pauseOpen and the eight flags
    // after it are up; one key press must lower pauseOpen only.
    for (std::size_t k = first; k < n; ++k) *order[k] = true;
    EXPECT_EQ(HelloWorld::handleBackKey(), HelloWorld::BackResult::ClosedPopup);
    // Flags before first were down and must stay down, the one at first has just been lowered, and
    // those after it wait for further presses.
    for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(*order[k], k > first) << "first " << first << " flag " << k;
  }
  // RuntimeParam is a shared object, so the flags are left down.
  for (bool* f : order) *f = false;
}

// Checks what the key does when no popup is open, and that the guards come before the popups and
// the pause request.
TEST_F(ShellFixture, BackKeyGuardsAndPauseRequest) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  struct Case {
    const char* what;
    bool waitAd, beforeOver, inputEnabled, classic, single;
    HelloWorld::BackResult expected;
  };
  // The last three rows all have a classic game running, which alone would open the pause screen.
  // Each adds one guard (the waiting flag, the before-game-over flag or disabled input), so each
  // guard is shown to win by itself.
  const Case cases[] = {
      {"home screen alone", false, false, true, false, false, HelloWorld::BackResult::Nothing},
      {"classic game", false, false, true, true, false, HelloWorld::BackResult::OpenedPause},
      {"second mode", false, false, true, false, true, HelloWorld::BackResult::OpenedPause},
      {"waiting overlay", true, false, true, true, false, HelloWorld::BackResult::Ignored},
      {"before game over", false, true, true, true, false, HelloWorld::BackResult::Ignored},
      {"game over settling", false, false, false, true, false, HelloWorld::BackResult::Ignored},
  };
  for (const Case& c : cases) {
    rp->waitAdOpen = c.waitAd;
    rp->beforeOverOpen = c.beforeOver;
    rp->gameInputEnabled = c.inputEnabled;
    rp->classicRunning = c.classic;
    rp->singleRunning = c.single;
    // An open popup would be closed first and hide the result under test.
    rp->overOpen = false;
    EXPECT_EQ(HelloWorld::handleBackKey(), c.expected) << c.what;
  }
  // Ignored means ignored: an open popup stays open.
  rp->waitAdOpen = true;
  // In the order test this flag alone makes the key close the popup; here the waiting flag must
  // stop the key before it gets that far.
  rp->overOpen = true;
  EXPECT_EQ(HelloWorld::handleBackKey(), HelloWorld::BackResult::Ignored);
  EXPECT_TRUE(rp->overOpen);
}

// Two rewards wait at once, and only one of them has its screen still open. The first call pays
// the 40 game-over coins, 10 + 40 = 50; once the gift screen is closed the next call adds its 100
// and makes 150.
TEST_F(ShellFixture, WaitingRewardsAreCreditedOnlyOnceTheirScreenIsClosed) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  store().setInt(kKeyMoney, 10);
  rp->coinsGiftDoublePending = true;
  rp->coinsGiftAmount = 100;
  rp->coinsGiftOpen = true;
  rp->overDoublePending = true;
  rp->gameCoins = 40;
  rp->overOpen = false;
  HelloWorld::creditWaitingRewards();
  EXPECT_EQ(store().getInt(kKeyMoney), 50) << "game-over coins paid, the gift waits for its screen";
  // The reward is held back and not dropped: its flag stays up for a later call.
  EXPECT_TRUE(rp->coinsGiftDoublePending);
  rp->coinsGiftOpen = false;
  HelloWorld::creditWaitingRewards();
  // The second call in a row finds the flag already lowered and must add nothing.
  HelloWorld::creditWaitingRewards();
  EXPECT_EQ(store().getInt(kKeyMoney), 150) << "paid once";
  EXPECT_FALSE(rp->coinsGiftDoublePending);
}

// Each waiting reward on top of a balance read from the store: a balance
// near the top of the range stops there instead of wrapping to a debt.
TEST_F(ShellFixture, WaitingRewardsAddToTheStoredBalance) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  struct Case {
    const char* what;
    // A pointer to the member lets each row name the flag it raises, so that one loop serves the
    // four rewards.
    bool RuntimeParam::*pending;
    int before, reward, after;
  };
  // In the rows near the top a plain sum would overflow: INT_MAX - 10 + 100 does not fit an int,
  // and signed overflow is undefined. The balance has to end at INT_MAX exactly.
  const Case cases[] = {
      {"gift doubled", &RuntimeParam::coinsGiftDoublePending, 5, 100, 105},
      {"gift box", &RuntimeParam::giftBoxRewardPending, 0, 60, 60},
      {"store video", &RuntimeParam::storeVideoRewardPending, 7, 100, 107},
      {"game over doubled", &RuntimeParam::overDoublePending, 1, 40, 41},
      {"gift doubled near the top", &RuntimeParam::coinsGiftDoublePending, INT_MAX - 10, 100, INT_MAX},
      {"store video at the top", &RuntimeParam::storeVideoRewardPending, INT_MAX, 100, INT_MAX},
      {"game over doubled near the top", &RuntimeParam::overDoublePending, INT_MAX - 1, 40, INT_MAX},
  };
  for (const Case& c : cases) {
    store().setInt(kKeyMoney, c.before);
    // All four amounts are set, but one flag is raised. A reward paid without its flag would show
    // up as a sum too large, such as 205 in place of 105.
    rp->coinsGiftAmount = rp->giftBoxReward = rp->storeVideoReward = rp->gameCoins = c.reward;
    rp->*c.pending = true;
    HelloWorld::creditWaitingRewards();
    EXPECT_EQ(store().getInt(kKeyMoney), c.after) << c.what;
    EXPECT_FALSE(rp->*c.pending) << c.what;
  }
}

// The test never calls the crediting itself, so the coins can only come from the running scene's
// frames.
TEST_F(ShellFixture, StoreOpenStopsTheMainSceneCrediting) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  eng::Scene* scene = HelloWorld::createScene();
  eng::Director::instance().runWithScene(scene);
  rp->storeVideoRewardPending = true;
  rp->storeVideoReward = 100;
  rp->storeOpen = true;
  // Two frames pass with the reward waiting and nothing is paid; after the store closes, a single
  // frame is enough.
  driver_.frames(2);
  EXPECT_EQ(store().getInt(kKeyMoney), 0);
  rp->storeOpen = false;
  driver_.frames(1);
  EXPECT_EQ(store().getInt(kKeyMoney), 100);
}

TEST_F(ShellFixture, BackAndBackspaceReachTheMainScene) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  eng::Director::instance().runWithScene(HelloWorld::createScene());
  driver_.frames(1);
  // Both keys have to behave the same. The rate flag stands for any popup here: lowering it proves
  // that the key reached the back-key handling.
  for (eng::KeyCode key : {eng::KeyCode::Back, eng::KeyCode::Backspace}) {
    rp->rateOpen = true;
    eng::Director::instance().eventDispatcher().keyReleased(key);
    EXPECT_FALSE(rp->rateOpen);
  }
  rp->rateOpen = true;
  eng::Director::instance().eventDispatcher().keyReleased(eng::KeyCode::Enter);
  EXPECT_TRUE(rp->rateOpen) << "other keys are ignored";
  // The ignored key left the flag up, so it is lowered by hand.
  rp->rateOpen = false;
}

// The main scene knows no screen class: the quick-play game, the consent
// notice, the tracking explanation and the pause screen of the back key all
// go through the registry, onto the main layer or the running scene.
TEST_F(ShellFixture, MainSceneOpensItsScreensThroughTheRegistry) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  // Created before the main scene, so that screens requested while the scene is being built are
  // recorded as well.
  testing_support::OpenedScreens opened;
  StartOptions::instance().start = StartOptions::Screen::Classic;
  eng::Director::instance().runWithScene(HelloWorld::createScene());
  // Put back before the first frame, because the options are shared by the process. The choice
  // must therefore be read while the scene is created or started.
  StartOptions::instance().start = StartOptions::Screen::Default;
  driver_.frames(1);
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  ASSERT_NE(scene, nullptr);
  eng::Node* main = scene->getChildren()[0];
  // Kept up for two frames, while the list below holds a single gdprLayer: the notice must not
  // open again on each frame.
  MySdkTool::IsGetGDPRCallBack = true;
  driver_.frames(2);
  MySdkTool::IsGetGDPRCallBack = false;
  rp->setCanShowATT(true);
  driver_.frames(1);
  // The scene lowers this request itself when it opens the explanation.
  EXPECT_FALSE(rp->getCanShowATT());
  // The back key asks for the pause screen only while a game is running, so one is pretended for
  // this key press.
  rp->classicRunning = true;
  eng::Director::instance().eventDispatcher().keyReleased(eng::KeyCode::Back);
  rp->classicRunning = false;

  EXPECT_EQ(opened.names(), (std::vector<std::string>{"gameLayer", "gdprLayer", "AttLayer", "pauseLayer"}));
  // Matched by position with the names above: the first three go onto the main layer, the pause
  // screen onto the running scene.
  const std::vector<eng::Node*> parents = {main, main, main, scene};
  // Fatal on a mismatch, since the loop indexes the requests by the length of parents.
  ASSERT_EQ(opened.requests().size(), parents.size());
  for (std::size_t k = 0; k < parents.size(); ++k) EXPECT_EQ(opened.requests()[k].parent, parents[k]) << k;
}

// After the tutorial the main scene starts at home and runs the visit check,
// whose reward screen goes on the main layer too; a second start that day
// opens only the home screen.
TEST_F(ShellFixture, TheVisitCheckPutsTheDailyRewardOnTheMainLayerOncePerDay) {
  store().setBool(kKeyJiaocheng, true);
  // Both passes share one store and only the director is reset between them, so the second start
  // finds the visit that the first one recorded.
  for (const bool visitedToday : {false, true}) {
    SCOPED_TRACE(visitedToday ? "second start" : "first start");
    testing_support::OpenedScreens opened;
    eng::Director::instance().runWithScene(HelloWorld::createScene());
    driver_.frames(1);
    eng::Node* main = eng::Director::instance().getRunningScene()->getChildren()[0];
    const std::vector<std::string> expected =
        visitedToday ? std::vector<std::string>{"homeLayer"} : std::vector<std::string>{"homeLayer", "dailyLayer"};
    EXPECT_EQ(opened.names(), expected);
    for (const auto& request : opened.requests()) EXPECT_EQ(request.parent, main);
    // The second start raises the count although it brings no reward, so the count follows the
    // starts and not the daily visits.
    EXPECT_EQ(store().getInt(kKeyGameCount), visitedToday ? 2 : 1);
    eng::Director::instance().reset();
  }
}

}  // namespace
