/*
 * Routes a single touch and key events to the listeners registered on nodes. A touch that begins
 * is offered front to back in draw order, and the listeners that take it are kept in claimed_,
 * which its moves and its end or cancel then go to. Keys go to the keyboard listeners in the order
 * they were added. While dispatching_ is above zero a removal just sets a flag, and the outermost
 * dispatch purges the flagged entries when it finishes. Handlers run over copies that hold
 * references, so they may change the lists.
 */
#include "input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "base/Create.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return eng::create<EventListenerTouchOneByOne>();
}

// The copy has no node, so it can be registered by itself; it also takes over the enabled state.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
  auto* l = create();
  l->onTouchBegan = onTouchBegan;
  l->onTouchMoved = onTouchMoved;
  l->onTouchEnded = onTouchEnded;
  l->onTouchCancelled = onTouchCancelled;
  l->swallow_ = swallow_;
  l->setEnabled(isEnabled());
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  return eng::create<EventListenerKeyboard>();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  // A listener that already has a node is ignored, so adding it twice does not deliver events
  // twice.
  if (!listener || !node || listener->node_) return;
  listener->node_ = node;
  listener->removed_ = false;
  listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  for (auto& l : listeners_)
    if (l.get() == listener) l->removed_ = true;
  // Inside a callback the entry stays, flagged, and the loops skip it; the dispatch that brings
  // dispatching_ back to zero erases it.
  if (!dispatching_) purge();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  for (auto& l : listeners_)
    if (l->node_ == node) l->removed_ = true;
  if (!dispatching_) purge();
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& l : listeners_) l->removed_ = true;
  if (!dispatching_) purge();
}

std::size_t EventDispatcher::listenerCount() const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->removed_; }));
}

void EventDispatcher::purge() {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->removed_; }),
                   listeners_.end());
  claimed_.erase(std::remove_if(claimed_.begin(), claimed_.end(), [](const auto& l) { return l->removed_; }),
                 claimed_.end());
}

namespace {
// Draw order of every node under `node`: the same walk as drawing (negative
// z children before the node itself).
void numberNodes(const Node* node, std::unordered_map<const Node*, int>& order, int& counter) {
  const auto& kids = node->getChildren();
  std::size_t i = 0;
  // Relies on children being sorted by z, as it stops at the first that is not negative. Children
  // with z -1 and 2 give the numbers 0 for the first child, 1 for the node and 2 for the second
  // child.
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberNodes(kids[i], order, counter);
  order[node] = counter++;
  for (; i < kids.size(); ++i) numberNodes(kids[i], order, counter);
}
}  // namespace

std::vector<EventListenerTouchOneByOne*> EventDispatcher::touchListenersInOrder() const {
  std::vector<std::pair<int, EventListenerTouchOneByOne*>> found;
  Scene* scene = Director::instance().getRunningScene();
  if (!scene) return {};
  std::unordered_map<const Node*, int> order;
  int counter = 0;
  numberNodes(scene, order, counter);
  // Scenes being faded in or out by a transition are not children of it.
  if (auto* t = dynamic_cast<TransitionFade*>(scene)) {
    // Numbered after the transition itself, so these nodes get higher numbers and are offered the
    // touch first.
    if (t->inScene()) numberNodes(t->inScene(), order, counter);
  }
  // Newest first, so that the stable sort below keeps the listener added
  // last in front among those of one node.
  for (std::size_t k = listeners_.size(); k-- > 0;) {
    auto* tl = dynamic_cast<EventListenerTouchOneByOne*>(listeners_[k].get());
    if (!tl || tl->removed_ || !tl->isEnabled()) continue;
    Node* n = tl->node_;
    if (!n->isRunning()) continue;
    auto it = order.find(n);
    if (it == order.end()) continue;
    found.emplace_back(it->second, tl);
  }
  // Front-most first; for the same node, the listener added last first.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<EventListenerTouchOneByOne*> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(f.second);
  return out;
}

void EventDispatcher::touchBegan(const Vec2& location) {
  // One touch at a time: one still active is cancelled first, so the listeners that took it are
  // told it is over.
  if (touchActive_) touchCancelled();
  touchActive_ = true;
  touch_.id_ = nextTouchId_++;
  touch_.start_ = touch_.previous_ = touch_.location_ = location;
  claimed_.clear();
  ++dispatching_;
  std::vector<RefPtr<EventListenerTouchOneByOne>> ordered;
  for (auto* l : touchListenersInOrder()) ordered.emplace_back(l);
  for (auto& l : ordered) {
    // An earlier handler may have changed any of this since the list was built. removed_ is tested
    // first because node_ is a plain pointer, not to be followed once the listener is removed.
    if (l->removed_ || !l->isEnabled() || !l->node_->isRunning()) continue;
    // The handler may remove its node, which may hold the node's last
    // reference: keep it alive until the handler returns.
    RefPtr<Node> keepNode(l->node_);
    bool taken = l->onTouchBegan ? l->onTouchBegan(&touch_) : false;
    // A listener that was removed during its own handler is not claimed, and does not swallow the
    // touch either.
    if (taken && !l->removed_) {
      claimed_.push_back(l);
      if (l->isSwallowTouches()) break;
    }
  }
  --dispatching_;
  if (!dispatching_) purge();
}

template <class F>
void EventDispatcher::forClaimed(F&& f) {
  ++dispatching_;
  // A handler may begin a new touch, which clears claimed_; the copy keeps this loop and its
  // listeners valid.
  auto snapshot = claimed_;
  for (auto& l : snapshot) {
    if (l->removed_) continue;
    RefPtr<Node> keepNode(l->node_);
    f(*l);
  }
  --dispatching_;
  if (!dispatching_) purge();
}

void EventDispatcher::touchMoved(const Vec2& location) {
  if (!touchActive_) return;
  touch_.previous_ = touch_.location_;
  touch_.location_ = location;
  forClaimed([&](EventListenerTouchOneByOne& l) {
    if (l.onTouchMoved) l.onTouchMoved(&touch_);
  });
}

void EventDispatcher::touchEnded(const Vec2& location) {
  if (!touchActive_) return;
  touch_.previous_ = touch_.location_;
  touch_.location_ = location;
  // Cleared before the handlers run, so a touchCancelled called from one of them does nothing.
  touchActive_ = false;
  forClaimed([&](EventListenerTouchOneByOne& l) {
    if (l.onTouchEnded) l.onTouchEnded(&touch_);
  });
  claimed_.clear();
}

void EventDispatcher::touchCancelled() {
  if (!touchActive_) return;
  touchActive_ = false;
  forClaimed([&](EventListenerTouchOneByOne& l) {
    if (l.onTouchCancelled) l.onTouchCancelled(&touch_);
  });
  claimed_.clear();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  ++dispatching_;
  auto snapshot = listeners_;
  for (auto& l : snapshot) {
    auto* kl = dynamic_cast<EventListenerKeyboard*>(l.get());
    // Keys have no claiming or swallowing: one handler does not stop the next.
    if (!kl || kl->removed_ || !kl->isEnabled() || !kl->getAssociatedNode()->isRunning()) continue;
    RefPtr<Node> keepNode(kl->getAssociatedNode());
    const auto& callback = pressed ? kl->onKeyPressed : kl->onKeyReleased;
    if (callback) callback(key);
  }
  --dispatching_;
  if (!dispatching_) purge();
}

void EventDispatcher::keyPressed(KeyCode key) {
  dispatchKey(key, true);
}
void EventDispatcher::keyReleased(KeyCode key) {
  dispatchKey(key, false);
}

}  // namespace eng
