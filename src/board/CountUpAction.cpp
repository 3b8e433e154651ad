#include "board/CountUpAction.h"

#include <cmath>

#include "base/Ref.h"

CountUpAction* CountUpAction::create(int steps, float interval, std::function<void(int)> onStep,
                                     std::function<void()> onEnd) {
  if (steps < 0 || !std::isfinite(interval) || interval < 0) return nullptr;
  auto* action = new CountUpAction();
  action->steps_ = steps;
  action->interval_ = interval;
  action->onStep_ = std::move(onStep);
  action->onEnd_ = std::move(onEnd);
  action->autorelease();
  return action;
}

CountUpAction* CountUpAction::clone() const {
  CountUpAction* copy = create(steps_, static_cast<float>(interval_), onStep_, onEnd_);
  if (copy) copy->setTag(tag());
  return copy;
}

void CountUpAction::step(float dt) {
  if (done_) return;
  eng::RefPtr<CountUpAction> keep(this);
  elapsed_ += dt;
  // Step k (1-based) is due once (k - 1) intervals have passed.
  constexpr double kTolerance = 1e-9;
  const double due = interval_ > 0 ? std::floor(elapsed_ / interval_ + kTolerance) + 1 : steps_;
  if (made_ < steps_ && made_ < due) {
    ++made_;
    if (onStep_) onStep_(made_);
    if (done_ || !target_) return;
  }
  if (made_ >= steps_ && elapsed_ + kTolerance >= steps_ * interval_) {
    done_ = true;
    if (onEnd_) onEnd_();
  }
}
