/*
 * Shows and hides a gift animation and its touch area from a repeating check on the host node.
 * build() must come before start(), which does nothing without a host. Each tick loads two
 * counters from the settings store, lets board::giftBoxTick() decide, stores them again and
 * changes visibility only when told to.
 */
#include "board/GiftBox.h"

#include <climits>

#include "board/rules/Tools.h"
#include "io/SettingsStore.h"
#include "scene/SkeletonAnimation.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "ui/Widget.h"

void GiftBox::build(eng::Node* host, float visibleHeight) {
  host_ = host;
  const eng::Vec2 at(100, visibleHeight - 450);
  animation_ = eng::SkeletonAnimation::createWithJsonFile("spine/Gift/gift.json", "spine/Gift/gift.atlas", 1);
  if (animation_) {
    animation_->setScale(0.25f);
    animation_->setTimeScale(0.8f);
    animation_->setAnimation(0, "rock", true);
    animation_->setPosition(at);
    animation_->setVisible(false);
    host->addChild(animation_);
  }
  touchArea_ = eng::ui::Widget::create();
  touchArea_->setContentSize({130, 130});
  touchArea_->setAnchorPoint({0.5f, 0.5f});
  touchArea_->setPosition(at);
  touchArea_->setVisible(false);
  touchArea_->setName("giftTouchArea");
  host->addChild(touchArea_);
}

void GiftBox::start() {
  // The callback captures `this`, so the timer must end before this object does.
  if (host_) host_->schedule([this](float) { tick(); }, kInterval, kKey);
}

void GiftBox::stop() {
  if (host_) host_->unschedule(kKey);
}

void GiftBox::tick() {
  eng::SettingsStore& store = eng::SettingsStore::instance();
  int count = store.getInt(kKeyGiftboxTimeCount);
  int progress = store.getInt(kKeyProgressbarCount);
  // Stops at INT_MAX, where adding one would overflow.
  const int next = count < INT_MAX ? count + 1 : count;
  // The platform call stands last so the cheaper tests can skip it: a stored count of 119 gives
  // 120 and fails, 120 gives 121 and passes on to the window test.
  const bool videoReady = progress <= 4 && next > 120 && board::giftBoxWindow(next) &&
                          MySdkTool::getMySdkTool()->myIfSucFetchIncentivizedVideoWithPlacement(0) != 0;
  const board::GiftBoxTick tick = board::giftBoxTick(count, progress, videoReady, shown_);
  store.setInt(kKeyGiftboxTimeCount, count);
  store.setInt(kKeyProgressbarCount, progress);
  if (tick != board::GiftBoxTick::Unchanged) show(tick == board::GiftBoxTick::Show);
}

void GiftBox::taken() {
  shown_ = true;
  show(false);
}

void GiftBox::show(bool visible) {
  // Null when the skeleton could not be made; the touch area is then still toggled.
  if (animation_) animation_->setVisible(visible);
  if (touchArea_) touchArea_->setVisible(visible);
}
