#pragma once
#include <string>

#include "base/Math.h"
#include "base/Ref.h"
#include "scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture;

// A node that draws one picture: a whole texture or a sprite frame of a
// sheet. Its content size is the picture's size in pixels (the untrimmed
// size for a trimmed frame), taken as design units, and follows every
// texture or frame swap. The picture is tinted by the node's colour
// (multiplied) and faded by its opacity, both as inherited while drawing.
//
// The create functions return null, with a log line, when the picture is
// missing; callers test the result. A sprite whose texture is later set to a
// missing picture keeps its size and draws nothing. Holds its texture and
// frame.
class Sprite : public Node {
 public:
  // A sprite without a picture (draws nothing until one is set).
  static Sprite* create();
  // A picture loaded through the texture cache.
  static Sprite* create(const std::string& file);
  static Sprite* createWithSpriteFrameName(const std::string& name);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithTexture(Texture* texture);

  // Whole-texture swaps. A missing file or null texture leaves the sprite
  // blank (logged for a file); false then.
  bool setTexture(const std::string& file);
  bool setTexture(Texture* texture);
  // Frame swaps; a missing frame name leaves the sprite blank, logged.
  bool setSpriteFrame(const std::string& name);
  bool setSpriteFrame(SpriteFrame* frame);

  [[nodiscard]] Texture* getTexture() const { return texture_.get(); }
  [[nodiscard]] SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  // The rectangle of the texture drawn, in pixels (see SpriteFrame).
  [[nodiscard]] const Rect& getTextureRect() const { return rect_; }
  // For dumps: the frame's name when drawn from a named frame, else the
  // texture's cache key; empty when blank.
  [[nodiscard]] std::string getTextureName() const;

  void setFlippedX(bool on) { flipX_ = on; }
  void setFlippedY(bool on) { flipY_ = on; }
  [[nodiscard]] bool isFlippedX() const { return flipX_; }
  [[nodiscard]] bool isFlippedY() const { return flipY_; }
  // Adds the picture's colour to what lies below (glows, sparks).
  void setAdditiveBlending(bool on) { additive_ = on; }
  [[nodiscard]] bool isAdditiveBlending() const { return additive_; }

  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "Sprite"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend CreateAccess;
  Sprite();
  ~Sprite() override;

 private:
  bool initWithFile(const std::string& file);
  bool initWithSpriteFrameName(const std::string& name);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithTexture(Texture* texture);
  void clearPicture();

  RefPtr<Texture> texture_;
  RefPtr<SpriteFrame> frame_;
  Rect rect_;             // pixels in the texture (picture size as shown)
  bool rotated_ = false;  // stored turned 90 degrees clockwise
  Vec2 offset_;
  Size originalSize_;
  bool flipX_ = false, flipY_ = false, additive_ = false;
};

}  // namespace eng
