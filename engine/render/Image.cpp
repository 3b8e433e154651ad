#include "render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <utility>

#include "base/Create.h"
#include "base/Log.h"
#include "render/SdlHandles.h"

namespace eng {
namespace {

// Larger pictures are refused before decoding: a damaged or hostile header
// must not make the decoder ask for gigabytes.
constexpr uint32_t kMaxSide = 16384;

uint32_t bigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// For a PNG, the size its header announces; false when it is too large.
bool pngHeaderAcceptable(const unsigned char* p, std::size_t size) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 24 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return true;
  const uint32_t w = bigEndian32(p + 16), h = bigEndian32(p + 20);
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

}  // namespace

Image* Image::create() {
  return eng::create<Image>();
}

bool Image::initWithImageData(const void* data, std::size_t size, const std::string& what) {
  width_ = height_ = 0;
  pixels_.clear();
  if (!data || size == 0) {
    logf("Image: no data for \"%s\"", what.c_str());
    return false;
  }
  if (size > static_cast<std::size_t>(INT32_MAX)) {
    logf("Image: \"%s\" is too large to decode", what.c_str());
    return false;
  }
  if (!pngHeaderAcceptable(static_cast<const unsigned char*>(data), size)) {
    logf("Image: \"%s\" announces a size beyond %u x %u; not decoded", what.c_str(), kMaxSide, kMaxSide);
    return false;
  }
  RWopsHandle rw(SDL_RWFromConstMem(data, static_cast<int>(size)));
  if (!rw) {
    logf("Image: cannot read \"%s\": %s", what.c_str(), SDL_GetError());
    return false;
  }
  // Only the formats our pictures come in are decoded: every other decoder
  // is more code that bytes from outside (a package, a damaged file) could
  // reach, and some of them (the SVG one) leak on malformed input.
  SurfaceHandle decoded;
  if (IMG_isPNG(rw.get())) {
    decoded.reset(IMG_LoadPNG_RW(rw.get()));
  } else if (IMG_isJPG(rw.get())) {
    decoded.reset(IMG_LoadJPG_RW(rw.get()));
  } else {
    logf("Image: \"%s\" is not a PNG or JPEG picture", what.c_str());
    return false;
  }
  rw.reset();
  if (!decoded) {
    logf("Image: cannot decode \"%s\": %s", what.c_str(), IMG_GetError());
    return false;
  }
  const SurfaceHandle rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  decoded.reset();
  if (!rgba) {
    logf("Image: cannot convert \"%s\": %s", what.c_str(), SDL_GetError());
    return false;
  }
  if (rgba->w <= 0 || rgba->h <= 0 || static_cast<uint32_t>(rgba->w) > kMaxSide ||
      static_cast<uint32_t>(rgba->h) > kMaxSide) {
    logf("Image: \"%s\" has an unusable size %d x %d", what.c_str(), rgba->w, rgba->h);
    return false;
  }
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  // Appended, never zeroed first: a large picture's pages are touched once.
  pixels_.reserve(row * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba.get());
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  if (static_cast<std::size_t>(rgba->pitch) == row) {
    pixels_.insert(pixels_.end(), src, src + row * static_cast<std::size_t>(rgba->h));
  } else {
    for (int y = 0; y < rgba->h; ++y) {
      const uint8_t* line = src + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
      pixels_.insert(pixels_.end(), line, line + row);
    }
  }
  SDL_UnlockSurface(rgba.get());
  width_ = rgba->w;
  height_ = rgba->h;
  return true;
}

bool Image::initWithRgba(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  return true;
}

std::vector<uint8_t> Image::takePixels() {
  width_ = height_ = 0;
  return std::exchange(pixels_, {});
}

}  // namespace eng
