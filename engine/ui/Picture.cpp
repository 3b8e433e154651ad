/*
 * Resolves a name to either a whole texture or a sprite frame, keeps a reference to it and draws
 * it stretched over a rectangle. load clears both references before setting one, so at most one is
 * held, and the other methods pick their answer by which it is.
 */
#include "ui/Picture.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "ui/Widget.h"

namespace eng::ui {

// Defined here because the header only forward-declares the types its RefPtr members hold.
Picture::Picture() = default;
Picture::~Picture() = default;

void Picture::clear() {
  name_.clear();
  texture_.reset();
  frame_.reset();
}

bool Picture::load(const std::string& name, TextureResType type) {
  if (name.empty()) {
    clear();
    return false;
  }
  // A name that failed earlier is looked up again, since the picture is still empty.
  if (name == name_ && !empty()) return true;
  clear();
  name_ = name;
  if (type == TextureResType::PLIST) {
    frame_ = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame_) logf("ui: no sprite frame named \"%s\"", name.c_str());
  } else {
    texture_ = TextureCache::instance().addImage(name);
    // The texture cache has said why it failed.
  }
  return !empty();
}

bool Picture::empty() const {
  return !texture_ && !frame_;
}

const Texture* Picture::texture() const {
  if (frame_) return frame_->getTexture();
  return texture_.get();
}

Size Picture::naturalSize() const {
  if (frame_) return frame_->getOriginalSize();
  if (texture_) return texture_->pixelSize();
  return {};
}

void Picture::draw(Renderer& renderer, const Affine& transform, const Rect& local, Color4B color) const {
  if (texture_) {
    renderer.addQuad(texture_.get(), transform, local, Rect(0, 0, 1, 1), color);
    return;
  }
  if (!frame_) return;
  const Size original = frame_->getOriginalSize();
  const Size kept = frame_->getRect().size;
  if (original.width <= 0 || original.height <= 0) return;
  // A trimmed frame covers only its kept part of the untrimmed box: centred
  // at the untrimmed centre plus the offset (y up), scaled with the box.
  const float sx = local.size.width / original.width, sy = local.size.height / original.height;
  // For an untrimmed size of 100x80, a kept part of 60x40 and an offset of (10, 5), the centre is
  // (60, 45). Drawn over 200x160 from the origin, both scales are 2 and the part is 120x80 at (60,
  // 50).
  const Vec2 centre{original.width / 2 + frame_->getOffset().x, original.height / 2 + frame_->getOffset().y};
  const Rect part(local.minX() + (centre.x - kept.width / 2) * sx, local.minY() + (centre.y - kept.height / 2) * sy,
                  kept.width * sx, kept.height * sy);
  renderer.addQuad(frame_->getTexture(), transform, part, frame_->normalizedStoredRect(), color, frame_->isRotated());
}

}  // namespace eng::ui
