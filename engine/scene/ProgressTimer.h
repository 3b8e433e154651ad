#pragma once
#include "actions/Actions.h"
#include "base/Math.h"
#include "base/Ref.h"
#include "scene/Node.h"

namespace eng {

class Sprite;

// Shows part of a sprite's picture by a percentage (0..100).
//
// Radial: a sector swept clockwise from 12 o'clock around the midpoint
// (reversed: anticlockwise). Bar: a rectangle that grows from the midpoint
// towards the edges, along each axis in the measure of the bar change rate
// (rate (1, 0) with midpoint (0, 0): a bar filling left to right; an axis
// whose rate is 0 is shown whole). The reverse direction only applies to
// radial displays. Midpoint and rates are fractions of the picture (0..1,
// y up). Drawn as triangles with the sprite's texture, tinted by the
// sprite's and the node's colour; content size and anchor follow the sprite
// (anchor (0.5, 0.5)). Holds the sprite (not a child of the node).
class ProgressTimer : public Node {
 public:
  enum class Type { RADIAL, BAR };

  // Null when `sprite` is null.
  static ProgressTimer* create(Sprite* sprite);

  void setType(Type type) { type_ = type; }
  [[nodiscard]] Type getType() const { return type_; }
  // Clamped to 0..100.
  void setPercentage(float percentage);
  [[nodiscard]] float getPercentage() const { return percentage_; }
  void setReverseDirection(bool on) { reverse_ = on; }
  [[nodiscard]] bool isReverseDirection() const { return reverse_; }
  void setMidpoint(const Vec2& midpoint);
  [[nodiscard]] const Vec2& getMidpoint() const { return midpoint_; }
  void setBarChangeRate(const Vec2& rate);
  [[nodiscard]] const Vec2& getBarChangeRate() const { return rate_; }
  void setSprite(Sprite* sprite);
  [[nodiscard]] Sprite* getSprite() const { return sprite_.get(); }

  // The shown shape as a polygon in the picture's unit square (0..1, y up):
  // a fan around the midpoint for radial, a rectangle for bar; empty at 0 %.
  [[nodiscard]] std::vector<Vec2> shape() const;

  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "ProgressTimer"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend CreateAccess;
  ProgressTimer() = default;
  ~ProgressTimer() override;

 private:
  bool initWithSprite(Sprite* sprite);

  RefPtr<Sprite> sprite_;
  Type type_ = Type::RADIAL;
  float percentage_ = 0;
  bool reverse_ = false;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
};

// Moves a ProgressTimer's percentage from its value at the start (or a given
// one) to the end value over the duration. On any other target it does
// nothing.
class ProgressFromTo : public ActionInterval {
 public:
  static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  [[nodiscard]] ProgressFromTo* clone() const override;

 protected:
  bool initProgress(float duration, float fromPercentage, float toPercentage, bool fromCurrent);
  float from_ = 0, to_ = 0;
  bool fromCurrent_ = false;
};

class ProgressTo : public ProgressFromTo {
 public:
  static ProgressTo* create(float duration, float percentage);
  [[nodiscard]] ProgressTo* clone() const override;
};

}  // namespace eng
