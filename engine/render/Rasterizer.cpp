/*
 * Draws a recorded list of triangles and clip commands through an SDL renderer, on screen or into
 * a memory surface. draw() scales the vertices and flips them from y-up to y-down, then walks the
 * commands in order, keeping a stack of clip rectangles. Each triangle is split and cut to the
 * target before SDL sees it, and textures are uploaded on first use and refreshed when their
 * version changes. OffscreenTarget bundles surface, renderer and rasterizer, and its pixels are
 * meant to be read after render(), which flushes the queued work.
 */
#include "render/Rasterizer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "render/PngFile.h"
#include "render/Renderer.h"
#include "scene/Director.h"

namespace eng {
namespace {

// Shared by all rasterizers and used when the options ask for the stage colour; opaque black until
// it is set.
Color4B g_stageClear{0, 0, 0, 255};

// Larger offscreen targets are refused (a bad --window must not allocate
// gigabytes).
constexpr int kMaxTargetSide = 8192;

// Turns a y-up world rectangle into y-down pixels, so the world's top edge becomes the smaller y:
// with scale 2 and height 100, y from 10 to 30 becomes 40 to 80. Edges are rounded, not widths, so
// neighbours still meet: at scale 1.5 the spans 0 to 5 and 5 to 10 become 0 to 8 and 8 to 15.
SDL_Rect toPixels(const Rect& world, float scale, int targetHeight) {
  const long x0 = std::lround(world.minX() * scale);
  const long x1 = std::lround(world.maxX() * scale);
  const long y0 = std::lround(static_cast<float>(targetHeight) - world.maxY() * scale);
  const long y1 = std::lround(static_cast<float>(targetHeight) - world.minY() * scale);
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::max(0L, x1 - x0)),
          static_cast<int>(std::max(0L, y1 - y0))};
}

// Rectangles that do not overlap give a width or height of zero, never a negative one.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// SDL's software triangle filler maps texture coordinates wrongly for a
// triangle that reaches outside the target (its two halves of a quad then
// show the picture shifted against each other). Triangles are therefore
// clipped to the target here first, interpolating position, colour and
// texture coordinates, and only what lies inside is handed to SDL.
SDL_Vertex lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  auto mix8 = [t](Uint8 x, Uint8 y) {
    // Works in float because the difference of two channels can be negative, which Uint8 cannot
    // hold.
    return static_cast<Uint8>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
  };
  SDL_Vertex v;
  v.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
  v.color = {mix8(a.color.r, b.color.r), mix8(a.color.g, b.color.g), mix8(a.color.b, b.color.b),
             mix8(a.color.a, b.color.a)};
  v.tex_coord = {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
  return v;
}

void clipTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float w, float h,
                  std::vector<SDL_Vertex>& outVerts, std::vector<int>& outIndices);

// SDL's software filler also loses precision on large triangles (its fixed
// point products overflow), so large triangles are split at their edge
// midpoints until each spans at most kMaxTriangleSpan pixels.
constexpr float kMaxTriangleSpan = 256;

// Cuts a triangle into four half-size ones until the pieces are small enough, then clips each. A
// span of 1000 pixels becomes 500 and then 250, so two levels suffice. Testing for pieces outside
// the target first means that off-screen parts are not split further.
void splitTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float w, float h,
                   std::vector<SDL_Vertex>& outVerts, std::vector<int>& outIndices, int depth) {
  const float x0 = std::min({a.position.x, b.position.x, c.position.x});
  const float x1 = std::max({a.position.x, b.position.x, c.position.x});
  const float y0 = std::min({a.position.y, b.position.y, c.position.y});
  const float y1 = std::max({a.position.y, b.position.y, c.position.y});
  if (x1 < 0 || y1 < 0 || x0 > w || y0 > h) return;  // wholly outside
  // The depth limit bounds the recursion. Eight halvings bring spans of up to 65536 pixels down to
  // 256; anything wider is clipped at the size it has reached.
  if (depth >= 8 || (x1 - x0 <= kMaxTriangleSpan && y1 - y0 <= kMaxTriangleSpan)) {
    clipTriangle(a, b, c, w, h, outVerts, outIndices);
    return;
  }
  // Neighbouring pieces share these midpoints, and the fourth call below covers the middle
  // triangle between the three corner ones.
  const SDL_Vertex ab = lerp(a, b, 0.5f), bc = lerp(b, c, 0.5f), ca = lerp(c, a, 0.5f);
  splitTriangle(a, ab, ca, w, h, outVerts, outIndices, depth + 1);
  splitTriangle(ab, b, bc, w, h, outVerts, outIndices, depth + 1);
  splitTriangle(ca, bc, c, w, h, outVerts, outIndices, depth + 1);
  splitTriangle(ab, bc, ca, w, h, outVerts, outIndices, depth + 1);
}

