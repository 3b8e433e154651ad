/*
 * Gives a scene node its picture and turns that picture into one textured quad per draw. File and
 * frame names are looked up in the texture and sprite frame caches, and both setters then end in
 * their pointer overload. That overload replaces texture, rectangle, rotation, offset and original
 * size together, so draw can rely on them describing the same picture. A failed swap only drops
 * the picture, and draw then returns at once.
 */
#include "scene/Sprite.h"

#include <nlohmann/json.hpp>

#include "base/Create.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

namespace eng {
Sprite::Sprite() {
  anchor_ = {0.5f, 0.5f};
}
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
  return eng::create<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
  return eng::createWith<Sprite>(&Sprite::initWithFile, file);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  return eng::createWith<Sprite>(&Sprite::initWithSpriteFrameName, name);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return eng::createWith<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  return eng::createWith<Sprite>(&Sprite::initWithTexture, texture);
}

bool Sprite::initWithFile(const std::string& file) {
  Texture* t = TextureCache::instance().addImage(file);
  if (!t) logf("Sprite: cannot create from \"%s\"", file.c_str());
  return t && setTexture(t);
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
  if (!f) logf("Sprite: no sprite frame \"%s\"", name.c_str());
  return f && setSpriteFrame(f);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  return frame && setSpriteFrame(frame);
}

bool Sprite::initWithTexture(Texture* texture) {
  return texture && setTexture(texture);
}

// Only the two references go. The rectangle, original size and content size stay as they were, so
// a layout built around the sprite does not move, and the null texture_ is what makes draw do
// nothing.
void Sprite::clearPicture() {
  texture_.reset();
  frame_.reset();
}

bool Sprite::setTexture(const std::string& file) {
  Texture* t = TextureCache::instance().addImage(file);
  if (!t) {
    logf("Sprite: picture \"%s\" unavailable; sprite left blank", file.c_str());
    clearPicture();
    return false;
  }
  return setTexture(t);
}

bool Sprite::setTexture(Texture* texture) {
  if (!texture) {
    clearPicture();
    return false;
  }
  // Holds the argument during the swap: it may belong to the frame or texture reference that the
  // next lines let go.
  RefPtr<Texture> keep(texture);
  // Without this getTextureName would go on reporting the old frame's name.
  frame_.reset();
  texture_ = texture;
  rect_ = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  rotated_ = false;
  offset_ = {};
  originalSize_ = rect_.size;
  setContentSize(originalSize_);
  return true;
}

bool Sprite::setSpriteFrame(const std::string& name) {
  SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
  if (!f) {
    logf("Sprite: no sprite frame \"%s\"; sprite left blank", name.c_str());
    clearPicture();
    return false;
  }
  return setSpriteFrame(f);
}

bool Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame || !frame->getTexture()) {
    clearPicture();
    return false;
  }
  // The method reads through the pointer after frame_ has changed, so the frame must stay alive
  // until the end.
  RefPtr<SpriteFrame> keep(frame);
  frame_ = frame;
  texture_ = frame->getTexture();
  rect_ = frame->getRect();
  rotated_ = frame->isRotated();
  offset_ = frame->getOffset();
  originalSize_ = frame->getOriginalSize();
  // A trimmed frame takes up its untrimmed box: a 40 x 60 part of a 48 x 64 picture gives a
  // content size of 48 x 64.
  setContentSize(originalSize_);
  return true;
}

// A frame that was never given a name falls through to the texture's key.
std::string Sprite::getTextureName() const {
  if (frame_ && !frame_->getName().empty()) return frame_->getName();
  return texture_ ? texture_->key() : std::string();
}

void Sprite::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
  if (!texture_) return;
  const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
  // The part kept from a trimmed picture sits at its place in the untrimmed
  // box; the content box is the untrimmed box stretched to the content size.
  const float sx = originalSize_.width > 0 ? contentSize_.width / originalSize_.width : 1;
  // An original size of zero gives a factor of 1 instead of a division by zero.
  const float sy = originalSize_.height > 0 ? contentSize_.height / originalSize_.height : 1;
  // Offsets are between centres, so half the trimmed space is added to get the corner. For a 40 x
  // 60 part of a 48 x 64 box with offset (2, -1), x0 = 4 + 2 = 6 and y0 = 2 - 1 = 1.
  float x0 = (originalSize_.width - rect_.size.width) / 2 + offset_.x;
  float y0 = (originalSize_.height - rect_.size.height) / 2 + offset_.y;
  // The place in the box must be mirrored as well as the texels, or a trimmed picture would shift
  // when flipped. In the example above x0 becomes 48 - 6 - 40 = 2.
  if (flipX_) x0 = originalSize_.width - x0 - rect_.size.width;
  if (flipY_) y0 = originalSize_.height - y0 - rect_.size.height;
  const Rect local(x0 * sx, y0 * sy, rect_.size.width * sx, rect_.size.height * sy);

  // rect_ has the size as shown; a turned 40 x 60 picture covers 60 x 40 texels.
  const float storedW = rotated_ ? rect_.size.height : rect_.size.width;
  const float storedH = rotated_ ? rect_.size.width : rect_.size.height;
  Rect uv(rect_.origin.x / tw, rect_.origin.y / th, storedW / tw, storedH / th);
  // A flip mirrors the texture rectangle along the picture's own axis; for a
  // picture stored turned clockwise its x runs down the stored rectangle and
  // its y runs to the right.
  const bool flipU = rotated_ ? flipY_ : flipX_;
  const bool flipV = rotated_ ? flipX_ : flipY_;
  // Starts at the far edge with a negative width, so u runs backwards: a start of 0.25 and width
  // of 0.5 become 0.75 and -0.5.
  if (flipU) uv = Rect(uv.maxX(), uv.minY(), -uv.size.width, uv.size.height);
  if (flipV) uv = Rect(uv.minX(), uv.maxY(), uv.size.width, -uv.size.height);
  renderer.addQuad(texture_.get(), transform, local, uv, Color4B(state.color, state.opacity), rotated_, additive_);
}

void Sprite::dumpFields(nlohmann::json& out) const {
  out["texture"] = getTextureName();
  if (flipX_) out["flipX"] = true;
  if (flipY_) out["flipY"] = true;
}

}  // namespace eng
