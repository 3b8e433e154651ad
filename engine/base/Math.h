/*
 * Small value types for 2D geometry and colour, with the arithmetic that joins them. Points and
 * rectangles pass through Affine, which can be chained with operator* and undone with inverse.
 * Nothing here allocates or keeps shared state, and equality compares the stored numbers exactly,
 * with no tolerance for rounding.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
  [[nodiscard]] float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

// An origin with the smallest x and y plus a size, as long as the size is not negative. Edges
// count as inside: a 10 by 10 rectangle at the origin contains (10, 10) and intersects one that
// starts at x = 10.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  [[nodiscard]] constexpr float minX() const { return origin.x; }
  [[nodiscard]] constexpr float minY() const { return origin.y; }
  [[nodiscard]] constexpr float maxX() const { return origin.x + size.width; }
  [[nodiscard]] constexpr float maxY() const { return origin.y + size.height; }
  [[nodiscard]] constexpr float midX() const { return origin.x + size.width / 2; }
  [[nodiscard]] constexpr float midY() const { return origin.y + size.height / 2; }
  [[nodiscard]] constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  [[nodiscard]] constexpr bool intersects(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  constexpr bool operator==(const Color3B&) const = default;
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Not explicit, so a Color3B can be passed where a Color4B is expected and becomes opaque.
  constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(const Color4B&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  [[nodiscard]] constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after other: (this * other)(p) = this(other(p)).
  [[nodiscard]] constexpr Affine operator*(const Affine& o) const {
    // Order matters: a scale by 2 times a move by (5, 0) gives tx = 10, while the move times the
    // scale gives tx = 5.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // Inverts the 2x2 part, then maps the negated translation through it. For a scale by 2 with tx =
  // 10, det is 4, ia is 0.5 and the new tx is -5, so 3 goes to 16 and back to 3.
  [[nodiscard]] Affine inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the identity is returned in its place,
    // which also avoids dividing by zero.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Gives the upright box around the transformed rectangle. All four corners are needed because a
  // rotation or mirroring can make any of them the extreme: a quarter turn with b = 1, c = -1 and
  // a = d = 0 takes a 4 by 2 rectangle at the origin to origin (-2, 0), size 2 by 4.
  [[nodiscard]] Rect applyRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float degToRad(float d) {
  return d * kPi / 180.0f;
}
constexpr float radToDeg(float r) {
  return r * 180.0f / kPi;
}

}  // namespace eng
