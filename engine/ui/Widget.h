#pragma once
#include <functional>

#include "base/Ref.h"
#include "scene/Node.h"

namespace eng {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng

// The UI toolkit lives in eng::ui: widgets, the layout loader and timelines.
// Labels and progress displays are plain scene nodes in eng (scene/).
namespace eng::ui {

// Where a widget's picture comes from: a file (through the texture cache) or
// a named frame of a loaded sprite-frame sheet.
enum class TextureResType { LOCAL, PLIST };

// A node that takes touches.
//
// A widget with touch enabled registers one single-touch listener while it is
// on stage (from onEnter to onExit; the listener also dies with the node), so
// it takes touches in scene-graph order, front-most first. It takes a touch
// only when it is enabled, visible with every ancestor visible, and the point
// lies inside its content box (in world space) and inside every clipping
// ancestor. It swallows the touches it takes unless setSwallowTouches(false).
//
// Events: BEGAN when taken, MOVED for each move, and at release ENDED when
// the finger is released over the widget (and it is still enabled), CANCELED
// otherwise. A scrolling ancestor that starts to scroll under the finger
// cancels the touch at once (CANCELED, then nothing more for that touch).
//
// Re-entrancy: a handler may remove the widget (with clean-up), disable it or
// turn its touches off; the widget stays alive until the handler returns.
class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
  using ClickCallback = std::function<void(Ref* sender)>;

  static Widget* create();
  bool init() override;

  // --- touch ------------------------------------------------------------
  void setTouchEnabled(bool on);
  [[nodiscard]] bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool on);
  [[nodiscard]] bool isSwallowTouches() const { return swallow_; }
  // A disabled widget takes no touches and shows its disabled look.
  virtual void setEnabled(bool on);
  [[nodiscard]] bool isEnabled() const { return enabled_; }
  // Bright false shows the disabled look without changing touch handling.
  virtual void setBright(bool on);
  [[nodiscard]] bool isBright() const { return bright_; }
  // True while a touch it took is over it.
  [[nodiscard]] bool isHighlighted() const { return highlighted_; }
  // Replaces the touch callback (one per widget).
  void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
  // Called on ENDED, after the touch callback.
  void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
  // Whether touches it takes are also shown to scrolling ancestors (on by
  // default, so a list of buttons scrolls when dragged on a button).
  void setPropagateTouchEvents(bool on) { propagate_ = on; }
  [[nodiscard]] bool isPropagateTouchEvents() const { return propagate_; }

  // The point (world units) lies in the content box.
  [[nodiscard]] virtual bool hitTest(const Vec2& world) const;
  // No clipping ancestor hides the point.
  [[nodiscard]] bool isClippingParentContainsPoint(const Vec2& world) const;

  // Picture widgets follow their picture's size until a size is set; after
  // setContentSize the picture is stretched to it.
  void setContentSize(const Size& size) override;
  void ignoreContentAdaptWithSize(bool ignore);
  [[nodiscard]] bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

  void onEnter() override;
  void onExit() override;
  [[nodiscard]] const char* typeName() const override { return "Widget"; }
  void dumpFields(nlohmann::json& out) const override;

  // Drops the touch in progress: CANCELED now, nothing more for this touch.
  void cancelTouch();

 protected:
  friend CreateAccess;
  Widget();
  ~Widget() override;

  // A descendant that took a touch reports it here; the default hands it on
  // to the nearest widget ancestor. Scrolling containers override it.
  virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
  void propagateToParent(TouchEventType type, Touch* touch);
  // Hands a descendant's event on, naming the widget that took the touch.
  void forwardToParent(TouchEventType type, Widget* sender, Touch* touch);

  // Hooks for subclasses, run before the callback of the same event.
  virtual bool onTouchBegan(Touch* touch);
  virtual void onTouchMoved(Touch* touch);
  virtual void onTouchEnded(Touch* touch);
  virtual void onTouchCancelled(Touch* touch);
  virtual void onPressStateChanged() {}
  // Sets the content size from the picture (when not custom).
  void setNaturalSize(const Size& size);

  void setHighlighted(bool on);
  void emit(TouchEventType type);

  bool touchEnabled_ = false;
  bool swallow_ = true;
  bool enabled_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  bool propagate_ = true;
  bool ignoreSize_ = true;
  bool touching_ = false;
  bool touchCancelled_ = false;

 private:
  void registerListener();
  void unregisterListener();

  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
  RefPtr<EventListenerTouchOneByOne> listener_;
};

// Depth-first search under `root` (the root included) for a node of that
// name; null when none. The first match in drawing order wins at each level,
// direct children before grandchildren.
[[nodiscard]] Node* seekNodeByName(Node* root, const std::string& name);
// The same search, matching widgets only.
[[nodiscard]] Widget* seekByName(Node* root, const std::string& name);

}  // namespace eng::ui
