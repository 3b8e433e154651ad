/*
 * Puts up a dimmed cover with a looping skeleton and a title, then takes it down by itself. init
 * builds the picture and starts a repeating timer, whose tick closes the screen; onGone then
 * resets the shared waitingForAd flag.
 */
#include "store/waitAdLayer.h"

#include "base/Create.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/SkeletonAnimation.h"
#include "shell/RuntimeParam.h"

namespace {

// Names the timer in both schedule and unschedule, so the two calls must use the same key.
constexpr const char* kCountdownKey = "daojishi";

}  // namespace

waitAdLayer* waitAdLayer::create() {
  return eng::create<waitAdLayer>();
}

bool waitAdLayer::init() {
  if (!initScreen(kId, kLayout, eng::Color4B(0, 0, 0, 220))) return false;
  const eng::Size visible = eng::Director::instance().getVisibleSize();
  // A skeleton or title that cannot be created is just left out; the countdown still starts, so
  // the cover still goes.
  if (eng::SkeletonAnimation* loading = eng::SkeletonAnimation::createWithJsonFile(kSkeletonFile, kAtlasFile, 1)) {
    loading->setScale(kSkeletonScale);
    loading->setAnimation(0, "animation", true);
    loading->setPosition({visible.width / 2, visible.height / 2});
    setAttachmentVisible(loading, kHiddenSlot, false);
    addChild(loading);
  }
  if (eng::Label* title = eng::Label::createWithTTF(kTitle, kTitleFont, kTitleSize)) {
    title->setPosition({visible.width / 2, visible.height / 2 + 150});
    addChild(title);
  }
  scheduleUpdate();
  schedule([this](float dt) { daojishi(dt); }, kTick, kCountdownKey);
  return true;
}

void waitAdLayer::update(float) {}

void waitAdLayer::daojishi(float) {
  --countdown_;
  // From 2, the first tick leaves 1 and falls through to close; a start of 3 would take two ticks.
  if (countdown_ > 1) return;
  unschedule(kCountdownKey);
  close();
}

void waitAdLayer::setAttachmentVisible(eng::SkeletonAnimation* skeleton, const std::string& slotName, bool visible) {
  if (!skeleton) return;
  if (eng::SkeletonSlot* slot = skeleton->findSlot(slotName)) slot->setAttachmentAlpha(visible ? 1.0f : 0.0f);
}

void waitAdLayer::onGone() {
  RuntimeParam::getInstance()->waitingForAd = false;
}
