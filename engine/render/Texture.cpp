/*
 * Holds a picture's pixels in CPU memory and a list of the GPU copies that holders made of them.
 * Changing the pixels only raises a version number; a holder compares it with the version stored
 * beside its copy to see that the copy is stale. Destruction hands each recorded copy back to its
 * holder.
 */
#include "render/Texture.h"

#include <algorithm>

#include "base/Create.h"
#include "render/Image.h"

namespace eng {

Texture* Texture::createWithImage(const Image* image, const std::string& key) {
  if (!image || image->empty()) return nullptr;
  return createWithRgba(image->width(), image->height(), image->pixels(), key);
}

Texture* Texture::createWithRgba(int width, int height, std::vector<uint8_t> rgba, const std::string& key) {
  return eng::create<Texture>(width, height, std::move(rgba), key);
}

bool Texture::init(int width, int height, std::vector<uint8_t> rgba, const std::string& key) {
  // The sides are widened before multiplying so the product is not computed in int. A 2 x 3
  // picture needs exactly 24 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  key_ = key;
  return true;
}

Texture::~Texture() {
  // Holders free their copies; the list is moved out first because a holder
  // may call back into dropGpuHandle.
  std::vector<GpuCopy> copies = std::move(gpu_);
  gpu_.clear();
  for (const GpuCopy& c : copies) c.holder->textureDestroyed(this, c.handle);
}

Color4B Texture::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Four bytes per pixel, row by row: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 =
  // 36.
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

bool Texture::updatePixels(const std::vector<uint8_t>& rgba) {
  if (rgba.size() != pixels_.size()) return false;
  pixels_ = rgba;
  ++version_;
  return true;
}

// Null means either no entry or a recorded null copy; hasGpuCopy tells them apart. Without an
// entry, `version` is left untouched.
void* Texture::gpuHandle(const TextureGpuHolder* holder, unsigned* version) const {
  for (const GpuCopy& c : gpu_) {
    if (c.holder == holder) {
      if (version) *version = c.version;
      return c.handle;
    }
  }
  return nullptr;
}

bool Texture::hasGpuCopy(const TextureGpuHolder* holder) const {
  return std::any_of(gpu_.begin(), gpu_.end(), [&](const GpuCopy& c) { return c.holder == holder; });
}

// Keeps one entry per holder. An earlier handle is overwritten, not freed, so freeing it is up to
// the holder.
void Texture::setGpuHandle(TextureGpuHolder* holder, void* handle, unsigned version) {
  for (GpuCopy& c : gpu_) {
    if (c.holder == holder) {
      c.handle = handle;
      c.version = version;
      return;
    }
  }
  gpu_.push_back({holder, handle, version});
}

void Texture::dropGpuHandle(const TextureGpuHolder* holder) {
  gpu_.erase(std::remove_if(gpu_.begin(), gpu_.end(), [&](const GpuCopy& c) { return c.holder == holder; }),
             gpu_.end());
}

}  // namespace eng
