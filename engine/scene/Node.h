#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "base/Math.h"
#include "base/Ref.h"
#include "scene/Scheduler.h"

namespace eng {

class Action;
class Renderer;

// What a parent passes down while drawing: the colour and opacity the child
// inherits when cascading is on.
struct DrawState {
  Color3B color{255, 255, 255};
  uint8_t opacity = 255;
};

// A scene-graph node.
//
// Geometry: `position` is where the anchor point sits in the parent's space;
// the node's own space has its origin at the lower-left corner of its
// content box. The transform to the parent is
// translate(position) * rotate(-rotation) * scale * translate(-anchor * size).
// Rotation is in degrees, clockwise. Y grows upward.
//
// Ownership: a parent holds a strong reference to each child; a child keeps a
// plain pointer to its parent. Children draw in ascending z-order; equal z
// keeps the order of adding.
//
// Life on stage: onEnter/onExit run when the node (or an ancestor) joins or
// leaves the running scene. Per-frame updates, timers and actions only run
// while the node is on stage. Removal with clean-up stops the node's actions
// and timers (and its descendants'); removal without clean-up keeps them,
// paused until the node enters the stage again.
//
// Re-entrancy: a node may remove itself (with clean-up) from inside its own
// update, timer, action callback or touch handler, and may add or remove
// other nodes there; the engine keeps it alive until the callback returns.
class Node : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  static Node* create();
  virtual bool init() { return true; }

  // --- tree -----------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder, const std::string& name);
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeAllChildrenWithCleanup(bool cleanup);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  [[nodiscard]] Node* getChildByTag(int tag) const;
  // Direct children only.
  [[nodiscard]] Node* getChildByName(const std::string& name) const;
  // Depth-first search of all descendants.
  [[nodiscard]] Node* findDescendantByName(const std::string& name) const;
  // Children in drawing order (sorted by z, then by order of adding).
  [[nodiscard]] const RefVector<Node>& getChildren() const;
  [[nodiscard]] std::size_t getChildrenCount() const { return children_.size(); }
  [[nodiscard]] Node* getParent() const { return parent_; }
  void reorderChild(Node* child, int localZOrder);

  // --- properties -------------------------------------------------------
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  [[nodiscard]] const Vec2& getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  [[nodiscard]] float getPositionX() const { return position_.x; }
  [[nodiscard]] float getPositionY() const { return position_.y; }
  virtual void setAnchorPoint(const Vec2& a);
  [[nodiscard]] const Vec2& getAnchorPoint() const { return anchor_; }
  [[nodiscard]] Vec2 getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  }
  virtual void setContentSize(const Size& s);
  [[nodiscard]] const Size& getContentSize() const { return contentSize_; }
  void setLocalZOrder(int z);
  [[nodiscard]] int getLocalZOrder() const { return localZ_; }
  void setTag(int tag) { tag_ = tag; }
  [[nodiscard]] int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  [[nodiscard]] const std::string& getName() const { return name_; }
  virtual void setVisible(bool v) { visible_ = v; }
  [[nodiscard]] bool isVisible() const { return visible_; }
  // Visible and every ancestor visible.
  [[nodiscard]] bool isVisibleInTree() const;
  virtual void setColor(const Color3B& c) { color_ = c; }
  [[nodiscard]] const Color3B& getColor() const { return color_; }
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  [[nodiscard]] uint8_t getOpacity() const { return opacity_; }
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
  [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  [[nodiscard]] bool isCascadeColorEnabled() const { return cascadeColor_; }
  // The opacity and colour as drawn: own values times the ancestors'
  // (through every ancestor that cascades).
  [[nodiscard]] uint8_t getDisplayedOpacity() const;
  [[nodiscard]] Color3B getDisplayedColor() const;
  virtual void setScale(float s) {
    scaleX_ = s;
    scaleY_ = s;
  }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  void setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  // The x scale (the engine's convention when both differ).
  [[nodiscard]] float getScale() const { return scaleX_; }
  [[nodiscard]] float getScaleX() const { return scaleX_; }
  [[nodiscard]] float getScaleY() const { return scaleY_; }
  void setRotation(float degrees) { rotation_ = degrees; }
  [[nodiscard]] float getRotation() const { return rotation_; }
  // Free slot for the owner's use (not reference counted).
  void setUserData(void* p) { userData_ = p; }
  [[nodiscard]] void* getUserData() const { return userData_; }

  // --- geometry ---------------------------------------------------------
  [[nodiscard]] Affine nodeToParentTransform() const;
  [[nodiscard]] Affine nodeToWorldTransform() const;
  [[nodiscard]] Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  [[nodiscard]] Vec2 convertToNodeSpace(const Vec2& world) const;
  [[nodiscard]] Vec2 convertToWorldSpace(const Vec2& local) const;
  // Content box in the parent's space.
  [[nodiscard]] Rect getBoundingBox() const;

  // --- stage ------------------------------------------------------------
  [[nodiscard]] bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  // Stops every action and timer of this node and its descendants.
  virtual void cleanup();

  // --- time -------------------------------------------------------------
  // Calls update(dt) every frame while on stage.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }
  void schedule(Scheduler::Callback callback, float interval, const std::string& key);
  void schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay, const std::string& key);
  void scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  [[nodiscard]] bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();

  // --- actions ----------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  [[nodiscard]] Action* getActionByTag(int tag) const;
  [[nodiscard]] std::size_t getNumberOfRunningActions() const;

  // --- drawing ----------------------------------------------------------
  // Draws this node and its children (if visible) into the renderer's list.
  virtual void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState);
  // Draws this node's own content; `transform` maps node space to world.
  virtual void draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
    (void)renderer;
    (void)transform;
    (void)state;
  }

  // A short class name for dumps and logs ("Node", "Sprite", ...).
  [[nodiscard]] virtual const char* typeName() const { return "Node"; }
  // Adds the node's own fields (label text, texture name, game fields) to a
  // scene dump; the common fields are written by the dumper.
  virtual void dumpFields(nlohmann::json& out) const { (void)out; }

 protected:
  friend CreateAccess;
  Node();
  ~Node() override;

  void sortChildrenIfNeeded() const;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  int localZ_ = 0;
  unsigned orderOfArrival_ = 0;
  int tag_ = kInvalidTag;
  std::string name_;
  bool visible_ = true;
  bool running_ = false;
  bool cascadeOpacity_ = true;
  bool cascadeColor_ = false;
  Color3B color_;
  uint8_t opacity_ = 255;
  void* userData_ = nullptr;

 private:
  void detachChild(std::size_t index, bool cleanup);
  void insertChild(Node* child, int z);

  Node* parent_ = nullptr;
  mutable RefVector<Node> children_;
  mutable bool reorderDirty_ = false;
};

}  // namespace eng
