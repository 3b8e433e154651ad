#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Math.h"
#include "render/SdlHandles.h"
#include "render/Texture.h"

namespace eng {

class Renderer;

// The colour the stage is cleared to before each frame is drawn (opaque
// black until the game sets its own). Process-wide.
void setStageClearColor(const Color4B& color);
[[nodiscard]] Color4B stageClearColor();

struct RasterOptions {
  // Target pixels per design unit; 0 takes the director's design height
  // mapped onto the target's height (the fixed-height policy).
  float scale = 0;
  // Drawn first; by default the stage clear colour.
  bool useStageClearColor = true;
  Color4B clearColor{0, 0, 0, 255};
};

// Turns a frame's draw list into pixels through one SDL renderer (a window's
// or a software one). Design units map to target pixels with the scale, y
// pointing down from the top; each command's triangles are drawn with
// SDL_RenderGeometry, straight-alpha blending (additive for additive
// commands), and the clip rectangles of the list.
//
// Keeps a GPU copy of every texture it drew, inside the texture itself; the
// copies die with the texture or with the rasteriser, whichever goes first.
// Does not own the SDL renderer, which must outlive it. Main thread only.
class Rasterizer final : public TextureGpuHolder {
 public:
  explicit Rasterizer(SDL_Renderer* renderer);
  ~Rasterizer();
  Rasterizer(const Rasterizer&) = delete;  // holds GPU copies by identity
  Rasterizer& operator=(const Rasterizer&) = delete;

  // Clears the target and draws the list (does not present). False when the
  // SDL renderer reports a failure; a texture that cannot be uploaded is
  // skipped with a log line.
  bool draw(const Renderer& list, int targetWidth, int targetHeight, const RasterOptions& options = {});

  void textureDestroyed(Texture* texture, void* handle) override;
  // Textures with a GPU copy made by this rasteriser.
  [[nodiscard]] std::size_t cachedTextureCount() const { return textures_.size(); }

 private:
  void* textureFor(const Texture* texture);

  SDL_Renderer* renderer_;
  std::unordered_set<Texture*> textures_;
  std::unordered_set<const Texture*> failed_;  // logged once each
};

// An offscreen picture drawn by SDL's software renderer: needs no video
// subsystem, so it works headless, and gives the same pixels on every run.
// Pixels are RGBA, rows top to bottom.
class OffscreenTarget {
 public:
  // Null (with a log line) when the size is not positive or too large.
  static std::unique_ptr<OffscreenTarget> create(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;  // owns the surface
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool render(const Renderer& list, const RasterOptions& options = {});
  // The current pixels, width*height*4 bytes.
  void readRgba(std::vector<uint8_t>& out) const;
  [[nodiscard]] Color4B pixelAt(int x, int y) const;
  // Writes the current pixels as a PNG; false (with a log line) on failure.
  bool savePng(const std::string& path) const;
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

 private:
  OffscreenTarget() = default;
  int width_ = 0, height_ = 0;
  // Declared in the order they must go in reverse: the rasteriser's GPU
  // copies, then the renderer, then the surface it draws into.
  SurfaceHandle surface_;
  SdlRendererHandle renderer_;
  std::unique_ptr<Rasterizer> rasterizer_;
};

// Rasterises `list` into a fresh width x height software target and returns
// its RGBA pixels (rows top to bottom). False when the target cannot be made.
bool rasterizeToRgba(const Renderer& list, int width, int height, std::vector<uint8_t>& out,
                     const RasterOptions& options = {});

}  // namespace eng
