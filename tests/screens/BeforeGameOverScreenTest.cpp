// The offer before the game-over screen on the real layout: the coins worked
// out at its build, its readiness at 0.333 s with the roll and the ring's
// fill, the video and the doubling it brings, a video that does not finish,
// and both ways on to the game-over screen.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "common/OpenedScreens.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "screens/EndOfGameFixture.h"
#include "screens/beforeOverLayer.h"
#include "sdk/SdkHandlers.h"
#include "ui/Button.h"

namespace {

using screentest::EndOfGameFixture;
using testing_support::OpenedScreens;
using Names = std::vector<std::string>;

// Two and a half frames at 60 a second, about 0.042 s, since events are only noticed when a frame
// has run. A time of 0.333 s thus accepts roughly 0.291 to 0.375.
constexpr float kSlack = 2.5f / 60;

class BeforeGameOverScreenTest : public EndOfGameFixture {
 protected:
  // Can return null after recording the failure with the log, so each test asserts on the result.
  // The clock starts right after opening, which makes the times measured below count from there.
  beforeOverLayer* openOffer() {
    auto* offer = openAs<beforeOverLayer>(ScreenId::BeforeGameOver);
    EXPECT_NE(offer, nullptr) << logText();
    startClock(kFrame);
    return offer;
  }
  // Until its buttons act.
  void getReady() { driver_.wait(0.4f); }

