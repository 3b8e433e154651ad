#pragma once
#include <functional>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"

namespace eng {

class Node;

// One finger (the mouse on the desktop). Locations are world design units.
class Touch {
 public:
  [[nodiscard]] int getId() const { return id_; }
  [[nodiscard]] Vec2 getLocation() const { return location_; }
  [[nodiscard]] Vec2 getPreviousLocation() const { return previous_; }
  [[nodiscard]] Vec2 getStartLocation() const { return start_; }
  [[nodiscard]] Vec2 getDelta() const { return location_ - previous_; }

 private:
  friend class EventDispatcher;
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

enum class KeyCode {
  Unknown,
  Back,  // Android back, Escape on the desktop
  Backspace,
  Enter,
  Space,
};

class EventListener : public Ref {
 public:
  void setEnabled(bool on) { enabled_ = on; }
  [[nodiscard]] bool isEnabled() const { return enabled_; }
  [[nodiscard]] Node* getAssociatedNode() const { return node_; }

 protected:
  EventListener() = default;

 private:
  friend class EventDispatcher;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool removed_ = false;
};

// A single-touch listener. onTouchBegan returns whether the listener takes
// the touch; only a listener that took it receives moved, ended and
// cancelled. A swallowing listener that takes a touch hides it from the
// listeners behind it.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  // A fresh listener with the same callbacks and swallowing, not registered.
  [[nodiscard]] EventListenerTouchOneByOne* clone() const;
  void setSwallowTouches(bool on) { swallow_ = on; }
  [[nodiscard]] bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*)> onTouchBegan;
  std::function<void(Touch*)> onTouchMoved;
  std::function<void(Touch*)> onTouchEnded;
  std::function<void(Touch*)> onTouchCancelled;

 private:
  bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
};

// Delivers touches and keys to listeners attached to nodes.
//
// Touch order is the scene graph's: the front-most node (drawn last) first;
// among the listeners of one node, the one added last first.
// Only listeners whose node is on stage in the running scene receive events.
// Listeners may be added or removed, and nodes removed, from inside any
// callback: a listener removed during a dispatch receives nothing more, and
// one added during it starts with the next touch.
// Owned by the director.
class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;  // holds listeners
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // The dispatcher retains the listener until it is removed or its node dies.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node);
  void removeAllEventListeners();
  [[nodiscard]] std::size_t listenerCount() const;

  // Touch input in world design units (the platform converts window points).
  void touchBegan(const Vec2& location);
  void touchMoved(const Vec2& location);
  void touchEnded(const Vec2& location);
  void touchCancelled();
  [[nodiscard]] bool isTouchActive() const { return touchActive_; }

  void keyPressed(KeyCode key);
  void keyReleased(KeyCode key);

 private:
  std::vector<EventListenerTouchOneByOne*> touchListenersInOrder() const;
  template <class F>
  void forClaimed(F&& f);
  void dispatchKey(KeyCode key, bool pressed);
  void purge();

  std::vector<RefPtr<EventListener>> listeners_;
  std::vector<RefPtr<EventListenerTouchOneByOne>> claimed_;
  Touch touch_;
  bool touchActive_ = false;
  int nextTouchId_ = 0;
  int dispatching_ = 0;
};

}  // namespace eng
