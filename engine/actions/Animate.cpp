/*
 * Turns an action's progress into sprite frames. Starting remembers the sprite and the frame it
 * shows, each update maps progress to a frame index and touches the sprite only when that index
 * changes, and stopping may put the remembered frame back.
 */
#include "actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "base/Create.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

namespace eng {

Animate* Animate::create(Animation* animation) {
  return eng::create<Animate>(animation);
}

bool Animate::init(Animation* animation) {
  if (!animation) return false;
  animation_ = animation;
  return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
  shown_ = -1;
}

void Animate::update(float t) {
  const auto& frames = animation_->getFrames();
  if (!sprite_ || frames.empty()) return;
  const auto perLoop = static_cast<long>(frames.size());
  const long total = perLoop * static_cast<long>(animation_->getLoops());
  // The frame whose slot holds t; the end of the run keeps the last frame.
  long slot = static_cast<long>(std::floor(static_cast<double>(t) * static_cast<double>(total)));
  // With 4 frames and 2 loops, t = 0.6 gives floor(4.8) = 4, frame 0 of the second loop; t = 1
  // gives 8, clamped to 7, so frame 3 stays.
  slot = std::clamp(slot, 0L, total - 1);
  const int index = static_cast<int>(slot % perLoop);
  if (index == shown_) return;
  shown_ = index;
  sprite_->setSpriteFrame(frames[static_cast<std::size_t>(index)]);
}

void Animate::stop() {
  if (sprite_ && animation_->getRestoreOriginalFrame() && original_) sprite_->setSpriteFrame(original_.get());
  sprite_ = nullptr;
  original_.reset();
  ActionInterval::stop();
}

Animate* Animate::clone() const {
  return finishClone(Animate::create(animation_.get()));
}

}  // namespace eng
