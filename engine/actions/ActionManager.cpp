/*
 * Runs actions on nodes from one flat list: adding appends an entry and starts its action at once,
 * and update steps the entries whose node is running. Removal stops the action but only marks its
 * entry, so indexes hold while a step callback adds or removes actions. Marked entries are dropped
 * when the outermost update ends, and lookups and counts skip them until then.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "base/Log.h"
#include "scene/Node.h"

namespace eng {

ActionManager::~ActionManager() {
  for (auto& e : entries_) stopEntry(e);
}

void ActionManager::stopEntry(Entry& e) {
  if (e.removed) return;
  // Marked before stop(), so a removal made from inside stop() returns above and the action is not
  // stopped twice.
  e.removed = true;
  e.action->stop();
}

void ActionManager::addAction(Action* action, Node* target) {
  if (!action || !target) return;
  if (action->target()) {
    logf("ActionManager::addAction: the action is already running; ignored");
    return;
  }
  entries_.push_back({RefPtr<Action>(action), target, false});
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  for (auto& e : entries_)
    if (e.action.get() == action) stopEntry(e);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  for (auto& e : entries_)
    if (e.target == target) stopEntry(e);
}

void ActionManager::removeAllActions() {
  for (auto& e : entries_) stopEntry(e);
  // During a walk the marked entries must stay, since update still indexes up to its starting
  // count.
  if (walking_ == 0) entries_.clear();
}

// Stops the earliest added match only; later actions with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
  for (auto& e : entries_) {
    if (!e.removed && e.target == target && e.action->tag() == tag) {
      stopEntry(e);
      return;
    }
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (auto& e : entries_)
    if (!e.removed && e.target == target && e.action->tag() == tag) return e.action.get();
  return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [&](const Entry& e) { return !e.removed && e.target == target; }));
}

std::size_t ActionManager::size() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::update(float dt) {
  // Walk by index over the entries present at the start: actions added
  // during the walk start stepping next frame.
  const std::size_t n = entries_.size();
  // A depth, not a flag: a nested update goes from 2 back to 1 and leaves the erasing to the outer
  // walk.
  ++walking_;
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].removed) continue;
    // The entry stays unstepped, so its action resumes where it paused.
    if (!entries_[i].target->isRunning()) continue;
    // Both survive removal inside step: a callback may remove the target
    // from its parent, which may hold its last reference.
    RefPtr<Action> keep = entries_[i].action;
    RefPtr<Node> keepTarget(entries_[i].target);
    keep->step(dt);
    // Looked up again by index because step may have added actions and reallocated entries_.
    if (!entries_[i].removed && keep->isDone()) stopEntry(entries_[i]);
  }
  --walking_;
  if (walking_ == 0) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
  }
}

}  // namespace eng
