/*
 * Pays out the picked gift box once a rewarded video has finished and moves a five-step bar that
 * is kept in the settings. init() draws the reward, restores the bar's count and dresses the
 * layout to match. A press on the watch button asks for the video, and update() polls a shared
 * RuntimeParam flag until the reward is due. payGift() then credits the money, stores the new
 * count and swaps the buttons, after which closing also sends coins flying.
 */
#include "store/CoinGift2Layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "actions/Actions.h"
#include "base/Create.h"
#include "base/Log.h"
#include "board/Pictures.h"
#include "io/SettingsStore.h"
#include "scene/ProgressTimer.h"
#include "scene/SkeletonAnimation.h"
#include "scene/Sprite.h"
#include "screens/RewardSteps.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

RuntimeParam* rp() {
  return RuntimeParam::getInstance();
}
eng::SettingsStore& store() {
  return eng::SettingsStore::instance();
}

constexpr const char* kSkeleton = "spine/Gift/gift.json";
constexpr const char* kAtlas = "spine/Gift/gift.atlas";

// The three big boxes' places in "Panel_1" and their bubbles, left to right.
constexpr float kBigX[] = {-230, 0, 230};
constexpr float kBigY = 320;
constexpr const char* kBubbles[] = {"Panel_1/Image_3", "Panel_1/Image_3_0_0", "Panel_1/Image_3_0"};
constexpr const char* kBubbleTexts[] = {"Panel_1/Image_3/Text_1", "Panel_1/Image_3_0_0/Text_1",
                                        "Panel_1/Image_3_0/Text_1"};

// Returns null and leaves the parent alone when the skeleton cannot be made. The callers store the
// result as it is and test it before use.
eng::SkeletonAnimation* gift(eng::Node* parent, float scale, const eng::Vec2& at, const char* animation, bool loop) {
  eng::SkeletonAnimation* g = eng::SkeletonAnimation::createWithJsonFile(kSkeleton, kAtlas, 1);
  if (!g) return nullptr;
  g->setScale(scale);
  g->setPosition(at);
  g->setAnimation(0, animation, loop);
  parent->addChild(g);
  return g;
}

// Divides as floats; with ints, 3 of 5 would give 0 instead of 60.
float percentOf(int count) {
  return static_cast<float>(count) / static_cast<float>(CoinGift2Layer::kBarSteps) * 100.0f;
}

}  // namespace

CoinGift2Layer* CoinGift2Layer::create() {
  return eng::create<CoinGift2Layer>();
}

bool CoinGift2Layer::init() {
  const int stored = store().getInt(kKeyProgressbarCount);
  // Above 4 the game screens' timer would have set it back to 0; below 0 it
  // is damage. Either way this gift starts the bar again.
  count_ = stored >= 0 && stored < kBarSteps ? stored : 0;
  if (count_ != stored) eng::logf("gift box: a bar count of %d counts as 0", stored);
  // The remainder runs from 0 to 49, so the gift is 100 to 149 coins.
  rp()->giftBoxReward = kBaseReward + std::rand() % kRewardSpread;
  const int picked = rp()->chosenGiftBox;
  // chosen_ indexes kBubbleTexts and big_ without another check, so a choice outside 0..2 falls
  // back to the left box.
  chosen_ = picked >= 0 && picked < 3 ? picked : 0;

  if (!initScreen(kId, kLayout)) return false;
  eng::Node* panel = find("Panel_1");
  eng::Node* holder = find("Panel_1/Image_4");

  if (eng::Sprite* picture = boardart::makeSprite(kBarPicture)) {
    bar_ = eng::ProgressTimer::create(picture);
    bar_->setType(eng::ProgressTimer::Type::BAR);
    bar_->setAnchorPoint({0, 0});
    bar_->setMidpoint({0, 0});
    // With the midpoint at x 0 and change along x alone, the bar grows from its left edge at full
    // height.
    bar_->setBarChangeRate({1, 0});
    bar_->setPercentage(percentOf(count_));
    bar_->setPosition(0, 0);
    holder->addChild(bar_);
  }
  for (int k = 0; k < kBarSteps; ++k) {
    // The gifts stand at x 110, 220 and so on to 550. With a count of 2 the first two are shown
    // open and the other three closed.
    eng::SkeletonAnimation* g =
        gift(holder, kSmallGiftScale, {110.0f * static_cast<float>(k + 1), 15}, k < count_ ? "open1" : "close", false);
    small_[static_cast<std::size_t>(k)] = g;
  }
  for (int k = 0; k < 3; ++k) {
    const bool picked = k == chosen_;
    eng::SkeletonAnimation* g = gift(panel, kBigGiftScale, {kBigX[k], kBigY}, picked ? "scare" : "close", picked);
    if (g) g->setAnchorPoint({0.5f, 0});
    big_[static_cast<std::size_t>(k)] = g;
    find(kBubbles[k])->setVisible(picked);
  }
  amountText()->setString(std::to_string(rp()->giftBoxReward));
  find<eng::ui::Text>("Panel_1/Text_2_1_0")->setString(std::to_string(kBarSteps - count_));

  const PressOptions plain{.needsButtonsEnabled = false, .click = false};
  onPress("Panel_1/Button_2", [this] { btnWatchTouch(); }, plain);
  onPress("Panel_1/Button_1", [this] { btnCloseTouch(); }, plain);
  onPress("Panel_1/Button_2_0", [this] { btnCloseTouch(); }, plain);
  scheduleUpdate();
  return true;
}

