// The timed coin gift on the real layout: what it pays with and without a
// video or "2coins", its double button, its going, and the main scene that
// opens it twice a day and pays a video that ends after it has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "scene/Sprite.h"
#include "screens/LiveScreenFixture.h"
#include "screens/ZOrder.h"
#include "screens/coinsLayer.h"
#include "sdk/SdkHandlers.h"
#include "shell/HelloWorld.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "util/CommUtils.h"

namespace {

using screentest::LiveScreenFixture;

// Drives the coin gift through a fixture that opens the screen, taps its buttons and then reads
// four kinds of evidence: stored money and keys, the runtime flags behind rp(), the recorded Java
// calls and the recorded sounds. The first group of tests opens the gift directly. The
// TimedGiftFlowTest group lets a main scene open it by the clock, so there the time has to be set
// before the scene exists. Reading the calls or the sounds empties that record, which is why tests
// read and discard both before the step they measure.
void setClock(const char* text) {
  eng::Clock::instance().setFixed(*eng::Clock::parse(text));
}

class CoinGiftScreenTest : public LiveScreenFixture {
 protected:
  // The open gift keeps asking for this value, so a test may change it while the screen is up. It
  // is passed as a 32-bit 1 or 0, not as a bool.
  static void setVideoReady(bool ready) { bridge().setResult("iCSRVG", std::int32_t{ready ? 1 : 0}); }

  // A gift on the running scene, once it has popped in (its buttons stand
  // still from then on, so taps land on them).
  coinsLayer* gift() {
    auto* g = static_cast<coinsLayer*>(open(ScreenId::TimedCoinGift));
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. Callers
    // must therefore stop on a null result themselves.
    EXPECT_NE(g, nullptr) << logText();
    driver_.wait(0.5f);
    return g;
  }
  static eng::ui::Button* doubleButton(coinsLayer* g) { return g->find<eng::ui::Button>("root_bg/btn_CoinsDouble"); }
  static bool doubledShown(coinsLayer* g) {
    return g->find("root_bg/txt_getMoney_item")->isVisible() && g->find("root_bg/excess")->isVisible() &&
           g->find("root_bg/excess_0")->isVisible();
  }
  // Not the negation of doubledShown(): with one or two of the three widgets visible both return
  // false, so a half-changed screen fails either check.
  static bool doubledHidden(coinsLayer* g) {
    return !g->find("root_bg/txt_getMoney_item")->isVisible() && !g->find("root_bg/excess")->isVisible() &&
           !g->find("root_bg/excess_0")->isVisible();
  }
  static int callsOf(const std::vector<std::string>& calls, const char* method) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), method));
  }
  static int money() { return store().getInt(kKeyMoney); }
};

TEST_F(CoinGiftScreenTest, PaysAHundredAtOnceAndShowsIt) {
  // Raised beforehand so that the later check proves opening the gift clears it.
  rp()->coinsGiftVideoWatched = true;
  // A start other than zero shows that the gift adds to the money: 7 + 100 = 107.
  store().setInt(kKeyMoney, 7);
  coinsLayer* g = gift();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getParent(), scene());
  EXPECT_EQ(g->getLocalZOrder(), ZOrder::kTimedGift);
  EXPECT_TRUE(rp()->coinsGiftOpen);
  EXPECT_FALSE(rp()->coinsGiftVideoWatched);
  EXPECT_EQ(rp()->coinsGiftAmount, 100);
  EXPECT_EQ(money(), 107);
  EXPECT_EQ(g->find<eng::ui::Text>("root_bg/txt_getMoney")->getString(), "100");
  EXPECT_TRUE(doubledHidden(g));
  EXPECT_TRUE(doubleButton(g)->isVisible());
}

