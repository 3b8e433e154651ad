#pragma once
#include "actions/Actions.h"
#include "scene/Animation.h"

namespace eng {

class Sprite;

// Plays a frame animation on a sprite: over the animation's duration the
// sprite shows frame k of the current loop during [k, k + 1) x delay, and
// the last frame from the end on. On a target that is not a Sprite it only
// takes its time. When it stops (at the end, or stopped early) a sprite gets
// its own frame back if the animation asks for that. Holds its animation.
class Animate : public ActionInterval {
 public:
  // Null for a null animation.
  static Animate* create(Animation* animation);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  [[nodiscard]] Animate* clone() const override;
  [[nodiscard]] Animation* getAnimation() const { return animation_.get(); }
  // The frame index shown last (-1 before the first step).
  [[nodiscard]] int currentFrameIndex() const { return shown_; }

 protected:
  friend CreateAccess;
  Animate() = default;

 private:
  bool init(Animation* animation);

  RefPtr<Animation> animation_;
  Sprite* sprite_ = nullptr;  // the target, when it is a sprite
  RefPtr<SpriteFrame> original_;
  int shown_ = -1;
};

}  // namespace eng
