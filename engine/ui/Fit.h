#pragma once
#include "base/Math.h"

namespace eng::ui {

// How a node of a layout follows its container when the container is shown
// at another size than it was authored at (a screen fitted to the visible
// width). Across each axis a node either keeps its distance to one edge or
// to the centre (pin), or keeps both margins and grows with the container
// (stretch).
enum class PinX { Left, Center, Right };
enum class PinY { Bottom, Center, Top };

struct FitRule {
  PinX x = PinX::Center;
  PinY y = PinY::Center;
  bool stretchX = false;
  bool stretchY = false;
};

// How far the node's position moves when its container goes from `authored`
// to `now`; `anchor` is the node's anchor point.
[[nodiscard]] inline Vec2 fitOffset(const FitRule& rule, Vec2 anchor, Size authored, Size now) {
  const float dw = now.width - authored.width, dh = now.height - authored.height;
  Vec2 d;
  if (rule.stretchX) {
    d.x = anchor.x * dw;  // the left margin stays
  } else {
    d.x = rule.x == PinX::Left ? 0 : rule.x == PinX::Center ? dw / 2 : dw;
  }
  if (rule.stretchY) {
    d.y = anchor.y * dh;
  } else {
    d.y = rule.y == PinY::Bottom ? 0 : rule.y == PinY::Center ? dh / 2 : dh;
  }
  return d;
}

}  // namespace eng::ui
