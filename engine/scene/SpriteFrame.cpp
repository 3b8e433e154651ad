/*
 * Checks a picture's rectangle against its texture before a frame is handed out, and converts it
 * to texture coordinates. Both create functions go through init, which accepts only a non-empty
 * rectangle inside the texture, so normalizedStoredRect can divide by the texture's size without a
 * test.
 */
#include "scene/SpriteFrame.h"

#include "base/Create.h"
#include "render/Texture.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& r, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
  return eng::create<SpriteFrame>(texture, r, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* texture, const Rect& r, bool rotated, const Vec2& offset, const Size& originalSize) {
  if (!texture || r.size.width <= 0 || r.size.height <= 0 || r.origin.x < 0 || r.origin.y < 0) return false;
  // The bounds test needs the size as stored: a turned 40 x 60 picture at x = 100 reaches x = 160,
  // not 140.
  const float storedW = rotated ? r.size.height : r.size.width;
  const float storedH = rotated ? r.size.width : r.size.height;
  if (r.origin.x + storedW > static_cast<float>(texture->width()) ||
      r.origin.y + storedH > static_cast<float>(texture->height()))
    return false;
  texture_ = texture;
  rect_ = r;
  rotated_ = rotated;
  offset_ = offset;
  // Both dimensions must be positive to count; otherwise the picture is treated as untrimmed.
  originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : r.size;
  return true;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
  if (!texture) return nullptr;
  return create(texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
}

Rect SpriteFrame::normalizedStoredRect() const {
  const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
  const float w = rotated_ ? rect_.size.height : rect_.size.width;
  const float h = rotated_ ? rect_.size.width : rect_.size.height;
  return {rect_.origin.x / tw, rect_.origin.y / th, w / tw, h / th};
}

}  // namespace eng