eng::ui::Text* CoinGift2Layer::amountText() const {
  return find<eng::ui::Text>(kBubbleTexts[chosen_]);
}

void CoinGift2Layer::update(float) {
  if (rp()->giftBoxRewardPending) payGift();
}

void CoinGift2Layer::payGift() {
  RuntimeParam* params = rp();
  // Taken down before the payment, so the same video is not paid again by whoever else watches the
  // flag.
  params->giftBoxRewardPending = false;
  RuntimeParam::playOpenGiftBoxEffect();
  if (eng::SkeletonAnimation* box = big_[static_cast<std::size_t>(chosen_)]) box->setAnimation(0, "open", true);
  find("Panel_1/Text_2")->setVisible(false);
  find("Panel_1/Text_2_0")->setVisible(true);
  Money::credit(params->giftBoxReward);
  // Uses the count from before the step below: at 2 the bar runs from 40 to 60 percent.
  runProgresstimer(percentOf(count_), percentOf(count_ + 1));
  ++count_;
  // A full bar is stored as 5, which the next init() reads as 0, so the following gift starts an
  // empty bar.
  store().setInt(kKeyProgressbarCount, count_);
  if (count_ == kBarSteps) {
    Money::credit(kBonus);
    // The gift itself was credited above, so here the bonus is added just to the amount shown: 120
    // becomes 620.
    params->giftBoxReward = Money::sum(params->giftBoxReward, kBonus);
    amountText()->setString(std::to_string(params->giftBoxReward));
  }
  // The count is already raised, hence the - 1. It started within 0..4, so the index stays within
  // 0..4 too.
  if (eng::SkeletonAnimation* g = small_[static_cast<std::size_t>(count_ - 1)]) g->setAnimation(0, "open1", false);
  find<eng::ui::Text>("Panel_1/Text_2_1_0")->setString(std::to_string(kBarSteps - count_));
  rewardGiven_ = true;
  find("Panel_1/Button_2")->setVisible(false);
  find("Panel_1/Button_2_0")->setVisible(true);
  unscheduleUpdate();
}

void CoinGift2Layer::runProgresstimer(float from, float to) {
  if (!(to > from) || !bar_) return;
  // Rounded: 4 / 5 * 100 - 3 / 5 * 100 comes out a hair below 20 in floats.
  // A bar holds at most 100 steps.
  const long steps = std::min(std::lround(to - from), 100L);
  // A rise below half a percent rounds to 0, and the delay below divides by steps. A rise of 20
  // gives 20 steps of 0.025 s.
  if (steps <= 0) return;
  // On the screen: the bar goes with it.
  eng::ProgressTimer* bar = bar_;
  runAction(eng::Repeat::create(
      eng::Sequence::create({eng::CallFunc::create([bar] { bar->setPercentage(bar->getPercentage() + 1); }),
                             eng::DelayTime::create(kFillSeconds / static_cast<float>(steps))}),
      static_cast<unsigned>(steps)));
}

void CoinGift2Layer::btnWatchTouch() {
  RuntimeParam* params = rp();
  // The purpose and the waiting flag are both set before the video is asked for, so an answer that
  // came back during the call would find them in place.
  params->rewardPurpose = 3;
  RuntimeParam::playBtnEffect();
  params->waitingForAd = true;
  MySdkTool::getMySdkTool()->myShowIncentivizedVideoWithPlacement(0);
}

void CoinGift2Layer::btnCloseTouch() {
  // Two buttons lead here; without this guard a second press would fly the coins twice.
  if (closing_) return;
  closing_ = true;
  RuntimeParam::playBtnEffect();
  if (rewardGiven_) {
    flyCoinsToCounter();
    rp()->giftAddMoneyEffect = true;
  }
  close();
}

void CoinGift2Layer::onOpenFlagCleared() {
  // Paid: the update has stopped, and only the close buttons remove it.
  if (rewardGiven_) return;
  close();
}

void CoinGift2Layer::onGone() {
  store().setInt(kKeyGiftboxTimeCount, 0);
}

void CoinGift2Layer::dumpFields(nlohmann::json& out) const {
  out["game"] = {{"count", count_}, {"chosen", chosen_}, {"rewardGiven", rewardGiven_}};
}
