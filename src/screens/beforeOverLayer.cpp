/*
 * Builds the offer, animates its coin count and ring, and reacts to the video's result and to the
 * exits. init counts the coins and starts a timer; becomeReady then unlocks the buttons and rolls
 * up from zero. After btnAgreeTouch the result comes back through RuntimeParam, which update
 * polls, and doubleCoins raises the stored amount and swaps the widgets. btnLeaveTouch closes this
 * screen and opens the next, leaving the amount in RuntimeParam.
 */
#include "screens/beforeOverLayer.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "base/Create.h"
#include "board/Pictures.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "screens/FinishedGame.h"
#include "screens/ScreenSteps.h"
#include "screens/ZOrder.h"
#include "sdk/MySdkTool.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "ui/Widget.h"
#include "util/CommUtils.h"

namespace {

// The bar is drawn over the ring picture, so its z is the higher one.
constexpr int kBarZ = 10;
constexpr int kRingZ = 9;
// Tags of the running roll and fill, so a second one replaces the first.
constexpr int kRollTag = 41;
constexpr int kFillTag = 42;
// Written to rewardPurpose before the video and compared in update, so a reward asked for with
// another purpose is not taken here.
constexpr int kVideoPurpose = 4;

}  // namespace

beforeOverLayer* beforeOverLayer::create() {
  return eng::create<beforeOverLayer>();
}

bool beforeOverLayer::init() {
  RuntimeParam* rp = RuntimeParam::getInstance();
  // A video of an earlier offer that reports late must not double this one.
  rp->beforeOverRewardDone = false;
  if (!initScreen(kId, kLayout)) return false;
  const FinishedGame game = FinishedGame::current();
  // Stored only once the layout has loaded, so a failed build leaves the count and its flag as
  // they were.
  rp->gameCoins = game.coins();
  rp->gameCoinsCounted = true;

  eng::ui::playTimeline(layoutRoot(), std::string(kLayout.file), 0, 20, false);
  find<eng::ui::Text>("root_bg/txt_getMoney")->setString("0");
  find<eng::ui::Text>("root_bg/txt_getMoney_item")->setString(std::to_string(rp->gameCoins));

  // The ring sits over the body's anchor, in this screen's space whatever
  // the layout's fitting did.
  eng::Node* body = find("root_bg");
  const eng::Vec2 anchor = convertToNodeSpace(body->getParent()->convertToWorldSpace(body->getPosition()));
  ringCentre_ = eng::Vec2(anchor.x, anchor.y + kRingRise);
  if (eng::Sprite* barPicture = boardart::makeSprite(kBarPicture)) {
    bar_ = eng::ProgressTimer::create(barPicture);
    bar_->setType(eng::ProgressTimer::Type::RADIAL);
    bar_->setReverseDirection(true);
    bar_->setPercentage(0);
    bar_->setPosition(ringCentre_);
    addChild(bar_, kBarZ);
  }

  // The buttons wait for the offer to be ready, not for `buttonsEnabled`,
  // and click only when they act.
  const PressOptions whenReady{.needsButtonsEnabled = false, .click = false};
  onPress(
      "root_bg/btn_CoinsAgree", [this] { btnAgreeTouch(); }, whenReady);
  onPress(
      "root_bg/btn_CoinsDisagree", [this] { btnLeaveTouch(); }, whenReady);
  onPress(
      "root_bg/btn_CoinsOk", [this] { btnLeaveTouch(); }, whenReady);

  runAfter(this, kReadySeconds, [this] { becomeReady(); });
  scheduleUpdate();
  return true;
}

void beforeOverLayer::becomeReady() {
  layoutRoot()->stopAllActions();
  buttonsReady_ = true;
  if (eng::Sprite* ring = boardart::makeSprite(kRingPicture)) {
    ring->setPosition(ringCentre_);
    addChild(ring, kRingZ);
  }
  rollAndFill(0, RuntimeParam::getInstance()->gameCoins, 0, 50);
}

