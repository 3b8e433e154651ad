/*
 * Works out which part of a sprite's picture a percentage uncovers and submits it as textured
 * triangles, and provides the actions that animate that percentage. The setters store clamped
 * values; shape() derives a polygon in the picture's unit square from them at draw time, and
 * draw() maps those points to node positions and texture coordinates. The actions write through
 * setPercentage(), so interpolated values pass the same clamp. ProgressTo reuses the setup and
 * update of ProgressFromTo and differs in where its start value comes from.
 */
#include "scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/Create.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  return eng::createWith<ProgressTimer>(&ProgressTimer::initWithSprite, sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (!sprite) return false;
  setAnchorPoint({0.5f, 0.5f});
  setSprite(sprite);
  return true;
}

ProgressTimer::~ProgressTimer() = default;

void ProgressTimer::setSprite(Sprite* sprite) {
  if (!sprite) return;
  sprite_ = sprite;
  // The size is copied at this moment; after the sprite's own size changes, setSprite() has to be
  // called again for the drawing to follow.
  setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percentage) {
  // The finite test comes first because std::clamp hands NaN back unchanged. Infinity also becomes
  // 0, not 100.
  percentage_ = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(const Vec2& m) {
  midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
  rate_ = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f)};
}

std::vector<Vec2> ProgressTimer::shape() const {
  const float alpha = percentage_ / 100.0f;
  if (alpha <= 0) return {};
  if (type_ == Type::BAR) {
    // A rate of 1 lets the axis grow from nothing to full, a rate of 0 keeps it whole. Rate (1, 0)
    // at 25 % gives fx = 0.25 and fy = 1.
    const float fx = (1 - rate_.x) + alpha * rate_.x, fy = (1 - rate_.y) + alpha * rate_.y;
    // The midpoint divides the uncovered rest between both sides, which keeps the bar inside the
    // unit square. Midpoint 0.5 with fx = 0.25 gives x0 = 0.375, so the bar spans 0.375 to 0.625.
    const float x0 = midpoint_.x * (1 - fx), y0 = midpoint_.y * (1 - fy);
    if (fx <= 0 || fy <= 0) return {};
    return {{x0, y0}, {x0 + fx, y0}, {x0 + fx, y0 + fy}, {x0, y0 + fy}};
  }
  // Angles are measured from 12 o'clock in the sweep's direction.
  const float sign = reverse_ ? -1.0f : 1.0f;
  const Vec2 m = midpoint_;
  auto direction = [&](float a) { return Vec2{sign * std::sin(a), std::cos(a)}; };
  // Finds where a ray from the midpoint leaves the unit square. Each test gives the distance to a
  // side the ray moves towards, and the smallest is the side reached first. Components near zero
  // are skipped, as dividing by them would be meaningless.
  auto hit = [&](float a) {
    const Vec2 d = direction(a);
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    return m + d * t;
  };
  const float sweep = alpha * 2 * kPi;
  struct Corner {
    float angle;
    Vec2 p;
  };
  std::vector<Corner> corners;
  for (Vec2 c : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
    const Vec2 d = c - m;
    // A corner that coincides with the midpoint has no direction, so it gets no angle.
    if (d.length() < 1e-6f) continue;
    // Passing x before y measures from straight up instead of from the x axis. The result is
    // shifted into 0..2 pi: corner (0, 1) around a centred midpoint gives -45 degrees, stored as
    // 315.
    float a = std::atan2(sign * d.x, d.y);
    if (a < 0) a += 2 * kPi;
    corners.push_back({a, c});
  }
  // The fan needs its outline points in sweep order, and a reversed sweep meets the corners in
  // another order than the list above.
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
  std::vector<Vec2> fan{m, hit(0)};
  // Only corners strictly inside the sweep belong to the outline. At 25 % with a centred midpoint
  // the sweep is 90 degrees, so the fan is the midpoint, (0.5, 1), (1, 1) and (1, 0.5).
  for (const Corner& c : corners)
    if (c.angle > 0 && c.angle < sweep) fan.push_back(c.p);
  // A full sweep reuses the starting point, so rounding in the sine of 2 pi cannot leave a sliver
  // open.
  fan.push_back(alpha >= 1 ? hit(0) : hit(sweep));
  return fan;
}

