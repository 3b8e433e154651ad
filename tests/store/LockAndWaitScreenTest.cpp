// The second mode's lock and the waiting cover on their real layouts: the
// unlock at the price and below it, two quick taps, closing, and the cover
// the main scene shows once per ad request, never over the daily reward or
// the tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/OpenedScreens.h"
#include "scene/Label.h"
#include "scene/SkeletonAnimation.h"
#include "screens/LiveScreenFixture.h"
#include "screens/ZOrder.h"
#include "shell/HelloWorld.h"
#include "shell/RuntimeParam.h"
#include "store/LockLayer.h"
#include "store/waitAdLayer.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

using screentest::LiveScreenFixture;
using testing_support::OpenedScreens;

// Opens the real lock screen on a plain node and starts each test with the opening over and the
// recorded sounds and Java calls emptied.
class LockTest : public LiveScreenFixture {
 protected:
  void SetUp() override {
    LiveScreenFixture::SetUp();
    // A failed ASSERT in the base set-up only returns from that function, so it has to be asked
    // for here before scene() is used.
    if (HasFatalFailure()) return;
    home_ = eng::Node::create();  // stands for the home screen
    scene()->addChild(home_);
  }
  // Reports a null result with EXPECT because ASSERT cannot be used in a function that returns a
  // value; callers assert on the pointer themselves. The 0.7 s wait lets the opening pass before
  // anything is tapped.
  LockLayer* lock() {
    auto* l = static_cast<LockLayer*>(open(ScreenId::ModeLock, home_));
    EXPECT_NE(l, nullptr) << logText();
    driver_.wait(0.7f);
    (void)effects();
    (void)bridge().takeCalls();
    return l;
  }
  // Reads the stored balance, not the label, which keeps the figure from the opening.
  static int money() { return store().getInt(kKeyMoney); }

  eng::Node* home_ = nullptr;
};

// 1234 is below the price, so the screen opens whether or not the player can pay.
TEST_F(LockTest, ShowsThePriceAndTheBalance) {
  store().setInt(kKeyMoney, 1234);
  LockLayer* l = lock();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->getParent(), home_);
  EXPECT_TRUE(rp()->lockOpen);
  EXPECT_EQ(l->find<eng::ui::Text>("Panel_63/Text_39_0")->getString(), "1234");
  EXPECT_EQ(l->find<eng::ui::Text>("Panel_63/Text_39")->getString(), "2000");
}

