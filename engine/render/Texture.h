#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"

namespace eng {

class Image;
class Texture;

// Something that keeps GPU copies of textures (a rasteriser bound to one
// SDL renderer). A texture tells its holders when it dies, so they can free
// the copy; a holder that goes first takes its copies back from the textures.
class TextureGpuHolder {
 public:
  virtual void textureDestroyed(Texture* texture, void* handle) = 0;

 protected:
  ~TextureGpuHolder() = default;
};

// A picture shared by sprites, frames and skeletons: decoded pixels in CPU
// memory (straight RGBA, rows top to bottom), so headless runs and tests need
// no GPU, plus the GPU copies the rasterisers made of it. Blending treats the
// colour as straight (not premultiplied) alpha everywhere.
//
// The key is the full path the texture was loaded from (or the key it was
// added under); the texture cache owns cached textures, sprites and frames
// hold references. Main thread only.
class Texture : public Ref {
 public:
  // Null when `image` is null or empty. The pixels are copied.
  static Texture* createWithImage(const Image* image, const std::string& key);
  // Null when `rgba` does not hold width*height*4 bytes or a side is not
  // positive.
  static Texture* createWithRgba(int width, int height, std::vector<uint8_t> rgba, const std::string& key);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] Size pixelSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
  // The pixel at (x, y) from the top-left; transparent black outside.
  [[nodiscard]] Color4B pixelAt(int x, int y) const;

  // Replaces the pixels (same size); GPU copies are refreshed on their next
  // use. False when the size does not match.
  bool updatePixels(const std::vector<uint8_t>& rgba);
  // Bumped by every pixel change; a GPU copy older than this is re-uploaded.
  [[nodiscard]] unsigned version() const { return version_; }

  // --- for rasterisers --------------------------------------------------
  // The copy `holder` made of this texture, or null; `version` receives the
  // pixel version it was made from. A holder may record a null copy (an
  // upload that failed) so that it is told when the texture dies.
  [[nodiscard]] void* gpuHandle(const TextureGpuHolder* holder, unsigned* version = nullptr) const;
  void setGpuHandle(TextureGpuHolder* holder, void* handle, unsigned version);
  [[nodiscard]] bool hasGpuCopy(const TextureGpuHolder* holder) const;
  // Forgets the holder's copy without telling it (it frees the copy itself).
  void dropGpuHandle(const TextureGpuHolder* holder);

 protected:
  friend CreateAccess;
  Texture() = default;
  ~Texture() override;

 private:
  bool init(int width, int height, std::vector<uint8_t> rgba, const std::string& key);

  struct GpuCopy {
    TextureGpuHolder* holder;
    void* handle;
    unsigned version;
  };
  int width_ = 0, height_ = 0;
  std::string key_;
  std::vector<uint8_t> pixels_;
  unsigned version_ = 0;
  std::vector<GpuCopy> gpu_;
};

}  // namespace eng
