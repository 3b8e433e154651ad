#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace eng {

// A decoded picture in CPU memory: straight (not premultiplied) RGBA, 8 bits
// a channel, rows top to bottom with no padding. Decodes PNG and JPEG
// files; other formats are refused. Owned by whoever created it; the texture
// cache copies the pixels it keeps, so an image can be released right after
// it was added.
class Image : public Ref {
 public:
  // An empty image; fill it with initWithImageData or initWithRgba.
  static Image* create();

  // Decodes an encoded image file held in memory. False (with a log line
  // naming `what`) when the bytes are not a picture SDL2_image can read; the
  // image stays empty then.
  bool initWithImageData(const void* data, std::size_t size, const std::string& what = "image");
  // Takes raw pixels; false when `rgba` does not hold width*height*4 bytes.
  bool initWithRgba(int width, int height, std::vector<uint8_t> rgba);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] bool empty() const { return width_ == 0 || height_ == 0; }
  [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Hands the pixels over (the image is left empty).
  std::vector<uint8_t> takePixels();

 protected:
  friend CreateAccess;
  Image() = default;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace eng
