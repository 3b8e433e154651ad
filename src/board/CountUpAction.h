#pragma once
#include <deque>
#include <functional>

#include "actions/Action.h"

// Counts a displayed figure up in runs. A run of `steps` steps spaced
// `interval` seconds apart calls `onStep(k)` for k = 1 .. steps, the first
// at the first frame it runs, then `onEnd()` once its last step is made and
// `steps * interval` seconds have passed. Runs queued with queue() follow one
// another, and no frame ever makes more than one step over all the runs, so
// every intermediate value is drawn at least once and two count-ups never
// add up to two steps a frame.
//
// Stopping the action (undo, the screen leaving) skips every remaining step
// and end. Runs on any node; the callbacks may queue runs, stop the action
// or remove its node.
class CountUpAction : public eng::Action {
 public:
  // One run. Null for a negative step count or a bad interval.
  static CountUpAction* create(int steps, float interval, std::function<void(int)> onStep, std::function<void()> onEnd);
  // Appends a run after the ones not yet ended. False (nothing queued) for
  // a negative step count, a bad interval or an action that is done.
  bool queue(int steps, float interval, std::function<void(int)> onStep, std::function<void()> onEnd);

  void step(float dt) override;
  [[nodiscard]] bool isDone() const override { return done_; }
  [[nodiscard]] CountUpAction* clone() const override;

  // Of the run under way.
  [[nodiscard]] int stepsMade() const { return made_; }
  [[nodiscard]] int steps() const { return runs_.empty() ? 0 : runs_.front().steps; }
  // Runs not yet ended, the one under way included.
  [[nodiscard]] std::size_t runs() const { return runs_.size(); }

 private:
  struct Run {
    int steps = 0;
    double interval = 0;
    std::function<void(int)> onStep;
    std::function<void()> onEnd;
  };

  CountUpAction() = default;

  std::deque<Run> runs_;
  double elapsed_ = 0;  // in the run under way
  int made_ = 0;        // in the run under way
  bool done_ = false;
};
