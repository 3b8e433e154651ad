/*
 * Keeps the scene tree and turns it into draw calls, stage events and coordinate conversions.
 * Adding and removing go through insertChild and detachChild, which keep the parent pointer, the
 * child list and the running state in step. The list is sorted only when getChildren is asked for
 * it after a change. Timers and actions are forwarded to the Director's managers, while visit
 * walks the tree, multiplying transforms and passing colour and opacity down. Loops that run
 * callbacks on children work on a snapshot, since a callback may change the list.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Create.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "render/Renderer.h"
#include "scene/Director.h"

namespace eng {
namespace {
// Shared by all parents and raised on each add or reorder; it breaks ties between children of
// equal z.
unsigned g_arrival = 0;
}

Node::Node() = default;

Node::~Node() {
  // Children outlive nothing of ours: unlink them first.
  for (Node* child : children_) child->parent_ = nullptr;
  // Withdraws what is registered with this node as target before its memory goes. The Director is
  // never destroyed, so nodes released during static destruction can still reach it.
  Director& d = Director::instance();
  d.actionManager().removeAllActionsFromTarget(this);
  d.scheduler().unscheduleAllForTarget(this);
  d.eventDispatcher().removeEventListenersForTarget(this);
}

Node* Node::create() {
  return eng::create<Node>();
}

void Node::addChild(Node* child) {
  addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int z) {
  insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
  if (!child) return;
  child->tag_ = tag;
  insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
  if (!child) return;
  child->name_ = name;
  insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
  if (!child || child == this) return;
  // A node has one parent at most; to move it, remove it from the old parent first.
  if (child->parent_) {
    logf("Node::addChild: child already has a parent; ignored");
    return;
  }
  child->localZ_ = z;
  child->orderOfArrival_ = ++g_arrival;
  child->parent_ = this;
  children_.pushBack(child);
  reorderDirty_ = true;
  // Comes last, so that onEnter finds the child linked to its parent and in the list.
  if (running_) child->onEnter();
}

void Node::detachChild(std::size_t index, bool cleanup) {
  RefPtr<Node> child(children_[index]);  // alive until we are done
  // Exit and clean-up run while the child is still linked, so their overrides can reach the
  // parent.
  if (running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  children_.eraseAt(index);
}

void Node::removeChild(Node* child, bool cleanup) {
  long i = children_.indexOf(child);
  if (i >= 0) detachChild(static_cast<std::size_t>(i), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  RefVector<Node> snapshot = children_;
  for (Node* c : snapshot) removeChild(c, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const {
  // All direct children are compared before any is searched, so a match at this level wins over a
  // deeper one under an earlier sibling.
  for (Node* c : getChildren()) {
    if (c->name_ == name) return c;
  }
  for (Node* c : getChildren()) {
    if (Node* found = c->findDescendantByName(name)) return found;
  }
  return nullptr;
}

void Node::sortChildrenIfNeeded() const {
  if (!reorderDirty_) return;
  // With z 1, 0, 1 and arrivals 1, 2, 3 the order becomes arrivals 2, 1, 3.
  std::stable_sort(children_.raw().begin(), children_.raw().end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
    if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  reorderDirty_ = false;
}

const RefVector<Node>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

void Node::reorderChild(Node* child, int z) {
  if (!child || child->parent_ != this) return;
  child->localZ_ = z;
  // A fresh arrival number puts the child last among those of equal z, even when z itself has not
  // changed.
  child->orderOfArrival_ = ++g_arrival;
  reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZ_ = z;
  }
}

void Node::setPosition(const Vec2& p) {
  position_ = p;
}
void Node::setAnchorPoint(const Vec2& a) {
  anchor_ = a;
}
void Node::setContentSize(const Size& s) {
  contentSize_ = s;
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

uint8_t Node::getDisplayedOpacity() const {
  float o = opacity_;
  for (const Node* p = parent_; p; p = p->parent_) {
    // An ancestor that does not cascade ends the walk: neither it nor anything above it counts.
    if (!p->cascadeOpacity_) break;
    o = o * p->opacity_ / 255.0f;
  }
  return static_cast<uint8_t>(std::lround(o));
}

Color3B Node::getDisplayedColor() const {
  float r = color_.r, g = color_.g, b = color_.b;
  for (const Node* p = parent_; p; p = p->parent_) {
    if (!p->cascadeColor_) break;
    r = r * p->color_.r / 255.0f;
    g = g * p->color_.g / 255.0f;
    b = b * p->color_.b / 255.0f;
  }
  return {static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
          static_cast<uint8_t>(std::lround(b))};
}

Affine Node::nodeToParentTransform() const {
  const float rad = degToRad(rotation_);
  const float c = std::cos(rad), s = std::sin(rad);
  const Vec2 ap = getAnchorPointInPoints();
  // Clockwise rotation: x' = c*x + s*y, y' = -s*x + c*y, after scaling and
  // moving the anchor to the origin.
  Affine t;
  t.a = c * scaleX_;
  t.b = -s * scaleX_;
  t.c = s * scaleY_;
  t.d = c * scaleY_;
  // Chosen so that the anchor lands on position. Without rotation, size 100 x 50, anchor 0.5,
  // scale 2 and position (300, 200) put the anchor at (50, 25), so tx = 300 - 100 = 200 and ty =
  // 200 - 50 = 150.
  t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
  t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
  return t;
}

Affine Node::nodeToWorldTransform() const {
  Affine t = nodeToParentTransform();
  // Each ancestor multiplies from the left, so a point passes through the nearest parent first and
  // the root last.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
  return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(const Vec2& local) const {
  return nodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const {
  return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// running_ is raised first, so a child added by a callback is entered at once by insertChild. The
// checks skip children that a sibling's onEnter removed, or removed and added back, which are then
// already running.
void Node::onEnter() {
  running_ = true;
  RefVector<Node> snapshot = getChildren();
  for (Node* c : snapshot)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
  RefVector<Node> snapshot = getChildren();
  for (Node* c : snapshot)
    if (c->parent_ == this && c->running_) c->onExit();
  running_ = false;
}

// Leaves the tree and the event listeners as they are; the listeners go in the destructor.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  RefVector<Node> snapshot = children_;
  for (Node* c : snapshot) c->cleanup();
}

void Node::scheduleUpdate() {
  Director::instance().scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
  Director::instance().scheduler().unscheduleUpdate(this);
}

void Node::schedule(Scheduler::Callback cb, float interval, const std::string& key) {
  schedule(std::move(cb), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(Scheduler::Callback cb, float interval, unsigned repeat, float delay, const std::string& key) {
  Director::instance().scheduler().schedule(std::move(cb), this, interval, repeat, delay, key);
}

void Node::scheduleOnce(Scheduler::Callback cb, float delay, const std::string& key) {
  schedule(std::move(cb), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
  Director::instance().scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return Director::instance().scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
  Director::instance().scheduler().unscheduleAllForTarget(this);
}

Action* Node::runAction(Action* action) {
  Director::instance().actionManager().addAction(action, this);
  return action;
}

void Node::stopAllActions() {
  Director::instance().actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* a) {
  Director::instance().actionManager().removeAction(a);
}
void Node::stopActionByTag(int tag) {
  Director::instance().actionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  return Director::instance().actionManager().getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
  return Director::instance().actionManager().numberOfRunningActionsInTarget(this);
}

void Node::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
  if (!visible_) return;
  const Affine t = parentTransform * nodeToParentTransform();
  DrawState mine;
  mine.opacity = static_cast<uint8_t>(std::lround(opacity_ * parentState.opacity / 255.0f));
  // Rounded like getDisplayedColor, so what is drawn is what a dump reports.
  mine.color = {static_cast<uint8_t>(std::lround(color_.r * parentState.color.r / 255.0f)),
                static_cast<uint8_t>(std::lround(color_.g * parentState.color.g / 255.0f)),
                static_cast<uint8_t>(std::lround(color_.b * parentState.color.b / 255.0f))};
  DrawState down;
  // Without cascading the children start again from full opacity and white, whatever this node
  // inherited.
  down.opacity = cascadeOpacity_ ? mine.opacity : 255;
  down.color = cascadeColor_ ? mine.color : Color3B::white();
  const RefVector<Node>& kids = getChildren();
  // Children with negative z draw behind this node's own content.
  std::size_t i = 0;
  // Sorted by getChildren, so all negative z come first and one index serves both loops: z -1, 0,
  // 2 draws -1, the node itself, 0, 2.
  RefVector<Node> snapshot = kids;
  for (; i < snapshot.size() && snapshot[i]->localZ_ < 0; ++i) snapshot[i]->visit(renderer, t, down);
  draw(renderer, t, mine);
  for (; i < snapshot.size(); ++i) snapshot[i]->visit(renderer, t, down);
}

}  // namespace eng
