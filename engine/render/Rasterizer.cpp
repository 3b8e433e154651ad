#include "render/Rasterizer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/Director.h"

namespace eng {
namespace {

Color4B g_stageClear{0, 0, 0, 255};

// Larger offscreen targets are refused (a bad --window must not allocate
// gigabytes).
constexpr int kMaxTargetSide = 8192;

SDL_Rect toPixels(const Rect& world, float scale, int targetHeight) {
  const long x0 = std::lround(world.minX() * scale);
  const long x1 = std::lround(world.maxX() * scale);
  const long y0 = std::lround(static_cast<float>(targetHeight) - world.maxY() * scale);
  const long y1 = std::lround(static_cast<float>(targetHeight) - world.minY() * scale);
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::max(0L, x1 - x0)),
          static_cast<int>(std::max(0L, y1 - y0))};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void setStageClearColor(const Color4B& color) { g_stageClear = color; }
Color4B stageClearColor() { return g_stageClear; }

Rasterizer::Rasterizer(SDL_Renderer* renderer) : renderer_(renderer) {}

Rasterizer::~Rasterizer() {
  for (Texture* t : textures_) {
    if (void* h = t->gpuHandle(this)) SDL_DestroyTexture(static_cast<SDL_Texture*>(h));
    t->dropGpuHandle(this);
  }
}

void Rasterizer::textureDestroyed(Texture* texture, void* handle) {
  if (handle) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
  textures_.erase(texture);
}

void* Rasterizer::textureFor(const Texture* constTexture) {
  // The GPU copy is a cache inside the texture; making it does not change
  // the picture.
  auto* texture = const_cast<Texture*>(constTexture);
  unsigned version = 0;
  void* handle = texture->gpuHandle(this, &version);
  if (texture->hasGpuCopy(this)) {
    if (!handle) return nullptr;  // upload failed before; already logged
    if (version == texture->version()) return handle;
    if (SDL_UpdateTexture(static_cast<SDL_Texture*>(handle), nullptr, texture->pixels().data(),
                          texture->width() * 4) == 0) {
      texture->setGpuHandle(this, handle, texture->version());
    } else {
      logf("Rasterizer: cannot refresh texture \"%s\": %s", texture->key().c_str(), SDL_GetError());
    }
    return handle;
  }
  SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        texture->width(), texture->height());
  if (made && SDL_UpdateTexture(made, nullptr, texture->pixels().data(), texture->width() * 4) != 0) {
    SDL_DestroyTexture(made);
    made = nullptr;
  }
  if (!made) {
    logf("Rasterizer: cannot upload texture \"%s\" (%d x %d): %s", texture->key().c_str(), texture->width(),
         texture->height(), SDL_GetError());
  } else {
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
  }
  texture->setGpuHandle(this, made, texture->version());
  textures_.insert(texture);
  return made;
}

bool Rasterizer::draw(const Renderer& list, int targetWidth, int targetHeight, const RasterOptions& options) {
  float scale = options.scale;
  if (scale <= 0) {
    const float designHeight = Director::instance().getDesignResolutionSize().height;
    scale = designHeight > 0 ? static_cast<float>(targetHeight) / designHeight : 1.0f;
  }
  const Color4B clear = options.useStageClearColor ? g_stageClear : options.clearColor;
  bool ok = true;
  ok &= SDL_RenderSetClipRect(renderer_, nullptr) == 0;
  ok &= SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE) == 0;
  ok &= SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a) == 0;
  ok &= SDL_RenderClear(renderer_) == 0;

  const std::vector<Vertex>& src = list.vertices();
  std::vector<SDL_Vertex> verts(src.size());
  const float h = static_cast<float>(targetHeight);
  for (std::size_t i = 0; i < src.size(); ++i) {
    const Vertex& v = src[i];
    verts[i].position = {v.position.x * scale, h - v.position.y * scale};
    verts[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
    verts[i].tex_coord = {v.u, v.v};
  }
  const std::vector<uint32_t>& indices = list.indices();
  static_assert(sizeof(uint32_t) == sizeof(int), "SDL takes 32-bit indices as int");

  std::vector<SDL_Rect> clips;
  for (const DrawCommand& cmd : list.commands()) {
    switch (cmd.kind) {
      case DrawCommand::Kind::PushClip: {
        SDL_Rect r = intersect(toPixels(cmd.clip, scale, targetHeight), {0, 0, targetWidth, targetHeight});
        if (!clips.empty()) r = intersect(r, clips.back());
        clips.push_back(r);
        SDL_RenderSetClipRect(renderer_, &r);
        break;
      }
      case DrawCommand::Kind::PopClip:
        // An unbalanced pop is ignored rather than dropping a clip that
        // was never pushed.
        if (!clips.empty()) clips.pop_back();
        SDL_RenderSetClipRect(renderer_, clips.empty() ? nullptr : &clips.back());
        break;
      case DrawCommand::Kind::Triangles: {
        if (cmd.indexCount == 0) break;
        if (!clips.empty() && (clips.back().w == 0 || clips.back().h == 0)) break;
        if (static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount > indices.size()) {
          logf("Rasterizer: draw command beyond the index list; skipped");
          break;
        }
        SDL_Texture* tex = nullptr;
        if (cmd.texture) {
          tex = static_cast<SDL_Texture*>(textureFor(cmd.texture));
          if (!tex) break;  // a picture that cannot be shown is left out
        }
        const SDL_BlendMode mode = cmd.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (tex) SDL_SetTextureBlendMode(tex, mode);
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        if (SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()),
                               reinterpret_cast<const int*>(indices.data() + cmd.firstIndex),
                               static_cast<int>(cmd.indexCount)) != 0) {
          ok = false;
        }
        break;
      }
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  return ok;
}

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxTargetSide || height > kMaxTargetSide) {
    logf("OffscreenTarget: unusable size %d x %d", width, height);
    return nullptr;
  }
  std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
  t->width_ = width;
  t->height_ = height;
  t->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (t->surface_) t->renderer_ = SDL_CreateSoftwareRenderer(t->surface_);
  if (!t->renderer_) {
    logf("OffscreenTarget: cannot create a %d x %d software target: %s", width, height, SDL_GetError());
    return nullptr;
  }
  t->rasterizer_ = std::make_unique<Rasterizer>(t->renderer_);
  return t;
}

OffscreenTarget::~OffscreenTarget() {
  // GPU copies go before the renderer that made them.
  rasterizer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenTarget::render(const Renderer& list, const RasterOptions& options) {
  const bool ok = rasterizer_->draw(list, width_, height_, options);
  // The software renderer queues its work; the surface is complete only
  // after a flush.
  return SDL_RenderFlush(renderer_) == 0 && ok;
}

void OffscreenTarget::readRgba(std::vector<uint8_t>& out) const {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  out.resize(row * static_cast<std::size_t>(height_));
  SDL_LockSurface(surface_);
  for (int y = 0; y < height_; ++y) {
    std::memcpy(out.data() + row * static_cast<std::size_t>(y),
                static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch, row);
  }
  SDL_UnlockSurface(surface_);
}

Color4B OffscreenTarget::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                     static_cast<std::ptrdiff_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool OffscreenTarget::savePng(const std::string& path) const {
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    logf("OffscreenTarget: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
    return false;
  }
  return true;
}

bool rasterizeToRgba(const Renderer& list, int width, int height, std::vector<uint8_t>& out,
                     const RasterOptions& options) {
  std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(width, height);
  if (!target) return false;
  const bool ok = target->render(list, options);
  target->readRgba(out);
  return ok;
}

}  // namespace eng
