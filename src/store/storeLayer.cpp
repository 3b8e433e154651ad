#include "store/storeLayer.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "actions/Actions.h"
#include "base/Create.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkHandlers.h"
#include "shell/Keys.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/ListView.h"
#include "ui/Text.h"

namespace {

constexpr const char* kCooldownKey = "youjiangshipingTimeUpdate";
constexpr int kFlyingCoins = 10;
constexpr int kAddCoinSounds = 6;

RuntimeParam* rp() {
  return RuntimeParam::getInstance();
}

eng::SettingsStore& store() {
  return eng::SettingsStore::instance();
}

eng::Sprite* makeCoin() {
  if (eng::SpriteFrameCache::instance().getSpriteFrameByName(storeLayer::kCoinPicture)) {
    return eng::Sprite::createWithSpriteFrameName(storeLayer::kCoinPicture);
  }
  return eng::Sprite::create(storeLayer::kCoinPicture);
}

}  // namespace

storeLayer* storeLayer::create() {
  return eng::create<storeLayer>();
}

bool storeLayer::init() {
  // Fresh local prices at every opening; they show as they arrive.
  MySdkTool::getMySdkTool()->myGetAllProductsInfo();
  if (!initScreen(kId, kLayout)) return false;
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, kOpenLastFrame, false);

  auto* list = find<eng::ui::ListView>("root/ListView_1");
  list->setScrollBarAutoHideEnabled(false);
  list->setScrollBarColor({142, 142, 142});

  money_ = find<eng::ui::Text>("root/txt_monye");
  showMoney(store().getInt(kKeyMoney));
  coinLayer_ = find("root/img_bg");
  video_ = find<eng::ui::Button>("root/Button_8");
  close_ = find<eng::ui::Button>("root/btn_close");

  for (const Offer& offer : kOffers) {
    const int product = offer.product;
    onPress(
        offer.button, [this, product] { buy(product); }, PressOptions{.click = false});
  }
  onPress(
      video_, [this] { btnYoujiangTouch(); }, PressOptions{.click = false});
  onPress(
      close_, [this] { btnCloseTouch(); }, PressOptions{.click = false});
  auto* restore = find<eng::ui::Button>("root/btn_restore");
  onPress(
      restore, [this] { btnRestoreTouch(); }, PressOptions{.click = false});
  // Nothing to restore on this platform.
  restore->setVisible(false);

  scheduleUpdate();
  youjiangshipingTimeUpdate(0);
  schedule([this](float dt) { youjiangshipingTimeUpdate(dt); }, kCooldownTick, kCooldownKey);
  return true;
}

void storeLayer::update(float) {
  RuntimeParam* params = rp();
  for (const Offer& offer : kOffers) {
    find<eng::ui::Text>(offer.priceLabel)->setString(params->productPrices[static_cast<std::size_t>(offer.priceSlot)]);
  }
  if (store().getBool(kKeyNoADS)) {
    find("root/img_noads_gou")->setVisible(true);
    find("root/txt_price_noads")->setVisible(false);
    find("root/Image_1")->setVisible(false);
  }
  if (store().getBool(kKeyTwoCoins)) {
    find("root/img_2coins_gou")->setVisible(true);
    find("root/txt_price_2coins")->setVisible(false);
    find("root/Image_1_0")->setVisible(false);
  }
  if (params->storeVideoRewardPending) {
    params->storeVideoRewardPending = false;
    moneyMoveAction(params->storeVideoReward);
    Money::credit(params->storeVideoReward);
  }
  // The packs were paid by the purchase report; each one reported shows
  // its own arrival, this frame.
  for (std::size_t k = 0; k < params->coinPackPending.size(); ++k) {
    for (int& pending = params->coinPackPending[k]; pending > 0; --pending) moneyMoveAction(kCoinPackCoins[k]);
    params->coinPackPending[k] = 0;
  }
}

void storeLayer::youjiangshipingTimeUpdate(float) {
  int counter = store().getInt(kKeyStoreYoujiangTimeCount);
  // A counter from a damaged store, or one at the top of the range, goes
  // back to the same place of its cycle instead of overflowing.
  if (counter < 0 || counter == INT_MAX) counter = (counter % kCooldownCycle + kCooldownCycle) % kCooldownCycle;
  const bool ready = MySdkTool::getMySdkTool()->myIfSucFetchIncentivizedVideoWithPlacement(0) != 0;
  video_->setVisible(ready && counter % kCooldownCycle <= kCooldownShownUpTo);
  store().setInt(kKeyStoreYoujiangTimeCount, counter + 1);
}

void storeLayer::buy(int product) {
  if (product < 0 || product >= static_cast<int>(MySdkTool::buyIds.size())) return;
  RuntimeParam::playBtnEffect();
  MySdkTool::getMySdkTool()->myPurchase(MySdkTool::buyIds[static_cast<std::size_t>(product)].c_str(), 1);
}

void storeLayer::btnYoujiangTouch() {
  // Hidden at the first press: a second quick press shows no second video.
  if (!video_->isVisible()) return;
  video_->setVisible(false);
  RuntimeParam::playBtnEffect();
  RuntimeParam* params = rp();
  params->rewardPurpose = 1;
  store().setBool(kKeyStoreBofangshiping, true);
  params->waitingForAd = true;
  MySdkTool::getMySdkTool()->myShowIncentivizedVideoWithPlacement(0);
}

void storeLayer::btnRestoreTouch() {
  RuntimeParam::playBtnEffect();
  MySdkTool::getMySdkTool()->myRestore();
}