// Appends the part of triangle (a, b, c) inside [0, w] x [0, h] as a fan.
void clipTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float w, float h,
                  std::vector<SDL_Vertex>& outVerts, std::vector<int>& outIndices) {
  auto inside = [](const SDL_FPoint& p, float w, float h) { return p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h; };
  // The common case: a triangle wholly inside is copied unchanged, without building a polygon.
  // Indices are offset by base because many triangles share the output lists.
  if (inside(a.position, w, h) && inside(b.position, w, h) && inside(c.position, w, h)) {
    const int base = static_cast<int>(outVerts.size());
    outVerts.insert(outVerts.end(), {a, b, c});
    outIndices.insert(outIndices.end(), {base, base + 1, base + 2});
    return;
  }
  // The triangle is cut by the four target edges in turn, each pass reading the polygon the
  // previous one left. A convex polygon gains at most one corner per edge, so at most seven
  // remain.
  std::vector<SDL_Vertex> poly{a, b, c}, next;
  // Each plane: a point is kept when dist >= 0.
  auto clipPlane = [&](auto dist) {
    next.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const SDL_Vertex& p = poly[i];
      const SDL_Vertex& q = poly[(i + 1) % poly.size()];
      const float dp = dist(p.position), dq = dist(q.position);
      if (dp >= 0) next.push_back(p);
      // An edge that crosses the plane adds the crossing point. With p 10 pixels outside and q 30
      // inside, dp is -10 and dq is 30, so t is -10 / -40 = 0.25. The signs differ, so the divisor
      // cannot be zero.
      if ((dp >= 0) != (dq >= 0)) next.push_back(lerp(p, q, dp / (dp - dq)));
    }
    poly.swap(next);
  };
  clipPlane([](const SDL_FPoint& p) { return p.x; });
  if (poly.size() >= 3) clipPlane([w](const SDL_FPoint& p) { return w - p.x; });
  if (poly.size() >= 3) clipPlane([](const SDL_FPoint& p) { return p.y; });
  if (poly.size() >= 3) clipPlane([h](const SDL_FPoint& p) { return h - p.y; });
  if (poly.size() < 3) return;
  // Rounding in the interpolation must not step past the picture or target.
  for (SDL_Vertex& v : poly) {
    v.position.x = std::clamp(v.position.x, 0.0f, w);
    v.position.y = std::clamp(v.position.y, 0.0f, h);
    v.tex_coord.x = std::clamp(v.tex_coord.x, 0.0f, 1.0f);
    v.tex_coord.y = std::clamp(v.tex_coord.y, 0.0f, 1.0f);
  }
  const int base = static_cast<int>(outVerts.size());
  outVerts.insert(outVerts.end(), poly.begin(), poly.end());
  // The polygon is convex, so a fan from its first corner covers it: four corners give the
  // triangles 0-1-2 and 0-2-3.
  for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) {
    outIndices.insert(outIndices.end(), {base, base + i, base + i + 1});
  }
}

}  // namespace

void setStageClearColor(const Color4B& color) {
  g_stageClear = color;
}
Color4B stageClearColor() {
  return g_stageClear;
}

Rasterizer::Rasterizer(SDL_Renderer* renderer) : renderer_(renderer) {}

// The SDL renderer is not owned and must still exist here, because the textures made with it are
// destroyed now. Each engine texture is also told to drop its handle, since it may live on after
// this rasterizer.
Rasterizer::~Rasterizer() {
  for (Texture* t : textures_) {
    if (void* h = t->gpuHandle(this)) SDL_DestroyTexture(static_cast<SDL_Texture*>(h));
    t->dropGpuHandle(this);
  }
}

// Removing the texture from the set matters as much as freeing the handle: the destructor walks
// that set and would otherwise touch a dead object. The handle is null when the upload had failed.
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
  // Having an entry and having a handle are different things: an entry with a null handle records
  // a failed upload, so it is neither retried nor logged again on every frame.
  if (texture->hasGpuCopy(this)) {
    if (!handle) return nullptr;  // upload failed before; already logged
    if (version == texture->version()) return handle;
    if (SDL_UpdateTexture(static_cast<SDL_Texture*>(handle), nullptr, texture->pixels().data(), texture->width() * 4) ==
        0) {
      // The version is stored only after a successful update. After a failure the old picture is
      // still drawn and the next use tries again.
      texture->setGpuHandle(this, handle, texture->version());
    } else {
      logf("Rasterizer: cannot refresh texture \"%s\": %s", texture->key().c_str(), SDL_GetError());
    }
    return handle;
  }
  SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width(),
                                        texture->height());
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
  // Stored even when made is null, which is how the failure is remembered. The texture joins the
  // set in both cases so that the destructor clears its entry.
  texture->setGpuHandle(this, made, texture->version());
  textures_.insert(texture);
  return made;
}

