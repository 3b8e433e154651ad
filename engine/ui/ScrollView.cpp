/*
 * Moves an inner container behind a clipped view by dragging, by gliding on after a release, or by
 * a timed scroll to a target. Touches on the view itself and those passed on by child widgets meet
 * in handlePress, handleMove and handleRelease; tick then advances whatever motion goes on without
 * the finger. Positions are clamped between minPosition and zero, with y pointing up, so the
 * lowest y shows the top of the content and zero shows the bottom. Subclasses steer what follows a
 * release through onDragEnded, onTapReleased and onScrollStopped.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/Create.h"
#include "input/EventDispatcher.h"
#include "render/Renderer.h"

namespace eng::ui {

namespace {
// The glide loses this share of its speed per second (exponential decay).
constexpr float kGlideDecay = 4.0f;
// Below this speed (units a second) a glide stops.
constexpr float kGlideStopSpeed = 20.0f;
// Releases slower than this do not glide.
constexpr float kGlideStartSpeed = 50.0f;
}  // namespace

ScrollView* ScrollView::create() {
  return eng::create<ScrollView>();
}

bool ScrollView::init() {
  if (!Layout::init()) return false;
  setClippingEnabled(true);
  setTouchEnabled(true);
  inner_ = Layout::create();
  if (!inner_) return false;
  inner_->setName("");
  // The qualified call skips any override of addChild, so the container becomes a direct child of
  // the view.
  Node::addChild(inner_, 0);
  return true;
}

void ScrollView::onEnter() {
  Layout::onEnter();
  // Glides and scrolls with a positive duration advance only through this tick.
  schedule([this](float dt) { tick(dt); }, 0, "ui.scroll");
}

void ScrollView::setDirection(Direction direction) {
  direction_ = direction;
  setInnerContainerPosition(getInnerContainerPosition());
}

const Size& ScrollView::getInnerContainerSize() const {
  return inner_->getContentSize();
}

Vec2 ScrollView::getInnerContainerPosition() const {
  return inner_->getPosition();
}

Vec2 ScrollView::minPosition() const {
  // A view 300 high over content 800 high gives -500 as the lowest y. Content smaller than the
  // view gives 0, which pins it and keeps the lower bound from passing the upper one in clamp.
  const Size& in = inner_->getContentSize();
  return {std::min(0.0f, contentSize_.width - in.width), std::min(0.0f, contentSize_.height - in.height)};
}

Vec2 ScrollView::clamp(const Vec2& p) const {
  const Vec2 lo = minPosition();
  return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
  inner_->setPosition(clamp(position));
}

void ScrollView::setInnerContainerSize(const Size& size) {
  const Size old = inner_->getContentSize();
  const Vec2 pos = inner_->getPosition();
  const float top = pos.y + old.height;
  const Size grown{std::max(size.width, contentSize_.width), std::max(size.height, contentSize_.height)};
  // Has to come before the position is set, because the clamp there reads the new size. A
  // container 500 high at y -200 has its top at 300; grown to 600 it moves to -300, and the top
  // stays at 300.
  inner_->setContentSize(grown);
  // Keep the content that was at the top-left where it was.
  setInnerContainerPosition({pos.x, top - grown.height});
}

void ScrollView::setContentSize(const Size& size) {
  if (!inner_) {
    Layout::setContentSize(size);
    return;
  }
  const Vec2 pos = inner_->getPosition();
  // Taken before the view's size changes. It is the distance from the container's top edge up to
  // the view's top edge, negative when content is hidden above, and restoring it keeps the same
  // content at the top after a resize.
  const float topGap = contentSize_.height - (pos.y + inner_->getContentSize().height);
  Layout::setContentSize(size);
  const Size in = inner_->getContentSize();
  inner_->setContentSize({std::max(in.width, size.width), std::max(in.height, size.height)});
  setInnerContainerPosition({pos.x, size.height - inner_->getContentSize().height - topGap});
}

void ScrollView::jumpToTop() {
  setInnerContainerPosition({inner_->getPositionX(), minPosition().y});
}
void ScrollView::jumpToBottom() {
  setInnerContainerPosition({inner_->getPositionX(), 0});
}
void ScrollView::jumpToLeft() {
  setInnerContainerPosition({0, inner_->getPositionY()});
}
void ScrollView::jumpToRight() {
  setInnerContainerPosition({minPosition().x, inner_->getPositionY()});
}

void ScrollView::jumpToPercentVertical(float percent) {
  const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
  // Percent counts down from the top, while y rises towards the bottom of the content: with a
  // lowest y of -500, 25 percent gives -375.
  setInnerContainerPosition({inner_->getPositionX(), minPosition().y * (1 - p)});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
  setInnerContainerPosition({minPosition().x * p, inner_->getPositionY()});
}

void ScrollView::scrollToTop(float seconds) {
  startAutoScroll({inner_->getPositionX(), minPosition().y}, seconds);
}
void ScrollView::scrollToBottom(float seconds) {
  startAutoScroll({inner_->getPositionX(), 0}, seconds);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds) {
  const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
  startAutoScroll({inner_->getPositionX(), minPosition().y * (1 - p)}, seconds);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds) {
  const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
  startAutoScroll({minPosition().x * p, inner_->getPositionY()}, seconds);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds) {
  gliding_ = false;
  const Vec2 to = clamp(target);
  // An immediate move still reports its stop to subclasses, but sends no scroll events. It also
  // keeps tick from dividing by a zero duration.
  if (seconds <= 0) {
    inner_->setPosition(to);
    barIdle_ = 0;
    autoScrolling_ = false;
    onScrollStopped();
    return;
  }
  autoScrolling_ = true;
  autoFrom_ = inner_->getPosition();
  autoTo_ = to;
  autoTime_ = seconds;
  autoElapsed_ = 0;
}

bool ScrollView::isScrolling() const {
  return dragging_ || gliding_ || autoScrolling_;
}

void ScrollView::emitEvent(EventType type) {
  if (eventCallback_) {
    // Calls a copy, so the listener may replace or remove itself while it runs.
    EventCallback cb = eventCallback_;
    cb(this, type);
  }
}

void ScrollView::moveInner(const Vec2& delta) {
  const Vec2 d{scrollsX() ? delta.x : 0, scrollsY() ? delta.y : 0};
  const Vec2 before = inner_->getPosition();
  const Vec2 after = clamp(before + d);
  // Pushing against a bound moves nothing and so sends no events.
  if (after == before) return;
  inner_->setPosition(after);
  barIdle_ = 0;
  emitEvent(EventType::SCROLLING);
  // The test on y stops a sideways move along the top or bottom edge from reporting that edge
  // again. Comparing exactly works because clamp returns the bound itself.
  if (scrollsY() && after.y != before.y) {
    if (after.y == minPosition().y) emitEvent(EventType::SCROLL_TO_TOP);
    if (after.y == 0) emitEvent(EventType::SCROLL_TO_BOTTOM);
  }
}

// Stops a glide or timed scroll where it is, without an event or a call to onScrollStopped; the
// release decides what happens next.
void ScrollView::handlePress(const Vec2& world) {
  pressed_ = true;
  dragging_ = false;
  gliding_ = false;
  autoScrolling_ = false;
  pressPoint_ = lastPoint_ = world;
  frameMove_ = {};
  velocity_ = {};
}

void ScrollView::handleMove(const Vec2& world, Widget* sender) {
  if (!pressed_) return;
  // Movement in the view's own space (the view may be scaled or rotated).
  const Vec2 delta = convertToNodeSpace(world) - convertToNodeSpace(lastPoint_);
  // Updated even below the threshold, so the content does not jump by the distance already
  // travelled when the drag begins.
  lastPoint_ = world;
  if (!dragging_) {
    const Vec2 total = convertToNodeSpace(world) - convertToNodeSpace(pressPoint_);
    float along = 0;
    if (scrollsX() && scrollsY()) {
      along = total.length();
    } else if (scrollsX()) {
      along = std::fabs(total.x);
    } else if (scrollsY()) {
      along = std::fabs(total.y);
    }
    // Only travel along a scrolling axis counts, so a sideways move over a vertical view leaves
    // the touch with the child widget. Past the threshold the scroll takes over and the child's
    // touch is cancelled.
    if (along <= kScrollThreshold) return;
    dragging_ = true;
    if (sender) sender->cancelTouch();
  }
  moveInner(delta);
  // Adds up the finger's movement, not the container's, so the speed is still measured while the
  // content is held at a bound.
  frameMove_ += Vec2{scrollsX() ? delta.x : 0, scrollsY() ? delta.y : 0};
}

void ScrollView::handleRelease(const Vec2& world) {
  (void)world;
  if (!pressed_) return;
  pressed_ = false;
  if (!dragging_) {
    onTapReleased();
    return;
  }
  dragging_ = false;
  onDragEnded(velocity_);
  // If onDragEnded started a glide or timed scroll, tick sends this event when that motion ends.
  if (!isScrolling()) emitEvent(EventType::SCROLLING_ENDED);
}

void ScrollView::onDragEnded(const Vec2& velocity) {
  if (inertia_ && velocity.length() > kGlideStartSpeed) {
    gliding_ = true;
    velocity_ = velocity;
  }
}

void ScrollView::tick(float dt) {
  if (dt <= 0) return;
  if (pressed_ && dragging_) {
    // Smooth the finger's speed over the last few frames.
    const Vec2 now = frameMove_ / dt;
    // Half old speed, half new: a steady 1000 units a second reads 500, 750, 875 over the first
    // frames. A finger held still halves it each frame, so pausing before the release prevents a
    // glide.
    velocity_ = velocity_ * 0.5f + now * 0.5f;
    frameMove_ = {};
  }
  if (gliding_) {
    // The exponential makes the slowdown independent of the frame rate: 1000 units a second falls
    // to about 368 after a quarter of a second.
    velocity_ = velocity_ * std::exp(-kGlideDecay * dt);
    const Vec2 before = inner_->getPosition();
    moveInner(velocity_ * dt);
    const Vec2 after = inner_->getPosition();
    const Vec2 lo = minPosition();
    // A glide that reaches a bound stops along that axis.
    if (after.x <= lo.x || after.x >= 0 || after.x == before.x) velocity_.x = 0;
    if (after.y <= lo.y || after.y >= 0 || after.y == before.y) velocity_.y = 0;
    if (velocity_.length() < kGlideStopSpeed) {
      gliding_ = false;
      onScrollStopped();
      emitEvent(EventType::SCROLLING_ENDED);
    }
  }
  if (autoScrolling_) {
    autoElapsed_ += dt;
    const float t = std::min(1.0f, autoElapsed_ / autoTime_);
    // Starts fast and slows into the target: half the time covers three quarters of the way.
    const float eased = 1 - (1 - t) * (1 - t);
    // The last step uses the target itself, so arrival is exact and free of rounding. The clamp
    // below covers content that changed size during the scroll.
    const Vec2 p = t >= 1 ? autoTo_ : autoFrom_ + (autoTo_ - autoFrom_) * eased;
    inner_->setPosition(clamp(p));
    barIdle_ = 0;
    emitEvent(EventType::SCROLLING);
    if (t >= 1) {
      autoScrolling_ = false;
      onScrollStopped();
      emitEvent(EventType::SCROLLING_ENDED);
    }
  }
  if (!isScrolling()) barIdle_ += dt;
}

bool ScrollView::onTouchBegan(Touch* touch) {
  if (!Layout::onTouchBegan(touch)) return false;
  handlePress(touch->getLocation());
  return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
  Layout::onTouchMoved(touch);
  // The touch is the view's own, so there is no child widget to cancel.
  if (touching_) handleMove(touch->getLocation(), nullptr);
}

void ScrollView::onTouchEnded(Touch* touch) {
  handleRelease(touch->getLocation());
  Layout::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(Touch* touch) {
  handleRelease(touch->getLocation());
  Layout::onTouchCancelled(touch);
}

// Lets a drag that begins on a child widget scroll the view. A cancelled touch is handled as a
// release, so a drag cut short still ends properly.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  switch (type) {
    case TouchEventType::BEGAN:
      handlePress(touch->getLocation());
      break;
    case TouchEventType::MOVED:
      handleMove(touch->getLocation(), sender);
      break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
      handleRelease(touch->getLocation());
      break;
  }
}

Rect ScrollView::scrollBarRect() const {
  const Size& in = inner_->getContentSize();
  const Vec2 pos = inner_->getPosition();
  const Vec2 lo = minPosition();
  const float margin = 4;
  if (scrollsY() && in.height > contentSize_.height) {
    // The bar's share of the view equals the view's share of the content, but is at least twice
    // the bar's width. A view 300 high over content 600 high gives a bar of 150 with 150 of
    // travel. When both axes overflow and can scroll, only this vertical bar is shown.
    const float h = std::max(contentSize_.height * contentSize_.height / in.height, 2 * barWidth_);
    const float travel = contentSize_.height - h;
    // 0 with the content at its top, 1 at its bottom.
    const float f = lo.y < 0 ? (pos.y - lo.y) / -lo.y : 0;
    return {contentSize_.width - barWidth_ - margin, travel * (1 - f), barWidth_, h};
  }
  if (scrollsX() && in.width > contentSize_.width) {
    const float w = std::max(contentSize_.width * contentSize_.width / in.width, 2 * barWidth_);
    const float travel = contentSize_.width - w;
    const float f = lo.x < 0 ? pos.x / lo.x : 0;
    return {travel * f, margin, w, barWidth_};
  }
  return {};
}

uint8_t ScrollView::scrollBarCurrentOpacity() const {
  if (!barEnabled_) return 0;
  const Rect r = scrollBarRect();
  // An empty rectangle means the content fits and no bar is needed.
  if (r.size.width <= 0 || r.size.height <= 0) return 0;
  if (!barAutoHide_ || isScrolling()) return barOpacity_;
  if (barAutoHideTime_ <= 0 || barIdle_ >= barAutoHideTime_) return 0;
  // Fades in a straight line from the moment movement stops: an opacity of 100 with a hide time of
  // 2 seconds reads 75 after half a second.
  return static_cast<uint8_t>(std::lround(barOpacity_ * (1 - barIdle_ / barAutoHideTime_)));
}

void ScrollView::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
  if (!visible_) return;
  Layout::visit(renderer, parentTransform, parentState);
  const uint8_t o = scrollBarCurrentOpacity();
  if (o == 0) return;
  const Affine t = parentTransform * nodeToParentTransform();
  // Drawn after the content so that it lies on top, and faded with the view and its parents: a bar
  // opacity of 200 in a view at 128 under a parent at 255 gives 100.
  const auto a = static_cast<uint8_t>(std::lround(o * (opacity_ * parentState.opacity / 255.0f) / 255.0f));
  renderer.addQuad(nullptr, t, scrollBarRect(), Rect(0, 0, 1, 1), Color4B(barColor_, a));
}

}  // namespace eng::ui