  // Looks at direct children only and takes the first match; the offer must therefore keep a
  // single progress timer at that level.
  static eng::ProgressTimer* bar(const beforeOverLayer* o) {
    for (eng::Node* child : o->getChildren())
      if (auto* p = dynamic_cast<eng::ProgressTimer*>(child)) return p;
    return nullptr;
  }
  // Null until the track joins the offer, which the tests use as the sign of that moment. It
  // relies on the offer having no other sprite as a direct child.
  static eng::Sprite* ring(const beforeOverLayer* o) {
    for (eng::Node* child : o->getChildren())
      if (auto* s = dynamic_cast<eng::Sprite*>(child)) return s;
    return nullptr;
  }
  // The rolling number on the screen, which lags behind rp()->gameCoins while a roll runs.
  static std::string coins(const beforeOverLayer* o) { return textOf(o, "root_bg/txt_getMoney"); }
  // The result of find() is used unchecked, so the path must name an existing widget.
  static bool shown(const beforeOverLayer* o, const char* path) { return o->find(path)->isVisible(); }
  void press(const beforeOverLayer* o, const char* path) { tap(o->find(path)); }
};

// The flag and purpose of an earlier video are set before the offer is built, and the build must
// clear the flag. Had it survived, the offer would take it for its own video and double 80 to 160.
TEST_F(BeforeGameOverScreenTest, WorksOutTheGamesCoinsAtItsBuildAndIgnoresAnEarlierVideo) {
  finishedGame(0, 10, 8000);
  rp()->beforeOverRewardDone = true;  // an earlier offer's video reporting late
  rp()->rewardPurpose = 4;
  beforeOverLayer* offer = openOffer();
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(rp()->beforeOverOpen);
  EXPECT_FALSE(rp()->beforeOverRewardDone);
  EXPECT_EQ(rp()->gameCoins, 80);
  EXPECT_TRUE(rp()->gameCoinsCounted);
  // The rolling text starts at 0, while the item text shows the full sum at once.
  EXPECT_EQ(coins(offer), "0");
  EXPECT_EQ(textOf(offer, "root_bg/txt_getMoney_item"), "80");
  EXPECT_EQ(offer->getLocalZOrder(), ZOrder::kScreen);
  // Nothing is paid here; the game-over screen pays.
  EXPECT_EQ(money(), 0);
  // Long enough for the roll to end and for a leftover reward flag to have been acted on.
  driver_.wait(1.0f);
  EXPECT_EQ(rp()->gameCoins, 80);
  EXPECT_TRUE(shown(offer, "root_bg/btn_CoinsAgree"));
}

// Checks the still picture first, then samples the offer on every frame for a second and notes
// when each change is first seen.
TEST_F(BeforeGameOverScreenTest, TheRingFillsHalfwayAsTheCoinsRollUpOnceItIsReady) {
  finishedGame(0, 10, 8000);
  beforeOverLayer* offer = openOffer();
  ASSERT_NE(offer, nullptr);
  eng::ProgressTimer* fill = bar(offer);
  ASSERT_NE(fill, nullptr);
  // The fill: the bar picture, reversed, over the body's anchor raised by
  // 233.01, above the track that joins it when the offer is ready.
  EXPECT_EQ(fill->getType(), eng::ProgressTimer::Type::RADIAL);
  EXPECT_TRUE(fill->isReverseDirection());
  EXPECT_EQ(fill->getSprite()->getTextureName(), "UIWood/bar.png");
  EXPECT_EQ(fill->getLocalZOrder(), 10);
  const eng::Node* body = offer->find("root_bg");
  // The body's position is relative to its parent, so the parent converts it to world coordinates
  // before it is compared with the fill.
  const eng::Vec2 anchor = body->getParent()->convertToWorldSpace(body->getPosition());
  EXPECT_NEAR(fill->getPosition().x, anchor.x, 0.01f);
  EXPECT_NEAR(fill->getPosition().y, anchor.y + 233.01f, 0.01f);
  EXPECT_EQ(fill->getPercentage(), 0);
  EXPECT_EQ(ring(offer), nullptr);

  FirstTimes first;
  bool wholePercents = true;
  runFor(1.0f, [&](float now) {
    first.note("ready", offer->buttonsReady(), now);
    first.note("track", ring(offer) != nullptr, now);
    first.note("rolls", coins(offer) != "0", now);
    first.note("rolled", coins(offer) == "80", now);
    first.note("half full", fill->getPercentage() == 50, now);
    // Joined with && over all frames, so a single fractional percentage is remembered to the end.
    wholePercents = wholePercents && fill->getPercentage() == std::floor(fill->getPercentage());
  });
  EXPECT_NEAR(first.at("ready"), 0.333f, kSlack);
  EXPECT_NEAR(first.at("track"), 0.333f, kSlack);
  EXPECT_NEAR(first.at("rolls"), 0.333f, kSlack);
  // The roll starts at 0.333 s and takes half a second, which gives 0.833 s; the fill keeps the
  // same time.
  EXPECT_NEAR(first.at("rolled"), 0.833f, kSlack);
  EXPECT_NEAR(first.at("half full"), 0.833f, kSlack);
  EXPECT_TRUE(wholePercents);
  // The fill stays at the halfway mark; the other half belongs to the doubling.
  EXPECT_EQ(fill->getPercentage(), 50);
  eng::Sprite* track = ring(offer);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->getTextureName(), "UIWood/Progress.png");
  EXPECT_EQ(track->getLocalZOrder(), 9);
  EXPECT_EQ(track->getPosition(), fill->getPosition());
}

TEST_F(BeforeGameOverScreenTest, ButtonsDoNothingBeforeTheyAreReady) {
  finishedGame(0, 10, 8000);
  OpenedScreens opened{ScreenId::GameOver, ScreenId::Home};
  beforeOverLayer* offer = openOffer();
  ASSERT_NE(offer, nullptr);
  (void)effects();
  (void)javaCalls();
  // Well short of the 0.333 s at which the buttons start to act.
  driver_.wait(0.2f);
  for (const char* b : {"root_bg/btn_CoinsAgree", "root_bg/btn_CoinsDisagree"}) press(offer, b);
  EXPECT_FALSE(offer->buttonsReady());
  EXPECT_EQ(effects(), Names{});
  EXPECT_EQ(javaCalls(), Names{});
  EXPECT_TRUE(opened.names().empty());
  EXPECT_FALSE(rp()->closeGameLayer);
  EXPECT_TRUE(rp()->beforeOverOpen);
}