// The roll runs on this screen and the fill on the bar, each under its own tag, so a doubling that
// arrives during the first roll replaces it. The first call fills from 0 to 50 percent, the
// doubling from 50 to 100.
void beforeOverLayer::rollAndFill(int from, int to, int fromPercent, int toPercent) {
  stopActionByTag(kRollTag);
  // The second argument is the distance, not the end value: doubling 120 coins passes 120 and 120
  // to reach 240.
  if (eng::Action* roll =
          CommUtils::addNumberAction(from, to - from, kRollSeconds, find<eng::ui::Text>("root_bg/txt_getMoney"), this))
    roll->setTag(kRollTag);
  if (!bar_) return;
  // The ring fills in whole percents, one step every d / (b - a) seconds.
  bar_->stopActionByTag(kFillTag);
  bar_->setPercentage(static_cast<float>(fromPercent));
  const int steps = toPercent - fromPercent;
  // Also keeps the division below from meeting zero.
  if (steps <= 0) return;
  // From 0 to 50 the gap is 0.5 / 50 = 0.01 s, which makes 50 pairs of delay and callback.
  const float gap = kRollSeconds / static_cast<float>(steps);
  std::vector<eng::FiniteTimeAction*> fill;
  for (int p = fromPercent + 1; p <= toPercent; ++p) {
    fill.push_back(eng::DelayTime::create(gap));
    fill.push_back(eng::CallFunc::create([bar = bar_, p] { bar->setPercentage(static_cast<float>(p)); }));
  }
  eng::Action* action = bar_->runAction(eng::Sequence::create(fill));
  action->setTag(kFillTag);
}

void beforeOverLayer::update(float) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  if (rp->beforeOverRewardDone && rp->rewardPurpose == kVideoPurpose) {
    // Cleared before doubling, so one finished video doubles the coins once.
    rp->beforeOverRewardDone = false;
    doubleCoins();
  }
}

void beforeOverLayer::doubleCoins() {
  RuntimeParam* rp = RuntimeParam::getInstance();
  // Read before gameCoins is overwritten, because the roll starts from the old amount: 120 rolls
  // to 240, and 240 is what stays stored.
  const int coins = rp->gameCoins;
  const int doubled = Money::sum(coins, coins);
  rollAndFill(coins, doubled, 50, 100);
  rp->gameCoins = doubled;
  find("root_bg/btn_CoinsDisagree")->setVisible(false);
  find("root_bg/btn_CoinsAgree")->setVisible(false);
  find("root_bg/btn_CoinsOk")->setVisible(true);
  find("root_bg/txt_Great")->setVisible(true);
  find("root_bg/txt_Gain")->setVisible(false);
  find("root_bg/txt_getMoney_item")->setVisible(false);
  find("root_bg/txt_additional")->setVisible(false);
}

void beforeOverLayer::btnAgreeTouch() {
  if (!buttonsReady_) return;
  RuntimeParam::playBtnEffect();
  RuntimeParam* rp = RuntimeParam::getInstance();
  // Set before the video is shown, so a result finds its purpose already in place.
  rp->rewardPurpose = kVideoPurpose;
  // Like every rewarded video: the main scene covers the screen until the
  // platform answers.
  rp->waitingForAd = true;
  MySdkTool::getMySdkTool()->myShowIncentivizedVideoWithPlacement(0);
}

void beforeOverLayer::btnLeaveTouch() {
  if (!buttonsReady_) return;
  // A second press of either exit returns at the check above, so the game-over screen is opened
  // once.
  buttonsReady_ = false;
  RuntimeParam::playBtnEffect();
  close();
  RuntimeParam::getInstance()->closeGameLayer = true;
  OpenArgs args;
  args.z = ZOrder::kPopup;
  (void)ScreenRegistry::instance().open(ScreenId::GameOver, nullptr, args);
}

void beforeOverLayer::dumpFields(nlohmann::json& out) const {
  out["beforeOver"] = {{"buttonsReady", buttonsReady_}, {"barPercent", bar_ ? bar_->getPercentage() : 0.0f}};
}