void storeLayer::btnCloseTouch() {
  RuntimeParam::playBtnEffect();
  close_->setTouchEnabled(false);
  eng::Node* layout = layoutRoot();
  layout->stopAllActions();
  eng::ui::playTimeline(layout, kLayoutFile, kLeaveFirstFrame, kLeaveLastFrame, false);
  runAction(eng::Sequence::create({eng::DelayTime::create(kLeaveSeconds), eng::CallFunc::create([this] {
                                     layoutRoot()->stopAllActions();
                                     close();
                                   })}));
}

void storeLayer::showMoney(int value) {
  shown_ = value;
  money_->setString(std::to_string(value));
}

void storeLayer::moneyMoveAction(int amount) {
  const eng::Director& director = eng::Director::instance();
  const eng::Size visible = director.getVisibleSize();
  const eng::Vec2 origin = director.getVisibleOrigin();
  // The coins land just right of the label's anchor, in the coins' layer.
  const eng::Vec2 labelAt = money_->getParent()->convertToWorldSpace(money_->getPosition());
  const eng::Vec2 goal = coinLayer_->convertToNodeSpace(labelAt) + eng::Vec2(50, 0);
  for (int c = 0; c < kFlyingCoins; ++c) {
    // Drawn in this order whether or not the coin can be shown, so a seeded
    // run draws the same numbers afterwards.
    const int r1 = std::rand();
    const int r2 = std::rand();
    const int r3 = std::rand();
    const int r4 = std::rand();
    const int r5 = std::rand();
    eng::Sprite* coin = makeCoin();
    if (!coin) continue;
    const int turn = r3 % 90 - 45;
    const float d = static_cast<float>(r4 % 200) / 1000.0f + 0.25f;
    const float pause = static_cast<float>(r5 % 200 + 1) / 1000.0f;
    const eng::Vec2 start(origin.x + visible.width / 2 + static_cast<float>(r1 % 800 - 400),
                          origin.y + visible.height / 2 - 250 + static_cast<float>(r2 % 800 - 400));
    coin->setPosition(coinLayer_->convertToNodeSpace(start));
    coin->setRotation(static_cast<float>(-turn));
    coin->setScale(0.3f);
    coinLayer_->addChild(coin);
    coin->runAction(eng::Sequence::create({
        eng::EaseBackOut::create(eng::ScaleTo::create(0.25f, 1.2f)),
        eng::DelayTime::create(pause),
        eng::Spawn::create({eng::EaseSineIn::create(eng::ScaleTo::create(d, 0.7f)),
                            eng::EaseSineIn::create(eng::MoveTo::create(d, goal)),
                            eng::RotateBy::create(d, static_cast<float>(turn))}),
        eng::FadeOut::create(0.1f),
        eng::RemoveSelf::create(),
    }));
  }
  // The label's pulse and count-up run on the label, so they go with the
  // store; the coins are in "money" already.
  money_->runAction(eng::Sequence::create({
      eng::DelayTime::create(0.5f),
      eng::EaseSineOut::create(eng::ScaleTo::create(0.12f, 1.3f)),
      eng::CallFunc::create([this, amount] { addScoreEffect(amount); }),
      eng::DelayTime::create(0.35f),
      eng::EaseSineIn::create(eng::ScaleTo::create(0.15f, 1.0f)),
  }));
  // The sounds belong to the moment, not to the store: a store closed just
  // after a purchase still sounds the coins in.
  if (eng::Scene* scene = eng::Director::instance().getRunningScene()) {
    std::vector<eng::FiniteTimeAction*> sounds{eng::DelayTime::create(0.5f)};
    for (int k = 0; k < kAddCoinSounds; ++k) {
      sounds.push_back(eng::CallFunc::create([] { RuntimeParam::playAddCoinEffect(); }));
      sounds.push_back(eng::DelayTime::create(0.1f));
    }
    scene->runAction(eng::Sequence::create(sounds));
  }
}

int storeLayer::countStep(int shown, int amount) {
  const int steps = amount < kMaxCountSteps ? amount : kMaxCountSteps;
  double value = shown;
  value = steps < amount ? std::floor(value + static_cast<double>(amount) / steps) : value + 1;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::vector<int> storeLayer::countUpSteps(int shown, int amount) {
  std::vector<int> values;
  const int steps = amount < kMaxCountSteps ? amount : kMaxCountSteps;
  for (int k = 0; k < steps; ++k) {
    shown = countStep(shown, amount);
    values.push_back(shown);
  }
  return values;
}

void storeLayer::addScoreEffect(int amount) {
  if (amount <= 0) return;
  const int steps = amount < kMaxCountSteps ? amount : kMaxCountSteps;
  const float gap = kCountSeconds / static_cast<float>(steps);
  // Each count-up keeps its own amount and steps, so two arrivals in one
  // frame count up side by side without taking each other's stride.
  std::vector<eng::FiniteTimeAction*> run;
  for (int k = 0; k < steps; ++k) {
    run.push_back(eng::CallFunc::create([this, amount] { showMoney(countStep(shown_, amount)); }));
    run.push_back(eng::DelayTime::create(gap));
  }
  // Whatever the steps showed, the label ends on the balance.
  run.push_back(eng::CallFunc::create([this] { showMoney(store().getInt(kKeyMoney)); }));
  money_->runAction(eng::Sequence::create(run));
}

void storeLayer::dumpFields(nlohmann::json& out) const {
  out["game"] = {{"shownMoney", shown_}};
}
