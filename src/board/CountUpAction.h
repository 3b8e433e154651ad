#pragma once
#include <functional>

#include "actions/Action.h"

// Counts a displayed figure up in `steps` steps spaced `interval` seconds
// apart, but never more than one step per frame, so every intermediate value
// is drawn at least once: `onStep(k)` for k = 1 .. steps, the first at the
// first frame, then `onEnd()` once the last step is made and `steps *
// interval` seconds have passed. Stopping the action (undo, the screen
// leaving) skips the remaining steps and the end. Runs on any node; the
// callbacks may stop the action or remove its node.
class CountUpAction : public eng::Action {
 public:
  static CountUpAction* create(int steps, float interval, std::function<void(int)> onStep, std::function<void()> onEnd);
  void step(float dt) override;
  [[nodiscard]] bool isDone() const override { return done_; }
  [[nodiscard]] CountUpAction* clone() const override;

  [[nodiscard]] int stepsMade() const { return made_; }
  [[nodiscard]] int steps() const { return steps_; }

 private:
  CountUpAction() = default;

  int steps_ = 0;
  double interval_ = 0;
  double elapsed_ = 0;
  int made_ = 0;
  bool done_ = false;
  std::function<void(int)> onStep_;
  std::function<void()> onEnd_;
};
