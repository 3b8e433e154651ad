/*
 * Records the draw commands of visited nodes and, when the pass ends, rasterises them in software
 * into a texture that a child sprite shows. The flag inPass_ ties the calls together:
 * beginWithClear() empties the list and opens the pass, visit() appends to it, and end() closes it
 * and uploads the pixels. pixelAt() and saveToFile() read the texture, so they see the last
 * uploaded result and not a pass still being recorded.
 */
#include "scene/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Create.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/PngFile.h"
#include "render/Rasterizer.h"
#include "render/SdlHandles.h"
#include "render/Texture.h"
#include "scene/Sprite.h"

namespace eng {

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

RenderTexture* RenderTexture::create(int width, int height) {
  return eng::create<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height) {
  // Made before anything else, so a size it refuses ends here, ahead of the buffer size
  // computation below.
  target_ = OffscreenTarget::create(width, height);
  if (!target_) {
    logf("RenderTexture: cannot make a %d x %d picture", width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  std::vector<uint8_t> clear(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  texture_ = Texture::createWithRgba(width, height, std::move(clear), "RenderTexture");
  if (!texture_) return false;
  sprite_ = Sprite::createWithTexture(texture_.get());
  if (!sprite_) return false;
  addChild(sprite_);
  setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  sprite_->setPosition(static_cast<float>(width) / 2, static_cast<float>(height) / 2);
  anchor_ = {0.5f, 0.5f};
  return true;
}

void RenderTexture::begin() {
  beginWithClear({0, 0, 0, 0});
}

void RenderTexture::beginWithClear(const Color4B& clear) {
  pass_.clear();
  clear_ = clear;
  inPass_ = true;
}

void RenderTexture::visit(Node* node) {
  if (!inPass_ || !node) return;
  // Starting from the identity transform and a default state leaves out the effect of the node's
  // real parents.
  node->visit(pass_, Affine{}, DrawState{});
}

bool RenderTexture::end() {
  if (!inPass_) return false;
  // Closed before rasterising, so a failed pass is over as well and a new begin() is needed.
  inPass_ = false;
  RasterOptions options;
  options.scale = 1;
  options.useStageClearColor = false;
  // The rasteriser blends straight colours; started from transparent black
  // (or any opaque colour) its result is premultiplied, undone below.
  options.clearColor = clear_.a == 0 ? Color4B(0, 0, 0, 0) : clear_;
  const bool ok = target_->render(pass_, options);
  pass_.clear();
  if (!ok) {
    logf("RenderTexture: rasterising the pass failed");
    return false;
  }
  std::vector<uint8_t> rgba;
  target_->readRgba(rgba);
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // Divides the alpha back out of the colour. Alpha 0 would divide by zero and alpha 255 changes
    // nothing, so both are skipped. Adding a / 2 rounds to nearest: value 64 at alpha 128 gives
    // (16320 + 64) / 128 = 128. The minimum guards against a colour larger than its alpha.
    const unsigned a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k)
      rgba[i + k] = static_cast<uint8_t>(std::min(255u, (rgba[i + k] * 255u + a / 2) / a));
  }
  return texture_->updatePixels(rgba);
}

bool RenderTexture::draw(Node* node) {
  // With a null node the pass stays empty, so the picture ends up cleared.
  begin();
  visit(node);
  return end();
}

Color4B RenderTexture::pixelAt(int x, int y) const {
  return texture_->pixelAt(x, y);
}

bool RenderTexture::saveToFile(const std::string& path) const {
  if (path.empty()) {
    logf("RenderTexture: no file name to save to");
    return false;
  }
  const std::string full = FileUtils::isAbsolute(path) ? path : FileUtils::instance().writablePath() + path;
  const std::size_t slash = full.find_last_of('/');
  if (slash != std::string::npos) FileUtils::makeDirectories(full.substr(0, slash));
  const SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    logf("RenderTexture: cannot save \"%s\": %s", full.c_str(), SDL_GetError());
    return false;
  }
  const std::vector<uint8_t>& px = texture_->pixels();
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  SDL_LockSurface(surface.get());
  // Copied row by row because the surface's pitch may be larger than the width times four bytes.
  for (int y = 0; y < height_; ++y)
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                px.data() + row * static_cast<std::size_t>(y), row);
  SDL_UnlockSurface(surface.get());
  std::string why;
  if (!savePngFile(surface.get(), full, &why)) {
    logf("RenderTexture: cannot write \"%s\": %s", full.c_str(), why.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
