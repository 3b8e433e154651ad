#pragma once
#include <memory>
#include <string>

#include "ui/Picture.h"
#include "ui/Widget.h"

namespace eng::ui {

// A container panel: an optional background (solid colour and/or a picture
// stretched over the content box) drawn behind its children, and optional
// clipping of the children to its content box.
//
// Anchor (0, 0) and touches off by default; a panel with touches on swallows
// the touches that land on it, so nothing below it sees them (the root panel
// of a popup).
class Layout : public Widget {
 public:
  enum class BackGroundColorType { NONE, SOLID };

  static Layout* create();
  bool init() override;

  void setBackGroundColorType(BackGroundColorType type) { bgType_ = type; }
  [[nodiscard]] BackGroundColorType getBackGroundColorType() const { return bgType_; }
  void setBackGroundColor(const Color3B& color) { bgColor_ = color; }
  [[nodiscard]] const Color3B& getBackGroundColor() const { return bgColor_; }
  void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
  [[nodiscard]] uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
  // A picture drawn stretched over the content box; empty name removes it.
  void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
  [[nodiscard]] const std::string& getBackGroundImageName() const { return bgImage_.name(); }

  // Children are drawn (and take touches) only inside the content box.
  void setClippingEnabled(bool on) { clipping_ = on; }
  [[nodiscard]] bool isClippingEnabled() const { return clipping_; }

  void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;
  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "Layout"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend CreateAccess;
  Layout() = default;

  // The world rectangle children are clipped to (the content box's bounds).
  [[nodiscard]] Rect clipRect(const Affine& transform) const;

 private:
  BackGroundColorType bgType_ = BackGroundColorType::NONE;
  Color3B bgColor_{255, 255, 255};
  uint8_t bgOpacity_ = 255;
  Picture bgImage_;
  bool clipping_ = false;
};

// Keeps nested clip rectangles honest: the renderer gets the intersection of
// every enclosing clip, and the stack unwinds in visit order.
class ClipScope {
 public:
  ClipScope(Renderer& renderer, const Rect& worldRect);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;  // pairs one push with one pop
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  Renderer& renderer_;
};

}  // namespace eng::ui
