#pragma once
#include <string>

#include "base/Math.h"
#include "base/Ref.h"

namespace eng {

class Texture;

// A picture inside a texture: the rectangle it occupies in pixels (x, y of
// its top-left corner from the texture's top-left; width and height of the
// picture as shown), whether it is stored turned 90 degrees clockwise (then
// it covers height x width pixels of the texture), and, for pictures whose
// transparent border was cut away when the sheet was packed, the size of the
// untrimmed picture and the offset of the kept part's centre from the
// untrimmed centre (pixels, y up). Holds its texture.
class SpriteFrame : public Ref {
 public:
  // Null when `texture` is null or the rectangle does not lie inside it.
  static SpriteFrame* create(Texture* texture, const Rect& rectInPixels, bool rotated = false, const Vec2& offset = {},
                             const Size& originalSize = {});
  // The whole texture.
  static SpriteFrame* createWithTexture(Texture* texture);

  [[nodiscard]] Texture* getTexture() const { return texture_.get(); }
  [[nodiscard]] const Rect& getRect() const { return rect_; }
  [[nodiscard]] bool isRotated() const { return rotated_; }
  [[nodiscard]] const Vec2& getOffset() const { return offset_; }
  // The untrimmed picture's size (the rectangle's size when not trimmed).
  [[nodiscard]] const Size& getOriginalSize() const { return originalSize_; }
  // The texture rectangle the picture occupies, normalised (origin top-left).
  [[nodiscard]] Rect normalizedStoredRect() const;
  // The name the frame was registered under in the frame cache (may be empty).
  [[nodiscard]] const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

 protected:
  friend CreateAccess;
  SpriteFrame() = default;

 private:
  bool init(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset, const Size& originalSize);

  RefPtr<Texture> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string name_;
};

}  // namespace eng