TEST_F(CoinGiftScreenTest, WhatEachWayOfDoublingPays) {
  enum class Video { None, Finished, ClosedEarly };
  struct Case {
    const char* what;
    bool twoCoins;
    bool ready;
    Video video;  // after a press on the double button
    int paid;
    bool doubled, buttonShown, watched;
  };
  const Case cases[] = {
      {"no press", false, true, Video::None, 100, false, true, false},
      {"a video watched to the end", false, true, Video::Finished, 200, true, true, true},
      {"a video closed early", false, true, Video::ClosedEarly, 100, false, true, true},
      {"\"2coins\" bought", true, true, Video::None, 200, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives every row a fresh fixture, so paid can be compared with the whole balance. gtest's own
    // SetUp and TearDown still pair up around the loop.
    TearDown();
    SetUp();
    // Both inputs must stand before the gift opens: the "2coins" row makes no press and still
    // expects 200.
    store().setBool(kKeyTwoCoins, c.twoCoins);
    setVideoReady(c.ready);
    coinsLayer* g = gift();
    ASSERT_NE(g, nullptr);
    (void)javaCalls();
    if (c.video != Video::None) {
      tap(doubleButton(g));
      const std::vector<std::string> calls = javaCalls();
      EXPECT_EQ(callsOf(calls, "shRVG"), 1);
      EXPECT_EQ(rp()->rewardPurpose, 0);
      EXPECT_TRUE(rp()->waitingForAd);
      EXPECT_FALSE(doubleButton(g)->isTouchEnabled());
      // The SDK's result handlers are called directly, in place of a real video ending.
      if (c.video == Video::Finished) finishRewardADCallBack("");
      if (c.video == Video::ClosedEarly) notFinishRewardADCallBack("");
    }
    // Lets the screen act on the reported result before the outcome is read.
    runFrames(2);
    EXPECT_EQ(money(), c.paid);
    EXPECT_EQ(c.doubled ? doubledShown(g) : doubledHidden(g), true);
    EXPECT_EQ(doubleButton(g)->isVisible(), c.buttonShown);
    // The flag tells that a video was started, not that it was finished: the row closed early
    // expects it true although only 100 was paid.
    EXPECT_EQ(rp()->coinsGiftVideoWatched, c.watched);
    EXPECT_FALSE(rp()->coinsGiftDoublePending);
    EXPECT_EQ(g->find<eng::ui::Text>("root_bg/txt_getMoney_item")->getString(), "+100");
  }
}

TEST_F(CoinGiftScreenTest, WithoutAVideoTheDoubleButtonOnlyPlaysTheLackCoinSound) {
  setVideoReady(false);
  coinsLayer* g = gift();
  ASSERT_NE(g, nullptr);
  (void)effects();
  (void)javaCalls();
  runFrames(1);
  EXPECT_EQ(doubleButton(g)->getNormalTextureName(), coinsLayer::kNoVideoPicture);
  tap(doubleButton(g));
  // Comparing the whole list also rules out the ordinary button sound.
  EXPECT_EQ(effects(), std::vector<std::string>{"lack_coin.ogg"});
  EXPECT_EQ(callsOf(javaCalls(), "shRVG"), 0);
  // The button must stay alive here, since the same one offers the video once it is ready.
  EXPECT_TRUE(doubleButton(g)->isTouchEnabled());
  EXPECT_FALSE(rp()->waitingForAd);
  EXPECT_FALSE(rp()->coinsGiftVideoWatched);
  // A video that turns up later is offered on the same button, which pulses.
  setVideoReady(true);
  driver_.wait(0.2f);
  EXPECT_EQ(doubleButton(g)->getNormalTextureName(), coinsLayer::kVideoReadyPicture);
  EXPECT_GT(doubleButton(g)->getScale(), 1.0f);
}

TEST_F(CoinGiftScreenTest, TwoQuickPressesShowOneVideo) {
  setVideoReady(true);
  coinsLayer* g = gift();
  ASSERT_NE(g, nullptr);
  (void)javaCalls();
  (void)effects();
  tap(doubleButton(g));
  // The first tap has already disabled the button, so this one may add neither a video call nor a
  // sound.
  tap(doubleButton(g));
  EXPECT_EQ(callsOf(javaCalls(), "shRVG"), 1);
  EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
  driver_.wait(0.2f);
  EXPECT_EQ(doubleButton(g)->getOpacity(), 0) << "faded out";
}

TEST_F(CoinGiftScreenTest, ClosingFliesTheCoinsAndShowsAnInterstitialOnlyWithoutNoAdsOrAVideo) {
  struct Case {
    bool noAds, watched, interstitial;
  };
  for (const Case c :
       {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}, Case{true, true, false}}) {
    SCOPED_TRACE(std::string("NoADS ") + (c.noAds ? "yes" : "no") + ", video " + (c.watched ? "yes" : "no"));
    TearDown();
    SetUp();
    store().setBool(kKeyNoADS, c.noAds);
    setVideoReady(true);
    coinsLayer* g = gift();
    ASSERT_NE(g, nullptr);
    if (c.watched) tap(doubleButton(g));
    (void)javaCalls();
    (void)effects();
    tap(g->find("root_bg/btn_close"));
    EXPECT_EQ(byType("coinsLayer"), nullptr);
    EXPECT_FALSE(rp()->coinsGiftOpen);
    EXPECT_FALSE(rp()->buttonsEnabled);
    EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
    int coins = 0;
    for (eng::Node* n : scene()->getChildren()) {
      auto* s = dynamic_cast<eng::Sprite*>(n);
      if (s && s->getTextureName() == CommUtils::kCoinPicture) ++coins;
    }
    EXPECT_EQ(coins, CommUtils::kMoneyCoins);
    driver_.wait(0.75f);
    EXPECT_TRUE(rp()->buttonsEnabled);
    EXPECT_TRUE(rp()->refreshCoinLabel);
    EXPECT_EQ(callsOf(javaCalls(), "shIG"), c.interstitial ? 1 : 0);
    EXPECT_EQ(rp()->waitingForAd, c.interstitial || c.watched);
  }
}

