// The gift box's two screens on the real layouts: picking a box, the gift's
// coins, the video that opens it, the five-step bar and its bonus, closing,
// and the video that finishes after the screen has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/ProgressTimer.h"
#include "scene/SkeletonAnimation.h"
#include "scene/Sprite.h"
#include "screens/LiveScreenFixture.h"
#include "screens/ZOrder.h"
#include "sdk/SdkHandlers.h"
#include "shell/HelloWorld.h"
#include "shell/RuntimeParam.h"
#include "store/CoinGift1Layer.h"
#include "store/CoinGift2Layer.h"
#include "ui/Text.h"
#include "util/CommUtils.h"

namespace {

using screentest::LiveScreenFixture;

class GiftBoxTest : public LiveScreenFixture {
 protected:
  void SetUp() override {
    LiveScreenFixture::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be checked
    // here before scene() is used.
    if (HasFatalFailure()) return;
    // Stands for the game screen the first step opens on.
    game_ = eng::Node::create();
    scene()->addChild(game_);
    // A value other than 0 is needed so that the reset to 0 on leaving the reward screen can be
    // seen.
    store().setInt(kKeyGiftboxTimeCount, 130);
  }

  // A helper that returns a value cannot use ASSERT, so a failed open is reported here and the
  // null is passed on; callers must check it before use.
  CoinGift1Layer* pickScreen() {
    auto* s = static_cast<CoinGift1Layer*>(open(ScreenId::CoinGift1, game_));
    EXPECT_NE(s, nullptr) << logText();
    return s;
  }
  // The second step for this bar count and box, a frame after it was added.
  CoinGift2Layer* giftScreen(int barCount = 0, int box = 0) {
    // The bar count and the box are written before the screen is opened, because it takes them
    // when it is built. The box is counted from 0. The calls and effects of the opening are
    // discarded afterwards, so a test sees only what it causes itself.
    store().setInt(kKeyProgressbarCount, barCount);
    rp()->chosenGiftBox = box;
    auto* s = static_cast<CoinGift2Layer*>(open(ScreenId::CoinGift2));
    EXPECT_NE(s, nullptr) << logText();
    (void)javaCalls();
    (void)effects();
    return s;
  }
  // Looks at direct children only, which keeps the three big gifts in Panel_1 apart from the five
  // small ones in its Image_4. The tests index the result, so the order of the children matters.
  static std::vector<eng::SkeletonAnimation*> skeletonsIn(eng::Node* parent) {
    std::vector<eng::SkeletonAnimation*> out;
    for (eng::Node* c : parent->getChildren())
      if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(c)) out.push_back(s);
    return out;
  }
  static std::vector<std::string> playing(const std::vector<eng::SkeletonAnimation*>& gifts) {
    std::vector<std::string> out;
    for (eng::SkeletonAnimation* g : gifts) out.push_back(g->getCurrentAnimationName());
    return out;
  }
  static std::string text(CoinGift2Layer* s, std::string_view path) {
    return s->find<eng::ui::Text>(path)->getString();
  }
  // Counts coin sprites directly on the scene. They are not children of the gift screen, so they
  // can still be counted after it has been removed.
  int flyingCoins() const {
    int n = 0;
    for (eng::Node* c : scene()->getChildren()) {
      auto* s = dynamic_cast<eng::Sprite*>(c);
      if (s && s->getTextureName() == CommUtils::kCoinPicture) ++n;
    }
    return n;
  }
  // The video of the watch button, watched to the end (or not).
  void watch(CoinGift2Layer* s, bool toTheEnd) {
    s->btnWatchTouch();
    if (toTheEnd) {
      finishRewardADCallBack("");
    } else {
      notFinishRewardADCallBack("");
    }
    // The callback only reports how the video ended; the screen acts on it in its next update,
    // which this frame provides.
    runFrames(1);
  }
  static int money() { return store().getInt(kKeyMoney); }

  // Not owned here: the scene holds the node, and each SetUp replaces the pointer.
  eng::Node* game_ = nullptr;
};

