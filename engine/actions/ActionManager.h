#pragma once
#include <cstddef>
#include <vector>

#include "actions/Action.h"
#include "base/Ref.h"

namespace eng {

// Runs every node's actions once per frame. Owned by the director.
// Actions of a node that is not on stage wait (they do not advance) until it
// enters the stage again. An action finished or removed during the update
// (even from inside another action's callback, or by its own target's
// removal) is stopped once and released after the walk; nothing is freed
// while it is still running.
class ActionManager {
 public:
  ActionManager() = default;
  ActionManager(const ActionManager&) = delete;  // owns running state
  ActionManager& operator=(const ActionManager&) = delete;
  ~ActionManager();

  // Starts `action` on `target` at once (its start values are read now).
  // An action that is already running (on any target) is refused.
  void addAction(Action* action, Node* target);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  // Stops every action of every target.
  void removeAllActions();
  [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
  [[nodiscard]] std::size_t numberOfRunningActionsInTarget(const Node* target) const;
  [[nodiscard]] std::size_t size() const;

  void update(float dt);

 private:
  struct Entry {
    RefPtr<Action> action;
    Node* target;
    bool removed;
  };
  void stopEntry(Entry& e);
  std::vector<Entry> entries_;
  int walking_ = 0;
};

}  // namespace eng
