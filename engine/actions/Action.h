#pragma once
#include "base/Ref.h"

namespace eng {

class Node;

// Base of every action. An action is a small state machine run by the
// ActionManager on one target node: startWithTarget, then step(dt) once per
// frame until isDone(), then stop. start and stop run exactly once each.
// Concrete actions live in this folder (Actions.h, Eases.h).
class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  // Binds the action to its target and records the start values.
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Called once when the action ends or is removed; the target is unbound.
  virtual void stop() { target_ = nullptr; }
  // Advances by the frame's delta time.
  virtual void step(float dt) = 0;
  [[nodiscard]] virtual bool isDone() const = 0;
  // A fresh, unstarted copy (used by repeats and by cloning nodes' actions).
  [[nodiscard]] virtual Action* clone() const = 0;

  [[nodiscard]] Node* target() const { return target_; }
  [[nodiscard]] int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  Node* target_ = nullptr;

 private:
  int tag_ = kInvalidTag;
};

}  // namespace eng