bool Rasterizer::draw(const Renderer& list, int targetWidth, int targetHeight, const RasterOptions& options) {
  float scale = options.scale;
  // Zero or less means fit by height: a design height of 640 on a target 1280 pixels high gives a
  // scale of 2.
  if (scale <= 0) {
    const float designHeight = Director::instance().getDesignResolutionSize().height;
    scale = designHeight > 0 ? static_cast<float>(targetHeight) / designHeight : 1.0f;
  }
  const Color4B clear = options.useStageClearColor ? g_stageClear : options.clearColor;
  bool ok = true;
  // The &= form evaluates every step, so a failed one does not stop those after it; the result
  // only reports that something went wrong.
  ok &= SDL_RenderSetClipRect(renderer_, nullptr) == 0;
  ok &= SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE) == 0;
  ok &= SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a) == 0;
  ok &= SDL_RenderClear(renderer_) == 0;

  const std::vector<Vertex>& src = list.vertices();
  std::vector<SDL_Vertex> verts(src.size());
  const float h = static_cast<float>(targetHeight);
  for (std::size_t i = 0; i < src.size(); ++i) {
    const Vertex& v = src[i];
    // World y grows upwards and SDL's downwards: at scale 2 and height 100, y = 10 lands on row
    // 80.
    verts[i].position = {v.position.x * scale, h - v.position.y * scale};
    verts[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
    verts[i].tex_coord = {v.u, v.v};
  }
  const std::vector<uint32_t>& indices = list.indices();
  static_assert(sizeof(uint32_t) == sizeof(int), "SDL takes 32-bit indices as int");

  std::vector<SDL_Rect> clips;
  std::vector<SDL_Vertex> clippedVerts;
  std::vector<int> clippedIndices;
  for (const DrawCommand& cmd : list.commands()) {
    switch (cmd.kind) {
      case DrawCommand::Kind::PushClip: {
        // Each stacked rectangle is already cut to the target and to its parent, so a pop only has
        // to restore the one beneath. Empty results are pushed as well, which keeps pushes and
        // pops matched.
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
        // Nothing can show through an empty clip, so the texture upload and the triangle work are
        // skipped.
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
        // SDL_RenderGeometry takes the blend mode from the texture when there is one and from the
        // renderer otherwise, so both are set.
        if (tex) SDL_SetTextureBlendMode(tex, mode);
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        clippedVerts.clear();
        clippedIndices.clear();
        // Indices left over after the last full triple are ignored: seven indices draw two
        // triangles. A triple pointing past the vertex list is skipped alone, and the rest of the
        // command is still drawn.
        for (uint32_t k = 0; k + 2 < cmd.indexCount; k += 3) {
          const uint32_t* tri = indices.data() + cmd.firstIndex + k;
          if (tri[0] >= verts.size() || tri[1] >= verts.size() || tri[2] >= verts.size()) continue;
          splitTriangle(verts[tri[0]], verts[tri[1]], verts[tri[2]], static_cast<float>(targetWidth), h, clippedVerts,
                        clippedIndices, 0);
        }
        if (!clippedIndices.empty() &&
            SDL_RenderGeometry(renderer_, tex, clippedVerts.data(), static_cast<int>(clippedVerts.size()),
                               clippedIndices.data(), static_cast<int>(clippedIndices.size())) != 0) {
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
  t->surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (t->surface_) t->renderer_.reset(SDL_CreateSoftwareRenderer(t->surface_.get()));
  // Covers both failures, since the renderer also stays null when the surface could not be made.
  if (!t->renderer_) {
    logf("OffscreenTarget: cannot create a %d x %d software target: %s", width, height, SDL_GetError());
    return nullptr;
  }
  t->rasterizer_ = std::make_unique<Rasterizer>(t->renderer_.get());
  return t;
}

OffscreenTarget::~OffscreenTarget() {
  // GPU copies go before the renderer that made them, the renderer before
  // the surface it draws into.
  rasterizer_.reset();
  renderer_.reset();
  surface_.reset();
}

bool OffscreenTarget::render(const Renderer& list, const RasterOptions& options) {
  const bool ok = rasterizer_->draw(list, width_, height_, options);
  // The software renderer queues its work; the surface is complete only
  // after a flush.
  return SDL_RenderFlush(renderer_.get()) == 0 && ok;
}

void OffscreenTarget::readRgba(std::vector<uint8_t>& out) const {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  out.resize(row * static_cast<std::size_t>(height_));
  SDL_LockSurface(surface_.get());
  for (int y = 0; y < height_; ++y) {
    // Copied row by row because SDL may pad surface rows: pitch can exceed width * 4, while the
    // output has no gaps.
    std::memcpy(out.data() + row * static_cast<std::size_t>(y),
                static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch, row);
  }
  SDL_UnlockSurface(surface_.get());
}

Color4B OffscreenTarget::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine. With a pitch
  // of 400, pixel (3, 2) starts at byte 2 * 400 + 3 * 4 = 812.
  const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                     static_cast<std::ptrdiff_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool OffscreenTarget::savePng(const std::string& path) const {
  std::string why;
  if (!savePngFile(surface_.get(), path, &why)) {
    logf("OffscreenTarget: cannot write \"%s\": %s", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

bool rasterizeToRgba(const Renderer& list, int width, int height, std::vector<uint8_t>& out,
                     const RasterOptions& options) {
  std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(width, height);
  if (!target) return false;
  const bool ok = target->render(list, options);
  // The pixels are copied even when rendering reported an error, so out then holds whatever was
  // drawn. If no target could be made, out is left untouched.
  target->readRgba(out);
  return ok;
}

}  // namespace eng