TEST_F(GiftBoxTest, ThePickedBoxOpensTheRewardScreenWithItsBubble) {
  // Listed by box and not by name: the second box has the bubble ending in _0_0 and the third the
  // one ending in _0.
  const char* bubbles[] = {"Panel_1/Image_3", "Panel_1/Image_3_0_0", "Panel_1/Image_3_0"};
  for (int box = 1; box <= 3; ++box) {
    SCOPED_TRACE(box);
    // The framework has already called SetUp once and will call TearDown once at the end. Tearing
    // down first and then setting up keeps the calls paired and gives each round a new scene and
    // store.
    TearDown();
    SetUp();
    CoinGift1Layer* pick = pickScreen();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->getParent(), game_);
    EXPECT_EQ(pick->getLocalZOrder(), ZOrder::kGiftBox);
    EXPECT_TRUE(rp()->coinGift1Open);
    const std::vector<eng::SkeletonAnimation*> boxes = skeletonsIn(pick);
    ASSERT_EQ(boxes.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(boxes[k]->getPosition(), eng::Vec2(CoinGift1Layer::kBoxAt[k] * kW, kH / 2)) << k;
      EXPECT_EQ(boxes[k]->getLocalZOrder(), ZOrder::kGiftBoxes);
      EXPECT_FLOAT_EQ(boxes[k]->getScale(), CoinGift1Layer::kBoxScale);
      // The tap areas are separate nodes named from 1, while the skeletons and chosenGiftBox count
      // from 0. Tapping btn_box3 therefore has to leave 2.
      eng::Node* area = pick->getChildByName("btn_box" + std::to_string(k + 1));
      ASSERT_NE(area, nullptr);
      EXPECT_EQ(area->getContentSize(), eng::Size(208, 208));
    }
    (void)effects();
    tap("btn_box" + std::to_string(box));
    EXPECT_EQ(byType("CoinGift1Layer"), nullptr);
    EXPECT_FALSE(rp()->coinGift1Open);
    EXPECT_EQ(rp()->chosenGiftBox, box - 1);
    EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
    auto* gift = static_cast<CoinGift2Layer*>(byType("CoinGift2Layer"));
    ASSERT_NE(gift, nullptr);
    // The parent changes between the steps: the boxes sit on the game screen, the reward screen on
    // the scene.
    EXPECT_EQ(gift->getParent(), scene());
    EXPECT_TRUE(rp()->coinGift2Open);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(gift->find(bubbles[k])->isVisible(), k == box - 1) << k;
    EXPECT_EQ(gift->find<eng::ui::Text>(std::string(bubbles[box - 1]) + "/Text_1")->getString(),
              std::to_string(rp()->giftBoxReward));
    // Only the picked gift plays "scare"; the other two stay at "close". For box 2 the list is
    // close, scare, close.
    std::vector<std::string> big = {"close", "close", "close"};
    big[static_cast<std::size_t>(box - 1)] = "scare";
    EXPECT_EQ(playing(skeletonsIn(gift->find("Panel_1"))), big);
  }
}

TEST_F(GiftBoxTest, OneGiftBoxAtATime) {
  CoinGift1Layer* pick = pickScreen();
  ASSERT_NE(pick, nullptr);
  // The first pick takes the screen off its parent, which could destroy it. The extra reference
  // keeps the object alive for the second call.
  eng::RefPtr<CoinGift1Layer> keep(pick);
  // A second tap on the game's gift while the boxes are up.
  EXPECT_EQ(ScreenRegistry::instance().open(ScreenId::CoinGift1, game_), nullptr);
  // Two picks before the first one's screen has gone.
  pick->btnBox1Touch();
  pick->btnBox3Touch();
  runFrames(1);
  EXPECT_EQ(count("CoinGift1Layer"), 0);
  EXPECT_EQ(count("CoinGift2Layer"), 1);
  // Box 1 leaves 0 here. Had the second pick been accepted, the value would be 2.
  EXPECT_EQ(rp()->chosenGiftBox, 0);
  EXPECT_EQ(ScreenRegistry::instance().open(ScreenId::CoinGift1, game_), nullptr) << "nor while the reward is up";
  EXPECT_EQ(count("CoinGift1Layer"), 0);
}

TEST_F(GiftBoxTest, TheGiftIsAHundredPlusADrawBelowFifty) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::srand(seed);
    // Seeding twice with the same value lets the test see the number the screen is about to draw.
    // A draw of 1234 gives 34 and a gift of 134. This holds only while the gift is the first use
    // of rand() after the seeding, so an earlier draw added to the screen would break it.
    const int draw = std::rand();
    std::srand(seed);
    CoinGift2Layer* s = giftScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rp()->giftBoxReward, 100 + draw % 50) << seed;
    EXPECT_GE(rp()->giftBoxReward, 100);
    EXPECT_LE(rp()->giftBoxReward, 149);
    // Taken off so that screens do not pile up over the forty seeds.
    s->removeFromParent();
  }
}

