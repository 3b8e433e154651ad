#pragma once
#include <functional>

#include "ui/Layout.h"

namespace eng::ui {

// A clipped view over a larger inner container that the finger drags.
//
// Content goes into getInnerContainer() (the inner container's lower-left
// corner sits at its position in the view's space). The inner container is
// never smaller than the view, and its position is always clamped so the
// content covers the view: no overscroll, no bounce. A drag longer than a
// small threshold starts scrolling and cancels the touch of the child
// widget it started on; released with speed, the content glides on and
// slows down (inertia, on by default) and stops at the bounds.
//
// A scroll bar shows where the view is when the content is larger than the
// view: by default it shows while scrolling and fades out after; with
// auto-hide off it stays. Scrolling runs on a per-frame timer while the view
// is on stage.
class ScrollView : public Layout {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType { SCROLLING, SCROLLING_ENDED, SCROLL_TO_TOP, SCROLL_TO_BOTTOM };
  using EventCallback = std::function<void(Ref* sender, EventType type)>;

  // Distance (design units) a finger moves before the view starts to scroll.
  static constexpr float kScrollThreshold = 20.0f;

  static ScrollView* create();
  bool init() override;

  void setDirection(Direction direction);
  [[nodiscard]] Direction getDirection() const { return direction_; }
  [[nodiscard]] Layout* getInnerContainer() const { return inner_; }
  // Grown to the view size when smaller; keeps the top-left content in view.
  void setInnerContainerSize(const Size& size);
  [[nodiscard]] const Size& getInnerContainerSize() const;
  // Clamped to the bounds.
  void setInnerContainerPosition(const Vec2& position);
  [[nodiscard]] Vec2 getInnerContainerPosition() const;
  void setContentSize(const Size& size) override;

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // 0 is the top, 100 the bottom.
  void jumpToPercentVertical(float percent);
  // 0 is the left, 100 the right.
  void jumpToPercentHorizontal(float percent);
  // Glides to the place over `seconds` (ease-out).
  void scrollToTop(float seconds);
  void scrollToBottom(float seconds);
  void scrollToPercentVertical(float percent, float seconds);
  void scrollToPercentHorizontal(float percent, float seconds);
  // True while dragging, gliding or scrolling to a place.
  [[nodiscard]] bool isScrolling() const;
  [[nodiscard]] bool isAutoScrolling() const { return autoScrolling_; }

  void setInertiaScrollEnabled(bool on) { inertia_ = on; }
  [[nodiscard]] bool isInertiaScrollEnabled() const { return inertia_; }

  void setScrollBarEnabled(bool on) { barEnabled_ = on; }
  [[nodiscard]] bool isScrollBarEnabled() const { return barEnabled_; }
  void setScrollBarAutoHideEnabled(bool on) { barAutoHide_ = on; }
  [[nodiscard]] bool isScrollBarAutoHideEnabled() const { return barAutoHide_; }
  // Seconds the bar takes to fade after scrolling stops.
  void setScrollBarAutoHideTime(float seconds) { barAutoHideTime_ = seconds; }
  void setScrollBarColor(const Color3B& color) { barColor_ = color; }
  [[nodiscard]] const Color3B& getScrollBarColor() const { return barColor_; }
  void setScrollBarOpacity(uint8_t opacity) { barOpacity_ = opacity; }
  [[nodiscard]] uint8_t getScrollBarOpacity() const { return barOpacity_; }
  void setScrollBarWidth(float width) { barWidth_ = width; }
  // The bar's rectangle in the view's space and its opacity now; nothing
  // (opacity 0) when it is not shown.
  [[nodiscard]] Rect scrollBarRect() const;
  [[nodiscard]] uint8_t scrollBarCurrentOpacity() const;

  void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

  void onEnter() override;
  void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;
  [[nodiscard]] const char* typeName() const override { return "ScrollView"; }

 protected:
  friend CreateAccess;
  ScrollView() = default;

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

  void handlePress(const Vec2& world);
  // `sender` is the child whose touch is given up once scrolling starts.
  void handleMove(const Vec2& world, Widget* sender);
  void handleRelease(const Vec2& world);
  // Called when a drag ends; the default glides with inertia.
  virtual void onDragEnded(const Vec2& velocity);
  // Called when a touch ends without having scrolled.
  virtual void onTapReleased() {}
  // Called when a glide or scroll to a place stops.
  virtual void onScrollStopped() {}

  void startAutoScroll(const Vec2& target, float seconds);
  void moveInner(const Vec2& delta);
  [[nodiscard]] Vec2 minPosition() const;
  [[nodiscard]] Vec2 clamp(const Vec2& position) const;
  void tick(float dt);
  void emitEvent(EventType type);

  [[nodiscard]] bool scrollsX() const { return direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH; }
  [[nodiscard]] bool scrollsY() const { return direction_ == Direction::VERTICAL || direction_ == Direction::BOTH; }

  Layout* inner_ = nullptr;  // a child of this view
  Direction direction_ = Direction::VERTICAL;
  bool dragging_ = false;
  bool pressed_ = false;
  Vec2 pressPoint_, lastPoint_;
  Vec2 frameMove_;  // drag movement since the last frame
  Vec2 velocity_;   // units a second, smoothed over the drag
  bool gliding_ = false;
  bool autoScrolling_ = false;
  Vec2 autoFrom_, autoTo_;
  float autoTime_ = 0, autoElapsed_ = 0;

 private:
  bool inertia_ = true;
  bool barEnabled_ = true;
  bool barAutoHide_ = true;
  float barAutoHideTime_ = 0.2f;
  float barIdle_ = 1e9f;  // seconds since the last scroll movement
  Color3B barColor_{52, 65, 87};
  uint8_t barOpacity_ = 100;
  float barWidth_ = 12;
  EventCallback eventCallback_;
};

}  // namespace eng::ui
