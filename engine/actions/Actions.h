#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "actions/Eases.h"
#include "base/Create.h"
#include "base/Math.h"
#include "base/Ref.h"

namespace eng {

// Concrete actions. Every `create` returns an autoreleased action made by
// eng::create (each class's private `init` checks its arguments), or null on
// bad input (a negative or non-finite duration, a missing inner action, an
// empty callback); nothing is logged for the null except by the containers,
// which say which element was missing. Run an action with Node::runAction;
// the ActionManager steps it once per frame while its node is on stage.
//
// Time within a frame
// -------------------
// An interval action keeps its elapsed time (the sum of the frame deltas it
// has been stepped with) and sets its target to the fraction
// t = elapsed / duration. The step in which elapsed reaches the duration
// passes t = 1 exactly and ends the action, so end values are exact; an
// action of duration 0 ends at its first step.
//
// Sequence and Repeat carry time through: a step that ends in the middle of
// a frame hands the rest of that frame's time to the next step, in the same
// frame. So with 1/60 s frames, Sequence{DelayTime 0.5, CallFunc} calls in the
// frame in which the total elapsed time first reaches 0.5 s (the 30th), and a
// move that follows a wait has already advanced by the leftover in the frame
// the wait ends. Zero-duration steps (CallFunc, Show, Hide, RemoveSelf,
// DelayTime 0) complete in the same frame as the step before them ends;
// leading ones complete at the first step. Any number of steps may complete
// in one frame, in order. Repeat and RepeatForever likewise start the next
// round, with the leftover time, in the frame the previous round ends
// (RepeatForever of a zero-duration action runs it once per frame).
// Boundaries are compared in double precision with a tolerance of 1e-9 s.
//
// "To" and "by"
// -------------
// A "to" action (MoveTo, ScaleTo, RotateTo, FadeTo, TintTo, BezierTo)
// interpolates from the value the target had when the action started to its
// end value, overriding other changes. A "by" action (MoveBy, ScaleBy,
// RotateBy) adds each step's change to the target's current value, so it
// combines with anything else moving the same node (a drag plus a lift).
// ScaleBy(f) changes the scale by (f - 1) times the scale at its start.
//
// Life and re-entrancy
// --------------------
// startWithTarget and stop run exactly once per run of an action, also for
// the steps inside containers (a Repeat starts and stops its inner action
// once per round). A callback may stop its own action, stop all actions of
// its target, or remove its target (RemoveSelf does that): the containers
// keep themselves alive while they step and stop walking their steps at
// once. A step that takes its node off the stage (removal without clean-up)
// pauses the rest of its container until the node is back on stage, like
// every off-stage action. The same action object listed twice in a
// container is cloned for its later places. An action object runs on one target at a time; running it
// again while it runs is refused by the ActionManager.
//
// Eases wrap one interval action and reshape its time. An overshooting ease
// (back) passes fractions outside [0, 1] to the inner action, which
// extrapolates ("to" scales overshoot, fades clamp to 0..255); over a
// Sequence or Repeat, the last step ends the first time the eased fraction
// reaches 1.
//
// clone() returns a fresh, unstarted, autoreleased copy (inner actions
// cloned too) with the same tag.

// An action with a known duration.
class FiniteTimeAction : public Action {
 public:
  [[nodiscard]] float getDuration() const { return static_cast<float>(duration_); }
  [[nodiscard]] double getDurationExact() const { return duration_; }
  // Sets the target to fraction t of the run (0: start, 1: end).
  virtual void update(float t) = 0;
  // The same in double precision; containers call this so that their step
  // boundaries stay exact. Leaf actions need only override update.
  virtual void updatePrecise(double t) { update(static_cast<float>(t)); }
  [[nodiscard]] FiniteTimeAction* clone() const override = 0;

 protected:
  double duration_ = 0;
};

// An action that runs over time.
class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  [[nodiscard]] bool isDone() const override { return done_; }
  [[nodiscard]] double getElapsed() const { return elapsed_; }
  [[nodiscard]] ActionInterval* clone() const override = 0;

 protected:
  // False for a negative or non-finite duration.
  bool initWithDuration(double duration);
  // Gives a fresh (already autoreleased) clone our tag.
  template <class T>
  T* finishClone(T* copy) const {
    if (copy) copy->setTag(tag());
    return copy;
  }

 private:
  double elapsed_ = 0;
  bool done_ = false;
};

// An action that happens at once: at its first step, or when a container
// reaches it. It fires once per run.
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void update(float t) final;
  [[nodiscard]] bool isDone() const override { return fired_; }
  [[nodiscard]] ActionInstant* clone() const override = 0;

 protected:
  virtual void execute() = 0;
  template <class T>
  T* finishClone(T* copy) const {
    if (copy) copy->setTag(tag());
    return copy;
  }

 private:
  bool fired_ = false;
};

// --- movement ------------------------------------------------------------

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] MoveTo* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration, const Vec2& position);
  Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] MoveBy* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration, const Vec2& delta);
  Vec2 delta_, start_, previous_;
};

// A cubic Bezier from the position at the start through the two control
// points to the end point (all in the parent's space).
class BezierTo : public ActionInterval {
 public:
  static BezierTo* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] BezierTo* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
  Vec2 start_, c1_, c2_, end_;
};

// --- scale and rotation --------------------------------------------------

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] ScaleTo* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration, float scaleX, float scaleY);
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ActionInterval {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] ScaleBy* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration, float factorX, float factorY);
  float factorX_ = 1, factorY_ = 1;
  Vec2 delta_, start_, previous_;  // x and y scale as a pair
};