// Each paid gift moves the bar one fifth in 0.5 s and opens the next small
// gift; the fifth pays 500 more. A count the bar cannot show counts as 0.
TEST_F(GiftBoxTest, APaidGiftMovesTheBarAndTheFifthPaysTheBonus) {
  struct Case {
    const char* what;
    int stored;  // "progressbar_count" when the screen is built
    int count;   // as the screen takes it
    int bonus;
  };
  // The bar accepts 0 to 4. A full bar is stored as 5 and is taken as 0 by the next screen, which
  // is how a new round of five begins; 1000 and -3 go the same way.
  const Case cases[] = {
      {"the first gift", 0, 0, 0},     {"the fourth", 3, 3, 0},           {"the fifth", 4, 4, 500},
      {"a count left at 5", 5, 0, 0},  {"a damaged count", 1000, 0, 0}, {"a negative one", -3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    store().setInt(kKeyMoney, 10);
    CoinGift2Layer* s = giftScreen(c.stored, 1);
    ASSERT_NE(s, nullptr);
    const int reward = rp()->giftBoxReward;
    EXPECT_EQ(s->count(), c.count);
    ASSERT_NE(s->bar(), nullptr);
    EXPECT_FLOAT_EQ(s->bar()->getPercentage(), 20.0f * static_cast<float>(c.count));
    // The label counts the gifts still missing: with 4 paid it reads 1, and after the fifth it
    // reads 0.
    EXPECT_EQ(text(s, "Panel_1/Text_2_1_0"), std::to_string(5 - c.count));
    const std::vector<eng::SkeletonAnimation*> small = skeletonsIn(s->find("Panel_1/Image_4"));
    ASSERT_EQ(small.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(small[k]->getCurrentAnimationName(), k < c.count ? "open1" : "close") << k;
    EXPECT_TRUE(s->find("Panel_1/Button_2")->isVisible());
    EXPECT_FALSE(s->find("Panel_1/Button_2_0")->isVisible());

    watch(s, true);
    EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg", "reward.ogg"}));
    EXPECT_TRUE(s->rewardGiven());
    // For the fifth gift with a reward of 120 the balance is 10 + 120 + 500 = 630.
    EXPECT_EQ(money(), 10 + reward + c.bonus);
    // The new count builds on the value the screen took and not on the stored one, so a damaged
    // 1000 becomes 1.
    EXPECT_EQ(store().getInt(kKeyProgressbarCount), c.count + 1);
    // The bonus is added to giftBoxReward as well, so the bubble shows the whole sum that was
    // paid.
    EXPECT_EQ(rp()->giftBoxReward, reward + c.bonus);
    EXPECT_EQ(text(s, "Panel_1/Image_3_0_0/Text_1"), std::to_string(reward + c.bonus));
    EXPECT_EQ(text(s, "Panel_1/Text_2_1_0"), std::to_string(4 - c.count));
    EXPECT_EQ(small[static_cast<std::size_t>(c.count)]->getCurrentAnimationName(), "open1");
    // Index 1 is the box passed to giftScreen above, the same one whose bubble is read here.
    EXPECT_EQ(skeletonsIn(s->find("Panel_1"))[1]->getCurrentAnimationName(), "open");
    EXPECT_FALSE(s->find("Panel_1/Text_2")->isVisible());
    EXPECT_TRUE(s->find("Panel_1/Text_2_0")->isVisible());
    EXPECT_FALSE(s->find("Panel_1/Button_2")->isVisible());
    EXPECT_TRUE(s->find("Panel_1/Button_2_0")->isVisible());
    // Half of the 0.5 s move: the bar must be strictly between its two marks, which rules out a
    // jump. The further 0.3 s brings it past the end.
    driver_.wait(0.25f);
    const float halfway = s->bar()->getPercentage();
    EXPECT_GT(halfway, 20.0f * static_cast<float>(c.count));
    EXPECT_LT(halfway, 20.0f * static_cast<float>(c.count + 1));
    driver_.wait(0.3f);
    EXPECT_FLOAT_EQ(s->bar()->getPercentage(), 20.0f * static_cast<float>(c.count + 1));
    EXPECT_EQ(money(), 10 + reward + c.bonus) << "paid once";
  }
}

TEST_F(GiftBoxTest, ClosingFliesTheCoinsOnlyAfterTheReward) {
  for (const bool paid : {false, true}) {
    SCOPED_TRACE(paid ? "paid" : "not paid");
    TearDown();
    SetUp();
    CoinGift2Layer* s = giftScreen();
    ASSERT_NE(s, nullptr);
    if (paid) watch(s, true);
    // Read after the payment, so the check at the end shows that closing and the flying coins add
    // nothing to the balance.
    const int before = money();
    (void)effects();
    if (paid) {
      s->btnCloseTouch();  // the collect button
    } else {
      tap(s->find("Panel_1/Button_1"));
    }
    EXPECT_EQ(count("CoinGift2Layer"), 0);
    EXPECT_FALSE(rp()->coinGift2Open);
    EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
    EXPECT_EQ(flyingCoins(), paid ? CommUtils::kMoneyCoins : 0);
    EXPECT_EQ(rp()->giftAddMoneyEffect, paid);
    EXPECT_EQ(store().getInt(kKeyGiftboxTimeCount), 0) << "the gift offer counts again";
    EXPECT_EQ(money(), before);
  }
}

TEST_F(GiftBoxTest, AVideoClosedEarlyLeavesTheScreenAsItWas) {
  CoinGift2Layer* s = giftScreen(2);
  ASSERT_NE(s, nullptr);
  const int before = money();
  watch(s, false);
  // Extra frames, so that a payment arriving late would also be noticed.
  runFrames(2);
  EXPECT_FALSE(s->rewardGiven());
  EXPECT_EQ(money(), before);
  EXPECT_EQ(store().getInt(kKeyProgressbarCount), 2);
  EXPECT_TRUE(s->find("Panel_1/Button_2")->isVisible());
  EXPECT_FALSE(rp()->waitingForAd);
  // The watch button still works.
  watch(s, true);
  EXPECT_TRUE(s->rewardGiven());
  EXPECT_EQ(money(), before + rp()->giftBoxReward);
}

TEST_F(GiftBoxTest, TheWatchButtonAsksForTheGiftVideo) {
  CoinGift2Layer* s = giftScreen();
  ASSERT_NE(s, nullptr);
  rp()->buttonsEnabled = false;  // the gift's buttons do not wait for it
  tap(s->find("Panel_1/Button_2"));
  const std::vector<std::string> calls = javaCalls();
  // One tap must ask for exactly one video; a plain search for the call would also accept two.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "shRVG"), 1);
  EXPECT_EQ(rp()->rewardPurpose, 3);
  EXPECT_TRUE(rp()->waitingForAd);
  EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
}

// The back key before the video ends: the screen goes paying nothing, and
// the main scene pays the gift when the video reports.
TEST_F(GiftBoxTest, AScreenGoneBeforeTheVideoEndsIsPaidByTheMainScene) {
  CoinGift2Layer* s = giftScreen();
  ASSERT_NE(s, nullptr);
  s->btnWatchTouch();
  rp()->coinGift2Open = false;  // as the back key does
  // The update of an unpaid screen sees the cleared flag and removes the screen, which also resets
  // the gift offer's count.
  runFrames(1);
  EXPECT_EQ(count("CoinGift2Layer"), 0);
  EXPECT_EQ(store().getInt(kKeyGiftboxTimeCount), 0);
  EXPECT_EQ(money(), 0);
  finishRewardADCallBack("");
  HelloWorld::creditWaitingRewards();
  // The reward amount is kept in RuntimeParam and so outlives the screen. The repeated call must
  // not pay it again; the balance started at 0, so it has to equal one gift.
  HelloWorld::creditWaitingRewards();
  EXPECT_EQ(money(), rp()->giftBoxReward);
}

// Once paid, the screen's update has stopped: only its buttons remove it.
TEST_F(GiftBoxTest, APaidScreenStaysWhenItsFlagIsCleared) {
  CoinGift2Layer* s = giftScreen();
  ASSERT_NE(s, nullptr);
  watch(s, true);
  rp()->coinGift2Open = false;
  // A single frame removes an unpaid screen whose flag is cleared, so three frames are ample to
  // show that a paid one stays.
  runFrames(3);
  EXPECT_EQ(count("CoinGift2Layer"), 1);
  tap(s->find("Panel_1/Button_2_0"));
  EXPECT_EQ(count("CoinGift2Layer"), 0);
  EXPECT_TRUE(rp()->giftAddMoneyEffect);
}

}  // namespace
