/*
 * Draws a panel's background and, with clipping on, bounds the drawing of its subtree by a clip
 * rectangle. visit() opens a ClipScope around the base visit; the scope intersects the new world
 * rectangle with the top of a shared stack and hands the result to the renderer. Scopes must end
 * in reverse order of their start, which local objects in nested visits give.
 */
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/Create.h"
#include "render/Renderer.h"

namespace eng::ui {

namespace {
// Clip rectangles of the Layouts being visited, outermost first.
std::vector<Rect>& clipStack() {
  static std::vector<Rect> stack;
  return stack;
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  // Disjoint rectangles give an empty one, not a negative size: x spans 0..10 and 20..30 give x0 =
  // 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

ClipScope::ClipScope(Renderer& renderer, const Rect& worldRect) : renderer_(renderer) {
  auto& stack = clipStack();
  const Rect r = stack.empty() ? worldRect : intersect(stack.back(), worldRect);
  stack.push_back(r);
  renderer_.pushClip(r);
}

ClipScope::~ClipScope() {
  clipStack().pop_back();
  renderer_.popClip();
}

Layout* Layout::create() {
  return eng::create<Layout>();
}

bool Layout::init() {
  if (!Widget::init()) return false;
  setAnchorPoint({0, 0});
  return true;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
  if (name.empty()) {
    bgImage_.clear();
    return;
  }
  bgImage_.load(name, type);
}

Rect Layout::clipRect(const Affine& transform) const {
  return transform.applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Layout::visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) {
  if (!visible_) return;
  if (!clipping_) {
    Widget::visit(renderer, parentTransform, parentState);
    return;
  }
  // The base visit takes the parent's transform, so the panel's own is composed here just for the
  // clip.
  ClipScope scope(renderer, clipRect(parentTransform * nodeToParentTransform()));
  Widget::visit(renderer, parentTransform, parentState);
}

void Layout::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
  const Rect box(0, 0, contentSize_.width, contentSize_.height);
  if (bgType_ == BackGroundColorType::SOLID) {
    // Channels multiply as fractions of 255 and truncate: 200 under a tint of 128 gives 200 * 128
    // / 255 = 100.
    const Color3B c{static_cast<uint8_t>(bgColor_.r * state.color.r / 255),
                    static_cast<uint8_t>(bgColor_.g * state.color.g / 255),
                    static_cast<uint8_t>(bgColor_.b * state.color.b / 255)};
    const auto a = static_cast<uint8_t>(std::lround(bgOpacity_ * state.opacity / 255.0f));
    renderer.addQuad(nullptr, transform, box, Rect(0, 0, 1, 1), Color4B(c, a));
  }
  if (!bgImage_.empty()) bgImage_.draw(renderer, transform, box, Color4B(state.color, state.opacity));
}

void Layout::dumpFields(nlohmann::json& out) const {
  Widget::dumpFields(out);
  if (!bgImage_.name().empty()) out["texture"] = bgImage_.name();
}

}  // namespace eng::ui
