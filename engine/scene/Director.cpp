#include "scene/Director.h"

#include "base/Clock.h"
#include "base/FrameProfile.h"
#include "input/EventDispatcher.h"
#include "scene/Scene.h"

namespace eng {

Director& Director::instance() {
  static Director* d = new Director();  // never destroyed: nodes may outlive statics
  return *d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

// Defined here, where EventDispatcher is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
Director::~Director() = default;

void Director::setFrameSize(const Size& pixels) {
  frameSize_ = pixels;
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
  designSize_ = {w, h};
  policy_ = policy;
}

float Director::getScale() const {
  // Window pixels per design unit.
  return frameSize_.height / designSize_.height;
}

Size Director::getVisibleSize() const {
  // With the default sizes the scale is 960 / 2436, about 0.394, so the visible width is 540 /
  // 0.394, about 1370 design units.
  const float scale = getScale();
  return {frameSize_.width / scale, designSize_.height};
}

Vec2 Director::getVisibleOrigin() const {
  return {0, 0};
}

Vec2 Director::convertWindowToDesign(const Vec2& pixel) const {
  const float scale = getScale();
  return {pixel.x / scale, (frameSize_.height - pixel.y) / scale};
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (running_) {
    replaceScene(scene);
    return;
  }
  next_ = scene;
  setNextScene();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  next_ = scene;
}

void Director::setNextScene() {
  RefPtr<Scene> next = next_;
  // Cleared before any scene callback, so a replaceScene made from onExit or onEnter stays queued
  // for the next switch.
  next_.reset();
  if (!next) return;
  auto* transition = dynamic_cast<TransitionFade*>(next.get());
  RefPtr<Scene> old = running_;
  // The new scene is the running one while the old one exits, so that a
  // transition being replaced can tell which of its scenes lives on.
  running_ = next;
  if (old && old != next) {
    if (transition) {
      transition->setOutgoing(old.get());
    } else {
      old->onExit();
      old->cleanup();
    }
  }
  // A scene that is already on stage, such as one replaced by itself, is not entered twice.
  if (!running_->isRunning()) running_->onEnter();
}

void Director::mainLoop(float dt) {
  const double began = steadySeconds();
  // A frame that stops the loop (the app going to the background) is still
  // a frame that ran.
  const bool ran = animating_;
  lastWork_ = 0;
  if (ran) {
    scheduler_->update(dt);
    actionManager_->update(dt);
    if (next_) setNextScene();
    Clock::instance().advance(dt);
    ++totalFrames_;
    drawScene();
    lastWork_ = steadySeconds() - began;
    if (presenter_) {
      presenter_(renderer_);
    } else {
      // Without a view the built draw list is the frame shown.
      markFirstFramePresented();
    }
  }
  AutoreleasePool::instance().drain();
  lastFrame_ = ran ? steadySeconds() - began : 0;
  ++loops_;
  if (frameEndHook_) frameEndHook_();
}

void Director::drawScene() {
  renderer_.clear();
  if (running_) running_->visit(renderer_, Affine{}, DrawState{});
}

void Director::reset() {
  if (running_) {
    running_->onExit();
    running_->cleanup();
  }
  running_.reset();
  next_.reset();
  AutoreleasePool::instance().drain();
  scheduler_->unscheduleAll();
  actionManager_->removeAllActions();
  eventDispatcher_->removeAllEventListeners();
  renderer_.clear();
  animating_ = true;
  ending_ = false;
  totalFrames_ = 0;
  loops_ = 0;
}

}  // namespace eng