// The main scene's half-second check over a day: the noon gift once, no
// second gift while one is open, the evening one once the noon one is gone.
class TimedGiftFlowTest : public CoinGiftScreenTest {
 protected:
  void SetUp() override {
    CoinGiftScreenTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
    // checked before going on.
    if (HasFatalFailure()) return;
    store().setBool(kKeyJiaocheng, true);
    store().setInt(kKeyGameCount, 1);
    rp()->firstMainSceneInit = false;
  }
  // The main scene on the running scene, today's visit done already.
  void startMainScene(const char* now) {
    setClock(now);
    // Must follow setClock(), as the date comes from that clock. With today stored, the visit
    // check opens no daily reward over the gift.
    store().setInt(kKeyLastGameTime, CommUtils::getcurrTime_ymd());
    main_ = HelloWorld::create();
    ASSERT_NE(main_, nullptr);
    scene()->addChild(main_);
  }
  HelloWorld* main_ = nullptr;
};

TEST_F(TimedGiftFlowTest, TheNoonGiftOpensOnceAndTheEveningOneAfterItHasClosed) {
  startMainScene("2026-03-01 11:59:58");
  // The clock runs on with the driver's time: 1.2 s leads to 11:59:59.2, still morning, and the
  // next 1.5 s to 12:00:00.7.
  driver_.wait(1.2f);
  EXPECT_EQ(count("coinsLayer"), 0) << "no morning gift";
  driver_.wait(1.5f);
  ASSERT_EQ(count("coinsLayer"), 1);
  EXPECT_EQ(byType("coinsLayer")->getParent(), scene());
  EXPECT_TRUE(store().getBool(kKeyLingqujiangliXiawu));
  // The date is stored as one number: 2026 * 10000 + 3 * 100 + 1.
  EXPECT_EQ(store().getInt(kKeyBeforetime), 20260301);
  EXPECT_EQ(money(), 100);
  // Still up at six: the evening gift waits for it.
  setClock("2026-03-01 18:00:00");
  // Spans several half-second checks, so the evening gift is held back and not merely late.
  driver_.wait(1.5f);
  EXPECT_EQ(count("coinsLayer"), 1);
  EXPECT_FALSE(store().getBool(kKeyLingqujiangliShangwu));
  tap("btn_close");
  driver_.wait(1.0f);
  EXPECT_EQ(count("coinsLayer"), 1) << "the evening gift";
  EXPECT_TRUE(store().getBool(kKeyLingqujiangliShangwu));
  EXPECT_EQ(money(), 200);
  // Lowering the flag takes the gift down without a tap. Both windows are used up by now, so the
  // checks in the next 3 s find nothing to open.
  rp()->coinsGiftOpen = false;
  driver_.wait(3.0f);
  EXPECT_EQ(count("coinsLayer"), 0) << "each window gives once";
}

TEST_F(TimedGiftFlowTest, TheCheckRestsWhileTheWaitingCoverIsUp) {
  startMainScene("2026-03-01 13:00:00");
  // Raised before any frame has run, so no check can slip through first.
  rp()->waitAdOpen = true;
  driver_.wait(1.5f);
  EXPECT_EQ(count("coinsLayer"), 0);
  // A check that rests must not use up the noon window, or the gift would be lost once the cover
  // goes.
  EXPECT_FALSE(store().getBool(kKeyLingqujiangliXiawu));
  rp()->waitAdOpen = false;
  // Just over one check interval.
  driver_.wait(0.6f);
  EXPECT_EQ(count("coinsLayer"), 1);
}

// The video outlives the screen: the back key closes it while the video
// plays, and the main scene pays the double once the video has finished.
TEST_F(TimedGiftFlowTest, AVideoThatEndsAfterTheScreenWentIsPaidByTheMainScene) {
  startMainScene("2026-03-01 12:30:00");
  setVideoReady(true);
  driver_.wait(1.0f);
  auto* g = static_cast<coinsLayer*>(byType("coinsLayer"));
  ASSERT_NE(g, nullptr);
  tap(doubleButton(g));
  // The back key does nothing under the waiting cover, which goes after a
  // second; the video plays on.
  driver_.keyBack();
  runFrames(2);
  EXPECT_EQ(count("coinsLayer"), 1);
  driver_.wait(1.0f);
  EXPECT_EQ(count("waitAdLayer"), 0);
  driver_.keyBack();
  runFrames(2);
  EXPECT_EQ(count("coinsLayer"), 0);
  EXPECT_EQ(money(), 100);
  finishRewardADCallBack("");
  runFrames(1);
  EXPECT_EQ(money(), 200);
  runFrames(5);
  EXPECT_EQ(money(), 200) << "paid once";
}

}  // namespace