// The balance is read at the tap, whatever the label showed.
TEST_F(LockTest, UnlocksAtThePriceAndOpensTheStoreBelowIt) {
  // The price is 2000. Rows 1 and 3 sit on either side of the limit: 2000 unlocks and leaves 0,
  // 1999 does not. In the last two rows the balance changes after the opening: 100 shown but 2500
  // at the tap unlocks and leaves 500, while 3000 shown but 1500 at the tap leads to the store.
  const struct {
    const char* what;
    int atOpening;
    int atTap;
    bool unlocks;
    int left;
  } cases[] = {
      {"exactly the price", 2000, 2000, true, 0},
      {"more than the price", 5000, 5000, true, 3000},
      {"one coin short", 1999, 1999, false, 1999},
      {"coins came in while it was open", 100, 2500, true, 500},
      {"coins went while it was open", 3000, 1500, false, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs a fresh store and screen, so the fixture is torn down and set up again by
    // hand. Tearing down first pairs with the set-up the framework has already run, and its own
    // tear-down pairs with the last set-up here.
    TearDown();
    SetUp();
    store().setInt(kKeyMoney, c.atOpening);
    LockLayer* l = lock();
    ASSERT_NE(l, nullptr);
    // The layer leaves its parent during the test; this reference keeps it alive for the checks on
    // it afterwards.
    eng::RefPtr<LockLayer> keep(l);
    store().setInt(kKeyMoney, c.atTap);
    // Comes after lock(), so that names() lists only what the tap opens.
    OpenedScreens opened({ScreenId::Store});
    // Not held back by disabled buttons.
    rp()->buttonsEnabled = false;
    tap(l->find("Panel_63/btn_leaderboard"));
    rp()->buttonsEnabled = true;
    EXPECT_EQ(money(), c.left);
    EXPECT_EQ(store().getBool(kKeySingleUnlock), c.unlocks);
    // The two outcomes leave differently: after an unlock the screen stays on its parent while it
    // goes out, hence the wait, and on the way to the store it is gone without one.
    if (c.unlocks) {
      EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
      EXPECT_TRUE(opened.names().empty());
      const std::vector<std::string> calls = javaCalls();
      EXPECT_NE(std::find(calls.begin(), calls.end(), "rtAm"), calls.end()) << "achievements reported";
      EXPECT_EQ(l->getParent(), home_) << "leaving";
      driver_.wait(0.4f);
    } else {
      EXPECT_EQ(effects(), std::vector<std::string>{"audio_tap.ogg"});
      ASSERT_EQ(opened.names(), std::vector<std::string>{"storeLayer"});
      EXPECT_EQ(opened.requests()[0].parent, scene()) << "on the running scene";
    }
    EXPECT_EQ(l->getParent(), nullptr);
    EXPECT_FALSE(rp()->lockOpen);
  }
}

// 4500 pays for two unlocks, so a repeated deduction would go through and show as 500 instead of
// 2500.
TEST_F(LockTest, TwoQuickTapsDeductOnce) {
  store().setInt(kKeyMoney, 4500);
  LockLayer* l = lock();
  ASSERT_NE(l, nullptr);
  eng::RefPtr<LockLayer> keep(l);
  auto* unlock = l->find<eng::ui::Button>("Panel_63/btn_leaderboard");
  auto* close = l->find<eng::ui::Button>("Panel_63/btn_close");
  tap(unlock);
  EXPECT_FALSE(unlock->isTouchEnabled());
  EXPECT_FALSE(close->isTouchEnabled());
  tap(unlock);
  // Calling the handlers directly goes past the disabled buttons, so the handlers must themselves
  // refuse once the screen is leaving.
  l->btnUnlockTouch();
  l->btnCloseTouch();
  EXPECT_EQ(money(), 2500);
  // One sound for four attempts: the refused ones stay silent too.
  EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
  driver_.wait(0.4f);
  EXPECT_EQ(l->getParent(), nullptr);
  EXPECT_EQ(money(), 2500);
}

// The balance is enough for the unlock, so an unchanged 2600 shows that closing does not buy.
TEST_F(LockTest, CloseLeavesWithoutPayingAndTheBackKeyRemovesAtOnce) {
  store().setInt(kKeyMoney, 2600);
  LockLayer* l = lock();
  ASSERT_NE(l, nullptr);
  eng::RefPtr<LockLayer> keep(l);
  tap(l->find("Panel_63/btn_close"));
  EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
  driver_.wait(0.3f);
  // Still attached at 0.3 s and gone at 0.4 s: the close button plays the leaving out before the
  // layer is removed.
  EXPECT_EQ(l->getParent(), home_);
  driver_.wait(0.1f);
  EXPECT_EQ(l->getParent(), nullptr);
  EXPECT_EQ(money(), 2600);
  EXPECT_FALSE(store().getBool(kKeySingleUnlock));

  l = lock();
  ASSERT_NE(l, nullptr);
  // Takes over the second screen and lets go of the first.
  keep = l;
  // The key only lowers lockOpen; the layer notices that in the next frame and removes itself,
  // without the wait the close button needs.
  EXPECT_EQ(HelloWorld::handleBackKey(), HelloWorld::BackResult::ClosedPopup);
  runFrames(1);
  EXPECT_EQ(l->getParent(), nullptr);
  EXPECT_FALSE(rp()->lockOpen);
}

class WaitCoverTest : public LiveScreenFixture {
 protected:
  // This fixture's scene is not the main scene, so the check is scheduled on it by hand. The
  // interval 0 runs it in every frame, and it is skipped if the base set-up failed.
  void SetUp() override {
    LiveScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    // The main scene's first step of every frame.
    scene()->schedule([](float) { HelloWorld::checkWaitAdLayer(); }, 0, "checkWaitAdLayer");
  }
};

// Follows one request from the flag to the cover and on to its end, with the waits at 0.95 s and
// 1.05 s bracketing the cover's second.
TEST_F(WaitCoverTest, OneCoverPerRequestForOneSecond) {
  rp()->waitingForAd = true;
  runFrames(1);
  auto* cover = static_cast<waitAdLayer*>(byType("waitAdLayer"));
  ASSERT_NE(cover, nullptr) << logText();
  eng::RefPtr<waitAdLayer> keep(cover);
  EXPECT_EQ(cover->getParent(), scene());
  EXPECT_EQ(cover->getLocalZOrder(), ZOrder::kWaitingOverlay);
  EXPECT_TRUE(rp()->waitAdOpen);
  EXPECT_EQ(cover->getColor(), eng::Color3B(0, 0, 0));
  // 220 of 255 is about 86 percent, so the screen behind still shows faintly.
  EXPECT_EQ(cover->getOpacity(), 220);
  auto* loading = static_cast<eng::SkeletonAnimation*>(
      find([](eng::Node* n) { return dynamic_cast<eng::SkeletonAnimation*>(n) != nullptr; }, cover));
  ASSERT_NE(loading, nullptr);
  EXPECT_FLOAT_EQ(loading->getScale(), 0.5f);
  EXPECT_EQ(loading->getPosition(), eng::Vec2(kW / 2, kH / 2));
  EXPECT_EQ(loading->getCurrentAnimationName(), "animation");
  // The slot has to exist in the skeleton and yet be invisible, with alpha 0. The fatal check
  // comes first because the next line dereferences it.
  ASSERT_NE(loading->findSlot("QUILLON!"), nullptr);
  EXPECT_EQ(loading->findSlot("QUILLON!")->getAttachmentAlpha(), 0.0f);
  // The title is a label of its own, found by its text and placed 150 units above the centre,
  // clear of the animation's middle.
  eng::Node* title = find(
      [](eng::Node* n) {
        auto* label = dynamic_cast<eng::Label*>(n);
        return label && label->getString() == "TESSARY!";
      },
      cover);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getPosition(), eng::Vec2(kW / 2, kH / 2 + 150));
  // The back key does nothing while it is up.
  rp()->storeOpen = true;
  EXPECT_EQ(HelloWorld::handleBackKey(), HelloWorld::BackResult::Ignored);
  EXPECT_TRUE(rp()->storeOpen);
  rp()->storeOpen = false;

  driver_.wait(0.95f);
  EXPECT_EQ(count("waitAdLayer"), 1);
  driver_.wait(0.1f);
  EXPECT_EQ(count("waitAdLayer"), 0);
  EXPECT_FALSE(rp()->waitAdOpen);
  // The cover's end also ends the request. Were this flag still up, the check would build a new
  // cover in the next frame.
  EXPECT_FALSE(rp()->waitingForAd);
  driver_.wait(2.0f);
  EXPECT_EQ(count("waitAdLayer"), 0) << "one cover per request";
  // A request the ad's report answered before the next frame shows none.
  rp()->waitingForAd = true;
  // The flag is read once a frame, so a request raised and answered between two frames is never
  // seen.
  rp()->waitingForAd = false;
  runFrames(2);
  EXPECT_EQ(count("waitAdLayer"), 0);
}

