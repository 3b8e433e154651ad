#include "board/CountUpAction.h"

#include <cmath>

#include "base/Ref.h"

namespace {

bool validRun(int steps, float interval) {
  return steps >= 0 && std::isfinite(interval) && interval >= 0;
}

}  // namespace

CountUpAction* CountUpAction::create(int steps, float interval, std::function<void(int)> onStep,
                                     std::function<void()> onEnd) {
  if (!validRun(steps, interval)) return nullptr;
  auto* action = new CountUpAction();
  action->runs_.push_back({steps, interval, std::move(onStep), std::move(onEnd)});
  action->autorelease();
  return action;
}

bool CountUpAction::queue(int steps, float interval, std::function<void(int)> onStep, std::function<void()> onEnd) {
  if (done_ || !validRun(steps, interval)) return false;
  runs_.push_back({steps, interval, std::move(onStep), std::move(onEnd)});
  return true;
}

CountUpAction* CountUpAction::clone() const {
  auto* copy = new CountUpAction();
  copy->runs_ = runs_;
  copy->done_ = runs_.empty();
  copy->setTag(tag());
  copy->autorelease();
  return copy;
}

void CountUpAction::step(float dt) {
  if (done_) return;
  eng::RefPtr<CountUpAction> keep(this);
  elapsed_ += dt;
  constexpr double kTolerance = 1e-9;
  bool stepped = false;
  while (!runs_.empty()) {
    const Run& run = runs_.front();
    // Step k (1-based) of the run is due once (k - 1) intervals have passed.
    const double due = run.interval > 0 ? std::floor(elapsed_ / run.interval + kTolerance) + 1 : run.steps;
    if (!stepped && made_ < run.steps && made_ < due) {
      ++made_;
      stepped = true;
      // A copy: the callback may queue runs.
      const std::function<void(int)> onStep = run.onStep;
      if (onStep) onStep(made_);
      if (done_ || !target_) return;
    }
    const Run& current = runs_.front();
    if (made_ < current.steps || elapsed_ + kTolerance < current.steps * current.interval) return;
    const std::function<void()> onEnd = current.onEnd;
    runs_.pop_front();
    elapsed_ = 0;
    made_ = 0;
    if (runs_.empty()) done_ = true;
    if (onEnd) onEnd();
    if (done_ || !target_) return;
    // The next run may make its first step in this frame only when no step
    // was made in it yet.
  }
}
