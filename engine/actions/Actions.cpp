/*
 * Implements timed, instant and container actions, all driven by a fraction t of their run.
 * ActionInterval::step sums frame time, turns it into t and calls updatePrecise; leaf actions then
 * write to target_ in update, while containers turn t back into seconds and pass a fraction to the
 * actions they hold. startWithTarget has to come first, because it reads the start values and
 * resets progress. Containers take a null target as the sign that an action has been stopped, and
 * look again after calls that may run user callbacks. Clones are built from the creation
 * arguments, so progress is not copied.
 */
#include "actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "scene/Node.h"

namespace eng {
namespace {

// Step boundaries closer than this count as reached: absorbs the round-off of
// mapping elapsed time to a fraction and back.
constexpr double kTimeEpsilon = 1e-9;

// NaN and both infinities fail isfinite, so one test covers them; zero is allowed and means "end
// at the first step".
bool validDuration(float d) {
  return std::isfinite(d) && d >= 0;
}

// Interpolation that lands exactly on `b` at t = 1.
float lerp(float a, float b, float t) {
  // Without the special case round-off can miss the end: in float arithmetic a = 1e8, b = 1 gives
  // b - a = -1e8, so the formula yields 0 instead of 1. A t beyond 1 extrapolates.
  return t == 1.0f ? b : a + (b - a) * t;
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  if (t == 1.0f) return b;
  // Works in float because b - a may be negative and an overshooting ease may leave the byte
  // range. From 0 to 255, t = 0.5 gives 127.5, rounded to 128, and t = 1.1 gives about 281,
  // clamped to 255 before the cast, which would be undefined for a value out of range.
  const float v = std::round(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Takes the steps of a container: null if any is missing; an action listed a
// second time is cloned, since one object cannot run twice at once.
bool collectSteps(const char* what, const std::vector<FiniteTimeAction*>& in, RefVector<FiniteTimeAction>& out) {
  // On a null step `out` keeps what was collected so far; both callers then fail their init, so
  // the half-filled container is never handed out.
  for (std::size_t i = 0; i < in.size(); ++i) {
    FiniteTimeAction* a = in[i];
    if (!a) {
      logf("%s::create: step %zu is null", what, i);
      return false;
    }
    // Checks against what is already taken, so the first listing keeps the caller's object: {a, a,
    // a} becomes a and two separate clones.
    if (out.contains(a)) a = a->clone();
    out.pushBack(a);
  }
  return true;
}

}  // namespace

// --- ActionInterval ------------------------------------------------------

bool ActionInterval::initWithDuration(double d) {
  // Takes a double because containers pass sums and products of exact durations. A refused value
  // leaves duration_ unchanged.
  if (!std::isfinite(d) || d < 0) return false;
  duration_ = d;
  return true;
}

// Resets the clock on each start, which is what lets Repeat and RepeatForever run the same inner
// object round after round.
void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
}

// Only the outermost action is stepped; containers drive their inner actions through
// updatePrecise, so an inner action's elapsed_ and done_ stay as startWithTarget left them.
void ActionInterval::step(float dt) {
  if (done_) return;
  if (dt > 0) elapsed_ += dt;
  double t = 1;
  // t stays at 1 unless time is clearly left, which also avoids dividing by a zero duration. With
  // duration 0.5, an elapsed time of 0.4999999999 already counts as the end.
  if (duration_ > 0 && elapsed_ + kTimeEpsilon < duration_) t = elapsed_ / duration_;
  // Set before the update, since a callback run from there may drop the last reference to this
  // action; no member is touched afterwards.
  done_ = t >= 1;
  updatePrecise(t);
}

// --- ActionInstant -------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  fired_ = false;
}

void ActionInstant::step(float dt) {
  (void)dt;
  update(1);
}

void ActionInstant::update(float t) {
  (void)t;
  if (fired_) return;
  // Marked before execute, so a callback that leads back here cannot fire it twice.
  // startWithTarget clears the mark for the next run.
  fired_ = true;
  execute();
}

// --- movement ------------------------------------------------------------

MoveTo* MoveTo::create(float d, const Vec2& p) {
  return eng::create<MoveTo>(d, p);
}

bool MoveTo::init(float d, const Vec2& p) {
  end_ = p;
  return validDuration(d) && initWithDuration(d);
}

// The start is read here and not in init, so a MoveTo later in a Sequence sets out from wherever
// the earlier steps left the node.
void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (!target_) return;
  target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

MoveTo* MoveTo::clone() const {
  return finishClone(MoveTo::create(getDuration(), end_));
}

MoveBy* MoveBy::create(float d, const Vec2& delta) {
  return eng::create<MoveBy>(d, delta);
}

bool MoveBy::init(float d, const Vec2& delta) {
  delta_ = delta;
  return validDuration(d) && initWithDuration(d);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

// Example: start 0, delta 10. At t = 0.3 it writes 3; a drag then moves the node to 5. The next
// step shifts start_ by 5 - 3 to 2, and t = 0.5 gives 2 + 5 = 7, so both movements are kept.
void MoveBy::update(float t) {
  if (!target_) return;
  // Whatever moved the node since our last step moves our path with it.
  start_ += target_->getPosition() - previous_;
  const Vec2 next = start_ + delta_ * t;
  target_->setPosition(next);
  // Has to hold the value just written, or the next step would count our own movement as someone
  // else's and add it again.
  previous_ = next;
}

MoveBy* MoveBy::clone() const {
  return finishClone(MoveBy::create(getDuration(), delta_));
}

BezierTo* BezierTo::create(float d, const Vec2& c1, const Vec2& c2, const Vec2& end) {
  return eng::create<BezierTo>(d, c1, c2, end);
}

bool BezierTo::init(float d, const Vec2& c1, const Vec2& c2, const Vec2& end) {
  c1_ = c1;
  c2_ = c2;
  end_ = end;
  return validDuration(d) && initWithDuration(d);
}

void BezierTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void BezierTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setPosition(end_);
    return;
  }
  const float u = 1 - t;
  // The cubic Bernstein weights, which sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and
  // 0.125. The control points are used as absolute positions, not as offsets from start_.
  const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  target_->setPosition(Vec2(w0 * start_.x + w1 * c1_.x + w2 * c2_.x + w3 * end_.x,
                            w0 * start_.y + w1 * c1_.y + w2 * c2_.y + w3 * end_.y));
}