TEST_F(WaitCoverTest, NeverOverTheDailyRewardOrTheTutorialNorTwice) {
  const struct {
    const char* what;
    // Names the flag that holds the cover back in each row. In the third row no cover exists, so
    // the flag alone must prevent a second one.
    bool RuntimeParam::*open;
  } cases[] = {{"the daily reward", &RuntimeParam::dailyOpen},
               {"the tutorial", &RuntimeParam::tutorialOpen},
               {"a cover already", &RuntimeParam::waitAdOpen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    rp()->*c.open = true;
    rp()->waitingForAd = true;
    runFrames(3);
    EXPECT_EQ(count("waitAdLayer"), 0);
    // The request is put off and not dropped, which is why one frame is enough once the flag is
    // down.
    EXPECT_TRUE(rp()->waitingForAd);
    // Once that screen has gone, the request still shows its cover.
    rp()->*c.open = false;
    runFrames(1);
    EXPECT_EQ(count("waitAdLayer"), 1);
  }
}

TEST_F(WaitCoverTest, GoesEarlyWhenItsFlagIsClearedAndAlwaysEndsTheRequest) {
  rp()->waitingForAd = true;
  runFrames(1);
  ASSERT_EQ(count("waitAdLayer"), 1);
  // The ad came up and its report answered the request.
  rp()->waitingForAd = false;
  // The cover watches this flag and goes in the next frame, well before its second is over.
  rp()->waitAdOpen = false;
  runFrames(1);
  EXPECT_EQ(count("waitAdLayer"), 0);

  // Taken off by whatever means, it ends the request it covered.
  rp()->waitingForAd = true;
  runFrames(1);
  eng::Node* cover = byType("waitAdLayer");
  ASSERT_NE(cover, nullptr);
  cover->removeFromParent();
  // No frame has run since the removal, so the cover lowers both flags while it is being taken
  // off.
  EXPECT_FALSE(rp()->waitingForAd);
  EXPECT_FALSE(rp()->waitAdOpen);
  runFrames(2);
  EXPECT_EQ(count("waitAdLayer"), 0);
}

// If a failed build left the request standing, the check would try again in each frame.
TEST_F(WaitCoverTest, ARequestWhoseCoverCannotBeBuiltEndsThere) {
  OpenedScreens opened;
  // Makes the cover unavailable, so that the request for it fails.
  opened.leaveOut(ScreenId::WaitingOverlay);
  rp()->waitingForAd = true;
  runFrames(1);
  EXPECT_FALSE(rp()->waitingForAd);
  // Taken after the first frame, since the one failed attempt may log; five further frames must
  // add no line.
  const std::size_t lines = log_.size();
  runFrames(5);
  EXPECT_EQ(log_.size(), lines) << "not tried again every frame";
}

}  // namespace
