/*
 * Sizes the root and layer nodes to the visible area and runs the fade between two scenes. While
 * fading, the transition is itself the running scene: tick() advances elapsed_, swaps the scenes
 * at half time and finally asks the director to replace the transition with the incoming scene.
 * visit() reads the same elapsed_ and swapped_ to pick the scene and the strength of the covering
 * colour. Without an outgoing scene, the first half shows just that colour.
 */
#include "scene/Scene.h"

#include <algorithm>

#include "base/Create.h"
#include "render/Renderer.h"
#include "scene/Director.h"

namespace eng {

Scene* Scene::create() {
  return eng::create<Scene>();
}

bool Scene::init() {
  setContentSize(Director::instance().getVisibleSize());
  return true;
}

Layer* Layer::create() {
  return eng::create<Layer>();
}

bool Layer::init() {
  setContentSize(Director::instance().getVisibleSize());
  return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
  const Size s = Director::instance().getVisibleSize();
  return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float w, float h) {
  return eng::createWith<LayerColor>(&LayerColor::initWithColor, color, w, h);
}

bool LayerColor::initWithColor(const Color4B& color, float w, float h) {
  setContentSize({w, h});
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
  return true;
}

void LayerColor::draw(Renderer& renderer, const Affine& t, const DrawState& state) {
  renderer.addQuad(nullptr, t, Rect(0, 0, contentSize_.width, contentSize_.height), Rect(0, 0, 1, 1),
                   Color4B(state.color, state.opacity));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
  return eng::createWith<TransitionFade>(&TransitionFade::initWithScene, duration, scene, color);
}

bool TransitionFade::initWithScene(float duration, Scene* scene, const Color3B& color) {
  if (!scene) return false;
  // With a duration of 0 the first tick both swaps and finishes.
  duration_ = std::max(duration, 0.0f);
  in_ = scene;
  color_ = color;
  return Scene::init();
}

void TransitionFade::setOutgoing(Scene* scene) {
  out_ = scene;
}

void TransitionFade::onEnter() {
  Scene::onEnter();
  // Interval 0 means a call per frame; onExit() removes the timer by the same key.
  schedule([this](float dt) { tick(dt); }, 0, "transition");
}

void TransitionFade::onExit() {
  unschedule("transition");
  // Replaced before the fade ended: the scenes it holds leave the stage too,
  // except the incoming one when it is the scene now running.
  if (out_ && out_->isRunning()) {
    out_->onExit();
    out_->cleanup();
  }
  out_.reset();
  if (in_ && in_->isRunning() && Director::instance().getRunningScene() != in_.get()) {
    in_->onExit();
    in_->cleanup();
  }
  Scene::onExit();
}

void TransitionFade::tick(float dt) {
  if (finished_) return;
  elapsed_ += dt;
  // The old scene leaves before the new one enters, so their stage times do not overlap. A long
  // step can pass both marks: duration 1 with a first dt of 1.2 swaps and finishes in one tick.
  if (!swapped_ && elapsed_ >= duration_ / 2) {
    swapped_ = true;
    if (out_) {
      out_->onExit();
      out_->cleanup();
      out_.reset();
    }
    in_->onEnter();
  }
  if (elapsed_ >= duration_) {
    // Set before the hand-over so that a later tick cannot request it again.
    finished_ = true;
    // Hand over only while still in charge (not itself replaced meanwhile).
    if (Director::instance().getRunningScene() == this) Director::instance().replaceScene(in_.get());
  }
}

void TransitionFade::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
  Scene* shown = swapped_ ? in_.get() : out_.get();
  if (shown) shown->visit(renderer, parentTransform, parentState);
  const float half = duration_ / 2;
  float a = 1;
  // The cover rises to opaque at half time and falls again. With duration 2, both 0.5 s and 1.5 s
  // give a = 0.5, an alpha of 127. A zero half skips the division and stays opaque.
  if (half > 0) a = swapped_ ? std::max(0.0f, 1 - (elapsed_ - half) / half) : std::min(1.0f, elapsed_ / half);
  // Added after the scene's own commands so that it lies over them.
  renderer.addQuad(nullptr, parentTransform, Rect(0, 0, contentSize_.width, contentSize_.height), Rect(0, 0, 1, 1),
                   Color4B(color_, static_cast<uint8_t>(a * 255)));
}

}  // namespace eng
