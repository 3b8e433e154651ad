/*
 * Gives a node touch handling: a listener exists only while the widget is on stage with touches
 * on, and it drives the onTouch methods. A phase goes to the parent widgets first and to the
 * widget's own callbacks after, so a parent can call cancelTouch() in between and keep the rest
 * from being sent. touching_ says a touch is held, touchCancelled_ that it was given up and
 * CANCELED already sent. Name searches over the node tree sit at the end.
 */
#include "ui/Widget.h"

#include <nlohmann/json.hpp>

#include "base/Create.h"
#include "input/EventDispatcher.h"
#include "scene/Director.h"
#include "ui/Layout.h"

namespace eng::ui {

Widget::Widget() = default;

Widget::~Widget() {
  // The listener's handlers capture a bare `this`, so it must not outlive the widget.
  unregisterListener();
}

Widget* Widget::create() {
  return eng::create<Widget>();
}

bool Widget::init() {
  setAnchorPoint({0.5f, 0.5f});
  // A widget's colour and opacity reach its parts (titles, texts, items).
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void Widget::setTouchEnabled(bool on) {
  if (on == touchEnabled_) return;
  touchEnabled_ = on;
  if (!on) {
    // A touch in progress ends here: the listener is gone.
    if (touching_) {
      touching_ = false;
      setHighlighted(false);
    }
    unregisterListener();
  } else if (isRunning()) {
    // Off stage this is left to onEnter().
    registerListener();
  }
}

void Widget::setSwallowTouches(bool on) {
  swallow_ = on;
  if (listener_) listener_->setSwallowTouches(on);
}

void Widget::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // If a touch is held, its release then counts as outside and sends CANCELED instead of a click.
  if (!on) setHighlighted(false);
  onPressStateChanged();
}

void Widget::setBright(bool on) {
  if (on == bright_) return;
  bright_ = on;
  onPressStateChanged();
}

void Widget::setHighlighted(bool on) {
  if (on == highlighted_) return;
  highlighted_ = on;
  onPressStateChanged();
}

void Widget::setContentSize(const Size& size) {
  // An explicit size ends the natural one: setNaturalSize() has no effect from here until
  // ignoreContentAdaptWithSize(true).
  ignoreSize_ = false;
  Node::setContentSize(size);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
}

void Widget::setNaturalSize(const Size& size) {
  if (ignoreSize_) Node::setContentSize(size);
}

bool Widget::hitTest(const Vec2& world) const {
  // Tested in the widget's own space, so its scale and rotation count; the edges are inside.
  const Vec2 p = convertToNodeSpace(world);
  return p.x >= 0 && p.y >= 0 && p.x <= contentSize_.width && p.y <= contentSize_.height;
}

// The point has to be inside each clipping layout above, not just the nearest; one miss is enough
// to refuse it.
bool Widget::isClippingParentContainsPoint(const Vec2& world) const {
  for (Node* p = getParent(); p; p = p->getParent()) {
    auto* layout = dynamic_cast<Layout*>(p);
    if (layout && layout->isClippingEnabled() && !layout->hitTest(world)) return false;
  }
  return true;
}

void Widget::onEnter() {
  Node::onEnter();
  if (touchEnabled_) registerListener();
}

void Widget::onExit() {
  unregisterListener();
  if (touching_) {
    touching_ = false;
    setHighlighted(false);
  }
  Node::onExit();
}

void Widget::registerListener() {
  if (listener_) return;
  auto* l = EventListenerTouchOneByOne::create();
  l->setSwallowTouches(swallow_);
  // The dispatcher holds the listener; the node holds this widget alive
  // during each callback, since a handler may remove it.
  l->onTouchBegan = [this](Touch* t) {
    RefPtr<Widget> keep(this);
    return onTouchBegan(t);
  };
  l->onTouchMoved = [this](Touch* t) {
    RefPtr<Widget> keep(this);
    onTouchMoved(t);
  };
  l->onTouchEnded = [this](Touch* t) {
    RefPtr<Widget> keep(this);
    onTouchEnded(t);
  };
  l->onTouchCancelled = [this](Touch* t) {
    RefPtr<Widget> keep(this);
    onTouchCancelled(t);
  };
  listener_ = l;
  Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
}

void Widget::unregisterListener() {
  if (!listener_) return;
  Director::instance().eventDispatcher().removeEventListener(listener_.get());
  listener_.reset();
}

bool Widget::onTouchBegan(Touch* touch) {
  touching_ = false;
  touchCancelled_ = false;
  if (!enabled_ || !touchEnabled_ || !isRunning() || !isVisibleInTree()) return false;
  const Vec2 p = touch->getLocation();
  if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
  touching_ = true;
  setHighlighted(true);
  propagateToParent(TouchEventType::BEGAN, touch);
  // Cancelled by a parent during BEGAN: the touch stays claimed, so its end still comes back here
  // and resets touching_.
  if (touchCancelled_) return true;
  emit(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(Touch* touch) {
  if (!touching_ || touchCancelled_) return;
  const Vec2 p = touch->getLocation();
  setHighlighted(enabled_ && hitTest(p) && isClippingParentContainsPoint(p));
  propagateToParent(TouchEventType::MOVED, touch);
  if (touchCancelled_ || !touching_) return;
  emit(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
  if (!touching_) return;
  const Vec2 p = touch->getLocation();
  const bool inside = !touchCancelled_ && enabled_ && hitTest(p) && isClippingParentContainsPoint(p);
  propagateToParent(TouchEventType::ENDED, touch);
  // Read again after the parents had their turn, as one may have cancelled just now. touching_ is
  // cleared before the callbacks, so one that turns touches off or removes the widget finds no
  // touch to end.
  const bool wasCancelled = touchCancelled_;
  touching_ = false;
  setHighlighted(false);
  if (wasCancelled) return;
  if (inside) {
    emit(TouchEventType::ENDED);
    if (clickCallback_) clickCallback_(this);
  } else {
    emit(TouchEventType::CANCELED);
  }
}

void Widget::onTouchCancelled(Touch* touch) {
  if (!touching_) return;
  propagateToParent(TouchEventType::CANCELED, touch);
  const bool wasCancelled = touchCancelled_;
  touching_ = false;
  setHighlighted(false);
  if (!wasCancelled) emit(TouchEventType::CANCELED);
}

// touching_ stays set, so the release is still passed on to the parents, while the widget's own
// callbacks hear no more of this touch.
void Widget::cancelTouch() {
  if (!touching_ || touchCancelled_) return;
  touchCancelled_ = true;
  setHighlighted(false);
  emit(TouchEventType::CANCELED);
}

void Widget::emit(TouchEventType type) {
  if (touchCallback_) {
    // The callback may replace itself; call a copy.
    TouchCallback cb = touchCallback_;
    cb(this, type);
  }
}

void Widget::propagateToParent(TouchEventType type, Touch* touch) {
  forwardToParent(type, this, touch);
}

void Widget::forwardToParent(TouchEventType type, Widget* sender, Touch* touch) {
  if (!propagate_) return;
  for (Node* p = getParent(); p; p = p->getParent()) {
    if (auto* w = dynamic_cast<Widget*>(p)) {
      // The nearest widget gets it. By default interceptTouchEvent() forwards again with the same
      // sender, so the event climbs until an override keeps it or a widget has propagate_ off.
      w->interceptTouchEvent(type, sender, touch);
      return;
    }
  }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  forwardToParent(type, sender, touch);
}

void Widget::dumpFields(nlohmann::json& out) const {
  out["touchEnabled"] = touchEnabled_;
  out["enabled"] = enabled_;
}

Node* seekNodeByName(Node* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->getName() == name) return root;
  return root->findDescendantByName(name);
}

namespace {
Widget* seekWidget(Node* node, const std::string& name) {
  for (Node* c : node->getChildren()) {
    if (c->getName() == name)
      if (auto* w = dynamic_cast<Widget*>(c)) return w;
  }
  // Direct children come before deeper ones, but then one child's subtree is searched in full
  // before the next. A node with the right name that is no widget is passed over, and its own
  // children are still searched.
  for (Node* c : node->getChildren()) {
    if (Widget* w = seekWidget(c, name)) return w;
  }
  return nullptr;
}
}  // namespace

Widget* seekByName(Node* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->getName() == name)
    if (auto* w = dynamic_cast<Widget*>(root)) return w;
  return seekWidget(root, name);
}

}  // namespace eng::ui