// Follows one video from the press to the payment: request, report, the offer's change, the second
// roll and the game-over screen that adds the coins.
TEST_F(BeforeGameOverScreenTest, AFinishedVideoDoublesTheCoinsAndChangesTheOffer) {
  // Starting from 500 shows that the coins are added to the player's money and do not replace it.
  store().setInt(kKeyMoney, 500);
  finishedGame(0, 10, 8000);
  beforeOverLayer* offer = openOffer();
  ASSERT_NE(offer, nullptr);
  getReady();
  // Together with getReady() this makes one second, past the end of the first roll at 0.833 s, so
  // the second roll starts from 80 coins and 50 percent.
  driver_.wait(0.6f);
  (void)effects();
  (void)javaCalls();

  press(offer, "root_bg/btn_CoinsAgree");
  EXPECT_EQ(effects(), (Names{"audio_btn.ogg"}));
  EXPECT_EQ(javaCalls(), (Names{"shRVG"}));
  // The purpose ties the coming report to this offer; a report under another purpose must not
  // double anything.
  EXPECT_EQ(rp()->rewardPurpose, 4);
  EXPECT_TRUE(rp()->waitingForAd);
  // The offer stays as it is while the video plays.
  EXPECT_TRUE(shown(offer, "root_bg/btn_CoinsAgree"));
  EXPECT_TRUE(shown(offer, "root_bg/btn_CoinsDisagree"));

  finishRewardADCallBack("");
  EXPECT_FALSE(rp()->waitingForAd);
  // The offer notices the finished video on its next frame, clears the flag so that it counts
  // once, and doubles 80 to 160.
  runFrames(1);
  EXPECT_FALSE(rp()->beforeOverRewardDone);
  EXPECT_EQ(rp()->gameCoins, 160);
  EXPECT_TRUE(rp()->gameCoinsCounted);
  const struct {
    const char* widget;
    bool shown;
  } after[] = {
      {"root_bg/btn_CoinsDisagree", false}, {"root_bg/btn_CoinsAgree", false}, {"root_bg/btn_CoinsOk", true},
      {"root_bg/txt_Great", true},          {"root_bg/txt_Gain", false},       {"root_bg/txt_getMoney_item", false},
      {"root_bg/txt_additional", false},
  };
  for (const auto& w : after) EXPECT_EQ(shown(offer, w.widget), w.shown) << w.widget;
  driver_.wait(0.25f);
  // Half of the half-second roll has passed, so the fill is midway between 50 and 100; the margin
  // of 2 allows for whole frames.
  EXPECT_NEAR(bar(offer)->getPercentage(), 75, 2);
  const int midway = std::stoi(coins(offer));
  EXPECT_GT(midway, 80);
  EXPECT_LT(midway, 160);
  // Brings the roll to 0.55 s, just past its end.
  driver_.wait(0.3f);
  EXPECT_EQ(bar(offer)->getPercentage(), 100);
  EXPECT_EQ(coins(offer), "160");

  // "OK" leads to the game-over screen, which pays the doubled coins.
  press(offer, "root_bg/btn_CoinsOk");
  EXPECT_NE(byType("overLayer"), nullptr);
  EXPECT_EQ(rp()->gameCoins, 160);
  EXPECT_EQ(money(), 500 + 160);
}