// Turns from the angle at the start straight to the end angle (degrees,
// clockwise; no wrapping, so 0 -> 360 is a full turn).
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] RotateTo* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration, float degrees);
  float start_ = 0, end_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] RotateBy* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration, float degrees);
  float delta_ = 0, start_ = 0, previous_ = 0;
};

// --- opacity and colour --------------------------------------------------

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] FadeTo* clone() const override;

 protected:
  bool initFade(float duration, uint8_t opacity);
  uint8_t start_ = 255, end_ = 255;
};

// Fades to fully opaque.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  [[nodiscard]] FadeIn* clone() const override;
};

// Fades to fully transparent.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  [[nodiscard]] FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, const Color3B& color);
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return create(duration, {r, g, b}); }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] TintTo* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration, const Color3B& color);
  Color3B start_, end_;
};

// --- time and calls ------------------------------------------------------

// Waits.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  void update(float t) override { (void)t; }
  [[nodiscard]] DelayTime* clone() const override;

 private:
  friend CreateAccess;
  bool init(float duration);
};

// Calls a function once.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> function);
  [[nodiscard]] CallFunc* clone() const override;

 protected:
  void execute() override;

 private:
  friend CreateAccess;
  bool init(std::function<void()> function);
  std::function<void()> function_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  [[nodiscard]] Show* clone() const override;

 protected:
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  [[nodiscard]] Hide* clone() const override;

 protected:
  void execute() override;
};

// Removes the target from its parent with clean-up (which stops this action
// and every other action and timer of the target).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  [[nodiscard]] RemoveSelf* clone() const override;

 protected:
  void execute() override;
};

// --- containers ----------------------------------------------------------

// Runs its steps one after the other; see "Time within a frame" above.
// Its duration is the sum of its steps'. An empty sequence ends at its first
// step.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override { updatePrecise(t); }
  void updatePrecise(double t) override;
  [[nodiscard]] Sequence* clone() const override;
  [[nodiscard]] std::size_t size() const { return actions_.size(); }

 private:
  friend CreateAccess;
  bool init(const std::vector<FiniteTimeAction*>& actions);
  RefVector<FiniteTimeAction> actions_;
  std::vector<double> ends_;  // end time of each step since the start
  std::size_t current_ = 0;
};

// Runs its steps side by side, all starting together; lasts as long as the
// longest. Each step ends when its own duration has elapsed.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override { updatePrecise(t); }
  void updatePrecise(double t) override;
  [[nodiscard]] Spawn* clone() const override;

 private:
  friend CreateAccess;
  bool init(const std::vector<FiniteTimeAction*>& actions);
  RefVector<FiniteTimeAction> actions_;
};

// Runs its inner action `times` times in a row (0: ends at once without
// starting it).
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override { updatePrecise(t); }
  void updatePrecise(double t) override;
  [[nodiscard]] Repeat* clone() const override;
  [[nodiscard]] unsigned completedRounds() const { return round_; }

 private:
  friend CreateAccess;
  bool init(FiniteTimeAction* action, unsigned times);
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 0;
  unsigned round_ = 0;
};

// Runs its inner action again and again until stopped; never done.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(FiniteTimeAction* action);
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  [[nodiscard]] bool isDone() const override { return false; }
  [[nodiscard]] RepeatForever* clone() const override;

 private:
  friend CreateAccess;
  bool init(FiniteTimeAction* action);
  RefPtr<FiniteTimeAction> inner_;
  double elapsed_ = 0;  // within the current round
};

// --- eases ---------------------------------------------------------------

// Runs an interval action with its time reshaped by an easing curve.
class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override { updatePrecise(t); }
  void updatePrecise(double t) override;
  [[nodiscard]] ActionInterval* inner() const { return inner_.get(); }

 protected:
  bool initWithAction(ActionInterval* action, ease::Function curve);
  template <class T>
  static T* createEase(ActionInterval* action, ease::Function curve) {
    return eng::createWith<T>(&T::initWithAction, action, curve);
  }
  template <class T>
  T* cloneEase() const {
    return finishClone(eng::createWith<T>(&T::initWithAction, inner_->clone(), curve_));
  }

 private:
  RefPtr<ActionInterval> inner_;
  ease::Function curve_ = nullptr;
};

class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* action) { return createEase<EaseSineIn>(action, ease::sineIn); }
  [[nodiscard]] EaseSineIn* clone() const override { return cloneEase<EaseSineIn>(); }
};

class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* action) { return createEase<EaseSineOut>(action, ease::sineOut); }
  [[nodiscard]] EaseSineOut* clone() const override { return cloneEase<EaseSineOut>(); }
};

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* action) { return createEase<EaseSineInOut>(action, ease::sineInOut); }
  [[nodiscard]] EaseSineInOut* clone() const override { return cloneEase<EaseSineInOut>(); }
};

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* action) { return createEase<EaseBackOut>(action, ease::backOut); }
  [[nodiscard]] EaseBackOut* clone() const override { return cloneEase<EaseBackOut>(); }
};

class EaseBackInOut : public ActionEase {
 public:
  static EaseBackInOut* create(ActionInterval* action) { return createEase<EaseBackInOut>(action, ease::backInOut); }
  [[nodiscard]] EaseBackInOut* clone() const override { return cloneEase<EaseBackInOut>(); }
};

}  // namespace eng