void ProgressTimer::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
  if (!sprite_ || !sprite_->getTexture()) return;
  const std::vector<Vec2> pts = shape();
  if (pts.size() < 3) return;
  const Texture* tex = sprite_->getTexture();
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  const Rect& r = sprite_->getTextureRect();
  const SpriteFrame* frame = sprite_->getSpriteFrame();
  const bool rotated = frame && frame->isRotated();
  const Size original = frame ? frame->getOriginalSize() : r.size;
  const Vec2 offset = frame ? frame->getOffset() : Vec2{};
  // The kept part of the picture inside its untrimmed box, stretched to the
  // content size, as the sprite draws it.
  const float sx = original.width > 0 ? contentSize_.width / original.width : 1;
  const float sy = original.height > 0 ? contentSize_.height / original.height : 1;
  // The kept part is centred in the untrimmed box, then moved by the offset: 60 of 100 units kept
  // with offset 5 starts at 25.
  const float x0 = (original.width - r.size.width) / 2 + offset.x;
  const float y0 = (original.height - r.size.height) / 2 + offset.y;
  // A rotated frame occupies a region of the texture with its sides swapped.
  const float storedW = rotated ? r.size.height : r.size.width;
  const float storedH = rotated ? r.size.width : r.size.height;
  const float u0 = r.origin.x / tw, v0 = r.origin.y / th, du = storedW / tw, dv = storedH / th;
  const Color3B sc = sprite_->getColor();
  const Color4B color{static_cast<uint8_t>(sc.r * state.color.r / 255),
                      static_cast<uint8_t>(sc.g * state.color.g / 255),
                      static_cast<uint8_t>(sc.b * state.color.b / 255),
                      static_cast<uint8_t>(std::lround(sprite_->getOpacity() * state.opacity / 255.0f))};
  std::vector<Vertex> verts;
  verts.reserve(pts.size());
  for (const Vec2& p : pts) {
    Vertex v;
    v.position = transform.apply({(x0 + p.x * r.size.width) * sx, (y0 + p.y * r.size.height) * sy});
    v.color = color;
    if (rotated) {
      // Stored turned clockwise: the picture's y runs along the stored x.
      v.u = u0 + p.y * du;
      v.v = v0 + p.x * dv;
    } else {
      v.u = u0 + p.x * du;
      // The picture's y points up while v grows downwards from the region's top, hence the flip.
      v.v = v0 + (1 - p.y) * dv;
    }
    verts.push_back(v);
  }
  std::vector<uint16_t> idx;
  if (type_ == Type::BAR) {
    idx = {0, 1, 2, 0, 2, 3};
  } else {
    // Triangles share point 0, the midpoint; four points give (0, 1, 2) and (0, 2, 3).
    for (uint16_t i = 1; static_cast<std::size_t>(i) + 1 < verts.size(); ++i)
      idx.insert(idx.end(), {0, i, static_cast<uint16_t>(i + 1)});
  }
  renderer.addTriangles(tex, verts.data(), verts.size(), idx.data(), idx.size());
}

void ProgressTimer::dumpFields(nlohmann::json& out) const {
  out["percentage"] = percentage_;
  if (sprite_) out["texture"] = sprite_->getTextureName();
}

// --- actions -------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
  return eng::createWith<ProgressFromTo>(&ProgressFromTo::initProgress, duration, fromPercentage, toPercentage, false);
}

bool ProgressFromTo::initProgress(float duration, float fromPercentage, float toPercentage, bool fromCurrent) {
  if (!std::isfinite(duration) || duration < 0 || !std::isfinite(fromPercentage) || !std::isfinite(toPercentage))
    return false;
  from_ = fromPercentage;
  to_ = toPercentage;
  fromCurrent_ = fromCurrent;
  return initWithDuration(duration);
}

void ProgressFromTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // A start value given at creation is overwritten here, so starting the action again continues
  // from whatever the target shows by then.
  if (fromCurrent_)
    if (auto* p = dynamic_cast<ProgressTimer*>(target)) from_ = p->getPercentage();
}

void ProgressFromTo::update(float t) {
  if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const {
  ProgressFromTo* c = create(getDuration(), from_, to_);
  return finishClone(c);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
  // The start is read from the target when the action starts.
  return eng::createWith<ProgressTo>(&ProgressTo::initProgress, duration, 0.0f, percentage, true);
}

// Overridden because the inherited clone would fix the start value instead of reading it from the
// new target.
ProgressTo* ProgressTo::clone() const {
  return finishClone(create(getDuration(), to_));
}

}  // namespace eng