TEST_F(BeforeGameOverScreenTest, AVideoThatDoesNotFinishLeavesTheOfferAsItWas) {
  const struct {
    const char* what;
    std::function<void()> report;
  } cases[] = {
      {"closed early", [] { notFinishRewardADCallBack(""); }},
      // Another screen's video: its flag, not this offer's.
      {"for another purpose",
       [] {
         rp()->rewardPurpose = 1;
         finishRewardADCallBack("");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row changes shared state such as coins, purpose and money, so it starts on a stage of
    // its own.
    TearDown();
    SetUp();
    finishedGame(0, 10, 8000);
    beforeOverLayer* offer = openOffer();
    ASSERT_NE(offer, nullptr);
    getReady();
    press(offer, "root_bg/btn_CoinsAgree");
    c.report();
    // Leaves time for a wrongly started doubling to run to its end and show in the coins and the
    // fill.
    driver_.wait(1.0f);
    EXPECT_EQ(rp()->gameCoins, 80);
    EXPECT_EQ(coins(offer), "80");
    EXPECT_EQ(bar(offer)->getPercentage(), 50);
    EXPECT_TRUE(shown(offer, "root_bg/btn_CoinsDisagree"));
    EXPECT_FALSE(shown(offer, "root_bg/btn_CoinsOk"));
    // "No, thanks" still leads to the coins, undoubled.
    store().setInt(kKeyMoney, 0);
    press(offer, "root_bg/btn_CoinsDisagree");
    EXPECT_EQ(money(), 80);
    EXPECT_NE(byType("overLayer"), nullptr);
  }
}

// Runs the same checks on both ways out; only the button and the sum paid differ, 80 plain or 160
// doubled.
TEST_F(BeforeGameOverScreenTest, BothExitsAskTheGameToLeaveAndOpenTheGameOverScreenOnce) {
  const struct {
    const char* what;
    bool doubled;
    const char* button;
  } cases[] = {
      {"no thanks", false, "root_bg/btn_CoinsDisagree"},
      {"ok after the video", true, "root_bg/btn_CoinsOk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    finishedGame(0, 10, 8000);
    beforeOverLayer* offer = openOffer();
    ASSERT_NE(offer, nullptr);
    getReady();
    if (c.doubled) {
      // Sets what a finished video leaves behind, without playing one, then waits for the doubled
      // offer to finish its roll.
      rp()->rewardPurpose = 4;
      rp()->beforeOverRewardDone = true;
      driver_.wait(0.6f);
    }
    (void)effects();
    // Leaving takes the offer off the stage, which could free it; this reference keeps it alive
    // for the parent check and the second press.
    eng::RefPtr<beforeOverLayer> keep(offer);
    press(offer, c.button);
    // The click, then the game-over screen's own sound.
    EXPECT_EQ(effects(), (Names{"audio_btn.ogg", "audio_failed.ogg"}));
    EXPECT_TRUE(rp()->closeGameLayer);
    EXPECT_FALSE(rp()->beforeOverOpen);
    EXPECT_EQ(offer->getParent(), nullptr);
    eng::Node* over = byType("overLayer");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getParent(), scene());
    EXPECT_EQ(over->getLocalZOrder(), ZOrder::kPopup);
    EXPECT_EQ(money(), c.doubled ? 160 : 80);
    // The buttons are spent: a second press opens nothing more.
    press(offer, c.button);
    // Counts the screens rather than looking for one, since a second copy would otherwise go
    // unnoticed.
    EXPECT_EQ(count("overLayer"), 1);
  }
}

TEST_F(BeforeGameOverScreenTest, DoublingStopsAtTheLargestInt) {
  finishedGame(0, 10, 8000);
  beforeOverLayer* offer = openOffer();
  ASSERT_NE(offer, nullptr);
  getReady();
  // Replaces the 80 coins before the reward flag is set. Twice INT_MAX - 1 does not fit in an int,
  // so the sum has to stop at INT_MAX.
  rp()->gameCoins = INT_MAX - 1;
  rp()->rewardPurpose = 4;
  rp()->beforeOverRewardDone = true;
  driver_.wait(0.7f);
  EXPECT_EQ(rp()->gameCoins, INT_MAX);
  // The roll must end on the exact sum: a float cannot hold INT_MAX and would round it up to
  // 2147483648.
  EXPECT_EQ(coins(offer), std::to_string(INT_MAX));
}

}  // namespace