BezierTo* BezierTo::clone() const {
  return finishClone(BezierTo::create(getDuration(), c1_, c2_, end_));
}

// --- scale and rotation --------------------------------------------------

namespace {
// Uniform scales go through the virtual setter so subclasses see them.
void applyScale(Node* n, float sx, float sy) {
  // Chosen afresh at each step: going from (1, 2) to (3, 3) uses the two-value setter at t = 0.5,
  // with (2, 2.5), and the uniform one at t = 1.
  if (sx == sy) {
    n->setScale(sx);
  } else {
    n->setScale(sx, sy);
  }
}
}  // namespace

ScaleTo* ScaleTo::create(float d, float s) {
  return create(d, s, s);
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
  return eng::create<ScaleTo>(d, sx, sy);
}

bool ScaleTo::init(float d, float sx, float sy) {
  endX_ = sx;
  endY_ = sy;
  return validDuration(d) && std::isfinite(sx) && std::isfinite(sy) && initWithDuration(d);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  applyScale(target_, lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const {
  return finishClone(ScaleTo::create(getDuration(), endX_, endY_));
}

ScaleBy* ScaleBy::create(float d, float f) {
  return create(d, f, f);
}

ScaleBy* ScaleBy::create(float d, float fx, float fy) {
  return eng::create<ScaleBy>(d, fx, fy);
}

bool ScaleBy::init(float d, float fx, float fy) {
  factorX_ = fx;
  factorY_ = fy;
  return validDuration(d) && std::isfinite(fx) && std::isfinite(fy) && initWithDuration(d);
}

void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = Vec2(target->getScaleX(), target->getScaleY());
  // The factor becomes a fixed amount to add: scale 2 with factor 1.5 gives 2 * 0.5 = 1 and ends
  // at 3. Since the scale is read again at each start, a second round adds 1.5 and ends at 4.5. A
  // start scale of 0 gives no change.
  delta_ = Vec2(start_.x * (factorX_ - 1), start_.y * (factorY_ - 1));
}

void ScaleBy::update(float t) {
  if (!target_) return;
  // Same bookkeeping as in MoveBy, so a scale change made by other code is carried along as an
  // added amount and is not multiplied by the factor.
  start_ += Vec2(target_->getScaleX(), target_->getScaleY()) - previous_;
  const Vec2 next = start_ + delta_ * t;
  applyScale(target_, next.x, next.y);
  previous_ = next;
}

ScaleBy* ScaleBy::clone() const {
  return finishClone(ScaleBy::create(getDuration(), factorX_, factorY_));
}

RotateTo* RotateTo::create(float d, float deg) {
  return eng::create<RotateTo>(d, deg);
}

bool RotateTo::init(float d, float deg) {
  end_ = deg;
  return validDuration(d) && std::isfinite(deg) && initWithDuration(d);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

// Interpolates the plain numbers: from 350 to 10 the node turns back through 180 at t = 0.5 and
// does not take the short way over 360.
void RotateTo::update(float t) {
  if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateTo* RotateTo::clone() const {
  return finishClone(RotateTo::create(getDuration(), end_));
}

RotateBy* RotateBy::create(float d, float deg) {
  return eng::create<RotateBy>(d, deg);
}

bool RotateBy::init(float d, float deg) {
  delta_ = deg;
  return validDuration(d) && std::isfinite(deg) && initWithDuration(d);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (!target_) return;
  // Folds in turns made by others since our last write; previous_ is the angle we set then.
  start_ += target_->getRotation() - previous_;
  const float next = start_ + delta_ * t;
  target_->setRotation(next);
  previous_ = next;
}

RotateBy* RotateBy::clone() const {
  return finishClone(RotateBy::create(getDuration(), delta_));
}

// --- opacity and colour --------------------------------------------------

bool FadeTo::initFade(float d, uint8_t o) {
  end_ = o;
  return validDuration(d) && initWithDuration(d);
}

FadeTo* FadeTo::create(float d, uint8_t o) {
  return eng::createWith<FadeTo>(&FadeTo::initFade, d, o);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeTo* FadeTo::clone() const {
  return finishClone(FadeTo::create(getDuration(), end_));
}

// Starts from the node's current opacity and does not reset it to 0 first, so a node that is
// already opaque shows no change. It has its own clone so that the copy stays a FadeIn.
FadeIn* FadeIn::create(float d) {
  return eng::createWith<FadeIn>(&FadeIn::initFade, d, uint8_t{255});
}

FadeIn* FadeIn::clone() const {
  return finishClone(FadeIn::create(getDuration()));
}

// Changes the opacity only; the node's visible flag is left as it was, unlike with Hide.
FadeOut* FadeOut::create(float d) {
  return eng::createWith<FadeOut>(&FadeOut::initFade, d, uint8_t{0});
}

FadeOut* FadeOut::clone() const {
  return finishClone(FadeOut::create(getDuration()));
}

TintTo* TintTo::create(float d, const Color3B& c) {
  return eng::create<TintTo>(d, c);
}

bool TintTo::init(float d, const Color3B& c) {
  end_ = c;
  return validDuration(d) && initWithDuration(d);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  // Each channel is rounded and clamped on its own, so an overshooting ease can saturate one
  // channel while the others still move.
  target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

TintTo* TintTo::clone() const {
  return finishClone(TintTo::create(getDuration(), end_));
}

// --- time and calls ------------------------------------------------------

DelayTime* DelayTime::create(float d) {
  return eng::create<DelayTime>(d);
}

bool DelayTime::init(float d) {
  return validDuration(d) && initWithDuration(d);
}

DelayTime* DelayTime::clone() const {
  return finishClone(DelayTime::create(getDuration()));
}

CallFunc* CallFunc::create(std::function<void()> f) {
  return eng::create<CallFunc>(std::move(f));
}

bool CallFunc::init(std::function<void()> f) {
  function_ = std::move(f);
  // An empty function makes init fail, so execute can call its copy without testing it.
  return static_cast<bool>(function_);
}

void CallFunc::execute() {
  // The function may stop this action or free what owns it: run a copy, and
  // keep ourselves alive until it returns.
  RefPtr<CallFunc> self(this);
  // State that the callable changes in itself is lost with this copy: a mutable lambda counting
  // its calls starts from the same count in each round of a Repeat.
  std::function<void()> f = function_;
  f();
}

CallFunc* CallFunc::clone() const {
  return finishClone(CallFunc::create(function_));
}

Show* Show::create() {
  return eng::create<Show>();
}
void Show::execute() {
  if (target_) target_->setVisible(true);
}
Show* Show::clone() const {
  return finishClone(Show::create());
}

Hide* Hide::create() {
  return eng::create<Hide>();
}
void Hide::execute() {
  if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const {
  return finishClone(Hide::create());
}

RemoveSelf* RemoveSelf::create() {
  return eng::create<RemoveSelf>();
}
void RemoveSelf::execute() {
  if (!target_) return;
  RefPtr<Node> node(target_);  // clean-up stops us and may free the node
  // Steps listed after this one in a Sequence do not run: clean-up stops the whole sequence, and
  // its loop then finds target_ null.
  node->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const {
  return finishClone(RemoveSelf::create());
}

// --- Sequence ------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return eng::create<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
  if (!collectSteps("Sequence", actions, actions_)) return false;
  double total = 0;
  for (FiniteTimeAction* a : actions_) {
    total += a->getDurationExact();
    // Running sums: durations 0.5, 0 and 1 give ends 0.5, 0.5 and 1.5. The last entry equals the
    // sequence's own duration.
    ends_.push_back(total);
  }
  return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  // Only the first step is started; each later one starts when the step before it ends, and so
  // reads its start values at that moment.
  if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::stop() {
  // At most the current step is running. current_ equals the size once all have ended, and the
  // target test avoids stopping a step twice.
  if (current_ < actions_.size() && actions_[current_]->target()) actions_[current_]->stop();
  ActionInterval::stop();
}

void Sequence::updatePrecise(double t) {
  RefPtr<Sequence> self(this);  // a step's callback may release the last owner
  // Example with a wait of 0.5 and a move of 1.0: at 0.6 s t is 0.4 and now is 0.6. The wait is
  // reached and ended, the move starts, and the next pass gives it (0.6 - 0.5) / 1.0 = 0.1.
  const double now = t * getDurationExact();
  const std::size_t n = actions_.size();
  while (current_ < n && target_) {
    FiniteTimeAction* a = actions_[current_];
    const bool last = current_ + 1 == n;
    const double begin = current_ == 0 ? 0 : ends_[current_ - 1];
    // The last step is judged by t itself, so rounding in `now` cannot end it before the sequence
    // ends.
    const bool reached = last ? t >= 1 : now + kTimeEpsilon >= ends_[current_];
    if (!reached) {
      // A zero-duration step waits untouched until it is reached.
      const double d = a->getDurationExact();
      if (d > 0) a->updatePrecise((now - begin) / d);
      return;
    }
    a->updatePrecise(1);
    // A callback that stopped this sequence has stopped the step too.
    if (!target_) return;
    a->stop();
    // Advanced before the next start, so that current_ names the running step if stop is called
    // from then on.
    ++current_;
    if (current_ < n) actions_[current_]->startWithTarget(target_);
    // A step that took the node off the stage pauses the rest, as off-stage
    // actions wait; it goes on if the node comes back.
    if (!target_->isRunning()) return;
  }
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  // The clones are separate autoreleased objects, so they live until create takes them and
  // collectSteps has nothing to clone again.
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return finishClone(Sequence::create(copies));
}

// --- Spawn ---------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  return eng::create<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  if (!collectSteps("Spawn", actions, actions_)) return false;
  double longest = 0;
  // With no steps `longest` stays 0, so an empty spawn ends at its first step.
  for (FiniteTimeAction* a : actions_) longest = std::max(longest, a->getDurationExact());
  return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (FiniteTimeAction* a : actions_)
    if (a->target()) a->stop();
  ActionInterval::stop();
}

void Spawn::updatePrecise(double t) {
  RefPtr<Spawn> self(this);
  const double now = t * getDurationExact();
  const double total = getDurationExact();
  for (FiniteTimeAction* a : actions_) {
    // An earlier step's callback may have stopped the spawn, and with it the remaining steps.
    if (!target_) return;
    if (!a->target()) continue;  // finished already
    const double d = a->getDurationExact();
    // Example with steps of 1 s and 0.25 s: at 0.5 s the short one is past its end, gets 1 and is
    // stopped, while the long one gets 0.5. Steps as long as the whole spawn go by t, so they end
    // exactly with it.
    const bool reached = d >= total ? t >= 1 : now + kTimeEpsilon >= d;
    if (!reached) {
      if (d > 0) a->updatePrecise(now / d);
      continue;
    }
    a->updatePrecise(1);
    if (!target_) return;
    // The step's own callback may have stopped it already; a second stop would break the rule of
    // one stop per start.
    if (a->target()) a->stop();
  }
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return finishClone(Spawn::create(copies));
}

// --- Repeat --------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  return eng::create<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    logf("Repeat::create: the action is null");
    return false;
  }
  inner_ = action;
  times_ = times;
  // An inner action without duration makes this 0, so all its rounds run within the first step.
  return initWithDuration(action->getDurationExact() * times);
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  round_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  // The inner action has no target if times_ is 0, as it was never started, or after the last
  // round, which stops it.
  if (inner_->target()) inner_->stop();
  ActionInterval::stop();
}

void Repeat::updatePrecise(double t) {
  RefPtr<Repeat> self(this);
  if (times_ == 0) return;
  const double d = inner_->getDurationExact();
  const double now = t * getDurationExact();
  // Rounds whose end has been reached; the last one ends only at t = 1.
  unsigned reached = 0;
  // Example with d = 0.5 and 3 rounds: at 1.2 s floor(2.4) gives 2 reached rounds. The loop ends
  // those two, and the third gets (1.2 - 2 * 0.5) / 0.5 = 0.4.
  if (t >= 1) {
    reached = times_;
  } else if (d > 0 && now > 0) {
    const double whole = std::floor((now + kTimeEpsilon) / d);
    // Capping at times_ - 1 leaves the last round to t = 1 and keeps the cast in range. The
    // subtraction cannot wrap, since times_ == 0 has returned above.
    reached = static_cast<unsigned>(std::min(whole, static_cast<double>(times_ - 1)));
  }
  while (round_ < reached) {
    inner_->updatePrecise(1);
    if (!target_) return;
    inner_->stop();
    ++round_;
    // Leaves before starting the inner action again, so that starts and stops stay paired.
    if (round_ == times_) return;
    inner_->startWithTarget(target_);
    if (!target_->isRunning()) return;
  }
  if (d > 0) inner_->updatePrecise((now - round_ * d) / d);
}

Repeat* Repeat::clone() const {
  return finishClone(Repeat::create(inner_->clone(), times_));
}

// --- RepeatForever -------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  // Derives from Action and has no duration, so its type keeps it out of Sequence, Spawn and
  // Repeat, which take a FiniteTimeAction.
  return eng::create<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
  if (!action) {
    logf("RepeatForever::create: the action is null");
    return false;
  }
  inner_ = action;
  return true;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->target()) inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (!target_) return;
  RefPtr<RepeatForever> self(this);
  const double d = inner_->getDurationExact();
  // Handled apart because the loop below would never end with such a duration: its condition would
  // stay true however often d is subtracted.
  if (d <= kTimeEpsilon) {
    // A round that takes no time runs once per frame.
    inner_->updatePrecise(1);
    if (!target_) return;
    inner_->stop();
    inner_->startWithTarget(target_);
    return;
  }
  if (dt > 0) elapsed_ += dt;
  // A long frame can finish several rounds: dt = 1.2 with d = 0.5 ends two and leaves 0.2, so the
  // third round is set to 0.4.
  while (elapsed_ + kTimeEpsilon >= d) {
    inner_->updatePrecise(1);
    if (!target_) return;
    inner_->stop();
    // Subtracts the round instead of zeroing, to keep the leftover time. The tolerance can end a
    // round slightly early, and max stops that from leaving a negative time.
    elapsed_ = std::max(0.0, elapsed_ - d);
    inner_->startWithTarget(target_);
    // The leftover stays in elapsed_, so the new round picks it up at the next step.
    if (!target_->isRunning()) return;
  }
  inner_->updatePrecise(elapsed_ / d);
}

RepeatForever* RepeatForever::clone() const {
  auto* r = RepeatForever::create(inner_->clone());
  r->setTag(tag());
  return r;
}

// --- eases ---------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action, ease::Function curve) {
  if (!action || !curve) return false;
  inner_ = action;
  curve_ = curve;
  // The total time equals the inner action's; the curve only changes how far along the inner
  // action is at each moment.
  return initWithDuration(action->getDurationExact());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (inner_->target()) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::updatePrecise(double t) {
  RefPtr<ActionEase> self(this);
  // The ends pass through untouched, so the inner action ends exactly.
  const double eased = t >= 1 ? 1.0 : (t <= 0 ? 0.0 : static_cast<double>(curve_(static_cast<float>(t))));
  inner_->updatePrecise(eased);
}

}  // namespace eng
