#include "scene/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "base/Create.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Renderer.h"
#include "render/SdlHandles.h"
#include "render/Texture.h"

namespace eng {

namespace {

// The glyphs of one font at one size, drawn once each into one texture that
// every label of that font and size draws its quads from. A glyph is drawn
// alone exactly as the font engine draws it inside a line, so a line whose
// glyphs sit side by side at their advances (no kerning, nothing reaching
// past its cell) looks the same assembled from the atlas as drawn whole.
// The texture is replaced, never changed, when glyphs are added: a label
// keeps the texture it was built against, whose glyphs keep their places.
class GlyphAtlas {
 public:
  struct Glyph {
    int x = 0, y = 0;  // top-left in the atlas, in pixels
    int w = 0, h = 0;  // the glyph's cell: its advance by the font's height
    bool ink = false;  // any pixel not clear (a space has none)
  };

  explicit GlyphAtlas(TTF_Font* font, std::string key) : font_(font), key_(std::move(key)) {}

  // The glyphs of `line` (printable ASCII), added when missing, or false
  // when the line must be drawn whole: a kerned pair, a glyph reaching out
  // of its cell, a glyph that cannot be drawn, or a full atlas.
  bool glyphsFor(const std::string& line, std::vector<const Glyph*>* out) {
    out->clear();
    int pen = 0;
    for (const char c : line) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b >= 0x7f) return false;
      const Glyph* g = glyph(b);
      if (!g) return false;
      out->push_back(g);
      pen += g->w;
    }
    // The font engine places what the line's width says; a line laid out
    // otherwise (kerning, shaping) is not ours to assemble.
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_, line.c_str(), &w, &h) != 0 || w != pen) return false;
    return true;
  }

  // The texture holding every glyph handed out so far (null before any).
  [[nodiscard]] const RefPtr<Texture>& texture() {
    if (dirty_) {
      texture_ = Texture::createWithRgba(width_, height_, pixels_, key_);
      dirty_ = false;
    }
    return texture_;
  }

 private:
  static constexpr int kPad = 2;  // clear texels around each glyph: no filtering bleeds across
  static constexpr int kFirstSide = 256;
  static constexpr int kMaxSide = 2048;

  const Glyph* glyph(unsigned char c) {
    if (glyphs_[c].w > 0) return &glyphs_[c];
    if (failed_[c]) return nullptr;
    failed_[c] = true;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return nullptr;
    if (minx < 0 || maxx > advance || advance <= 0) return nullptr;
    const char one[2] = {static_cast<char>(c), 0};
    const SDL_Color white{255, 255, 255, 255};
    SurfaceHandle drawn(TTF_RenderUTF8_Blended(font_, one, white));
    if (!drawn) return nullptr;
    const SurfaceHandle conv(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0));
    drawn.reset();
    if (!conv || conv->w != advance) return nullptr;
    Glyph g;
    g.w = conv->w;
    g.h = conv->h;
    if (!place(g.w, g.h, &g.x, &g.y)) return nullptr;
    SDL_LockSurface(conv.get());
    const auto* src = static_cast<const uint8_t*>(conv->pixels);
    for (int row = 0; row < g.h; ++row) {
      for (int col = 0; col < g.w; ++col) {
        const uint8_t a = src[static_cast<std::size_t>(row) * conv->pitch + static_cast<std::size_t>(col) * 4 + 3];
        pixels_[(static_cast<std::size_t>(g.y + row) * width_ + g.x + col) * 4 + 3] = a;
        g.ink = g.ink || a != 0;
      }
    }
    SDL_UnlockSurface(conv.get());
    failed_[c] = false;
    glyphs_[c] = g;
    dirty_ = true;
    return &glyphs_[c];
  }

  // A free place for a w x h cell on the shelves, growing the atlas.
  bool place(int w, int h, int* x, int* y) {
    const int cw = w + 2 * kPad, ch = h + 2 * kPad;
    if (cw > kMaxSide || ch > kMaxSide) return false;
    if (width_ == 0) grow(kFirstSide, kFirstSide);
    while (true) {
      if (shelfX_ + cw > width_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
      }
      if (shelfX_ + cw <= width_ && shelfY_ + ch <= height_) break;
      if (width_ >= kMaxSide && height_ >= kMaxSide) return false;
      // Taller first: the shelves already laid keep their places and width.
      if (height_ < kMaxSide && (height_ <= width_ || width_ >= kMaxSide)) {
        grow(width_, std::min(kMaxSide, height_ * 2));
      } else {
        // Wider: start a fresh shelf below the ones there, at full width.
        grow(std::min(kMaxSide, width_ * 2), height_);
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
      }
    }
    *x = shelfX_ + kPad;
    *y = shelfY_ + kPad;
    shelfX_ += cw;
    shelfH_ = std::max(shelfH_, ch);
    return true;
  }

  void grow(int w, int h) {
    std::vector<uint8_t> bigger(static_cast<std::size_t>(w) * h * 4, 255);
    for (std::size_t i = 3; i < bigger.size(); i += 4) bigger[i] = 0;
    for (int row = 0; row < height_; ++row)
      std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(row) * width_ * 4, width_ * 4,
                  bigger.begin() + static_cast<std::ptrdiff_t>(row) * w * 4);
    pixels_ = std::move(bigger);
    width_ = w;
    height_ = h;
  }

  TTF_Font* font_;
  std::string key_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  Glyph glyphs_[128];
  bool failed_[128] = {};
  bool dirty_ = false;
  RefPtr<Texture> texture_;
};

bool g_atlasEnabled = true;

// Open fonts by full path and point size, shared by every label.
class FontCache {
 public:
  static FontCache& instance() {
    static FontCache cache;
    return cache;
  }

  // Null (logged once per file and size) when the font cannot be opened.
  TTF_Font* get(const std::string& file, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
      logOnce("ttf", "Label: TrueType engine failed to start: " + std::string(TTF_GetError()));
      return nullptr;
    }
    const std::string full = FileUtils::instance().fullPathForFilename(file);
    if (full.empty()) {
      logOnce(file, "Label: font \"" + file + "\" not found");
      return nullptr;
    }
    const std::string key = full + "#" + std::to_string(size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(full.c_str(), size);
    // A failure is not cached, only its log line is held back, so the next call tries the file
    // again.
    if (!font) {
      logOnce(key, "Label: font \"" + file + "\" cannot be opened: " + std::string(TTF_GetError()));
      return nullptr;
    }
    fonts_[key] = font;
    return font;
  }

  // The glyph atlas of an open font (by the key of get()).
  GlyphAtlas& atlasFor(TTF_Font* font) {
    auto& slot = atlases_[font];
    if (!slot) slot = std::make_unique<GlyphAtlas>(font, "glyphs:" + std::to_string(atlases_.size()));
    return *slot;
  }

  void purge() {
    atlases_.clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    logged_.clear();
  }

 private:
  void logOnce(const std::string& key, const std::string& line) {
    if (logged_.insert(key).second) logLine(line);
  }
  std::map<std::string, TTF_Font*> fonts_;
  std::map<TTF_Font*, std::unique_ptr<GlyphAtlas>> atlases_;
  std::set<std::string> logged_;
};

// Gives 0 for empty text and when measuring fails; layoutLines then takes the text as fitting.
int textWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Splits at '\n' and, with a positive width, wraps at spaces.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (maxWidth <= 0 || textWidth(font, para) <= maxWidth) {
      lines.push_back(para);
    } else {
      std::string current;
      std::size_t i = 0;
      // For "a b c" with 10 pixels per character and a width of 30: "a b" fits exactly, "a b c"
      // does not, so "a b" is pushed and "c" starts the next line.
      while (i < para.size()) {
        const std::size_t sp = para.find(' ', i);
        const std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        i = sp == std::string::npos ? para.size() : sp + 1;
        if (word.empty()) continue;
        const std::string candidate = current.empty() ? word : current + " " + word;
        // An empty line takes any word, so a word wider than the limit gets a line to itself
        // instead of ending up behind an empty one.
        if (current.empty() || textWidth(font, candidate) <= maxWidth) {
          current = candidate;
        } else {
          lines.push_back(current);
          current = word;
        }
      }
      lines.push_back(current);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Textures of this many pixels or more are refused (a hostile string).
constexpr long long kMaxPixels = 4096LL * 4096LL;

}  // namespace

Label* Label::create() {
  return eng::create<Label>();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  Label* l = create();
  if (!l) return nullptr;
  // The fields are set directly so that the text is laid out once, not once per setter. The label
  // is returned even if its font cannot be opened.
  l->text_ = text;
  l->fontFile_ = fontFile;
  l->fontSize_ = fontSize;
  l->dimensions_ = dimensions;
  l->hAlign_ = hAlign;
  l->vAlign_ = vAlign;
  l->rebuild();
  return l;
}

bool Label::init() {
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

Label::~Label() = default;

void Label::purgeFontCache() {
  FontCache::instance().purge();
}

void Label::setString(const std::string& text) {
  // Before the first build even an unchanged value goes through, so setting a default on a new
  // label still builds it.
  if (built_ && text == text_) return;
  text_ = text;
  rebuild();
}

void Label::setTTFFont(const std::string& fontFile) {
  if (built_ && fontFile == fontFile_) return;
  fontFile_ = fontFile;
  rebuild();
}

void Label::setFontSize(float size) {
  if (built_ && size == fontSize_) return;
  fontSize_ = size;
  rebuild();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
  if (built_ && a == hAlign_) return;
  hAlign_ = a;
  rebuild();
}

void Label::setVerticalAlignment(TextVAlignment a) {
  if (built_ && a == vAlign_) return;
  vAlign_ = a;
  rebuild();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (built_ && h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  rebuild();
}

void Label::setDimensions(float width, float height) {
  // Negative sides become 0, which means as large as the text needs, and so does NaN, because max
  // returns its first argument when the comparison is false.
  const Size d{std::max(0.0f, width), std::max(0.0f, height)};
  if (built_ && d == dimensions_) return;
  dimensions_ = d;
  rebuild();
}

void Label::enableWrap(bool on) {
  if (built_ && on == wrap_) return;
  wrap_ = on;
  rebuild();
}

bool Label::buildFromAtlas(TTF_Font* font, const std::string& line, int lineWidth, int top, int boxW, int boxH) {
  GlyphAtlas& atlas = FontCache::instance().atlasFor(font);
  std::vector<const GlyphAtlas::Glyph*> glyphs;
  if (!atlas.glyphsFor(line, &glyphs)) return false;
  const RefPtr<Texture>& texture = atlas.texture();
  if (!texture) return false;
  const auto aw = static_cast<float>(texture->width()), ah = static_cast<float>(texture->height());
  int x = 0;
  if (hAlign_ == TextHAlignment::CENTER) x = (boxW - lineWidth) / 2;
  if (hAlign_ == TextHAlignment::RIGHT) x = boxW - lineWidth;
  quads_.clear();
  for (const GlyphAtlas::Glyph* g : glyphs) {
    // The cell in box pixels (y down), cut to the box as the whole-line
    // drawing is.
    const int x0 = std::max(x, 0), y0 = std::max(top, 0);
    const int x1 = std::min(x + g->w, boxW), y1 = std::min(top + g->h, boxH);
    if (g->ink && x1 > x0 && y1 > y0) {
      const float w = static_cast<float>(x1 - x0), h = static_cast<float>(y1 - y0);
      quads_.push_back(
          {Rect(static_cast<float>(x0), static_cast<float>(boxH - y1), w, h),
           Rect(static_cast<float>(g->x + x0 - x) / aw, static_cast<float>(g->y + y0 - top) / ah, w / aw, h / ah)});
    }
    x += g->w;
  }
  texture_ = texture;
  return true;
}

void Label::setGlyphAtlasEnabled(bool on) {
  g_atlasEnabled = on;
}

void Label::rebuild() {
  built_ = true;
  texture_.reset();
  quads_.clear();
  lines_ = 0;
  const Size dims{std::ceil(dimensions_.width), std::ceil(dimensions_.height)};
  setContentSize(dims);
  if (fontFile_.empty() || !(fontSize_ >= 1) || !std::isfinite(fontSize_)) return;
  TTF_Font* font = FontCache::instance().get(fontFile_, static_cast<int>(std::lround(std::min(fontSize_, 2000.0f))));
  if (!font) return;

  const int maxWidth = wrap_ ? static_cast<int>(dims.width) : 0;
  const std::vector<std::string> lines = layoutLines(font, text_, maxWidth);
  lines_ = text_.empty() ? 0 : lines.size();
  if (text_.empty()) return;
  const int skip = std::max(1, TTF_FontLineSkip(font));
  int textW = 0;
  std::vector<int> widths;
  for (const auto& line : lines) {
    widths.push_back(textWidth(font, line));
    textW = std::max(textW, widths.back());
  }
  const int textH = skip * static_cast<int>(lines.size());
  const int boxW = dims.width > 0 ? static_cast<int>(dims.width) : textW;
  const int boxH = dims.height > 0 ? static_cast<int>(dims.height) : textH;
  setContentSize({static_cast<float>(boxW), static_cast<float>(boxH)});
  if (boxW <= 0 || boxH <= 0) return;
  if (static_cast<long long>(boxW) * boxH >= kMaxPixels) {
    logf("Label: text of %dx%d pixels is too large to draw", boxW, boxH);
    return;
  }

  int top = 0;
  if (vAlign_ == TextVAlignment::CENTER) top = (boxH - textH) / 2;
  if (vAlign_ == TextVAlignment::BOTTOM) top = boxH - textH;
  // A single line (the counters, the prices) is assembled from the font's
  // glyph atlas: text that changes every frame draws nothing new.
  if (g_atlasEnabled && lines.size() == 1 && buildFromAtlas(font, lines[0], widths[0], top, boxW, boxH)) return;

  // White glyphs on transparent white, so filtering never darkens edges.
  std::vector<uint8_t> rgba(static_cast<std::size_t>(boxW) * boxH * 4, 255);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t li = 0; li < lines.size(); ++li) {
    if (lines[li].empty()) continue;
    SurfaceHandle glyphs(TTF_RenderUTF8_Blended(font, lines[li].c_str(), white));
    if (!glyphs) {
      logf("Label: cannot draw text: %s", TTF_GetError());
      return;
    }
    const SurfaceHandle conv(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_RGBA32, 0));
    glyphs.reset();
    if (!conv) {
      logf("Label: cannot convert text pixels: %s", SDL_GetError());
      return;
    }
    int x = 0;
    if (hAlign_ == TextHAlignment::CENTER) x = (boxW - widths[li]) / 2;
    if (hAlign_ == TextHAlignment::RIGHT) x = boxW - widths[li];
    const int y = top + skip * static_cast<int>(li);
    SDL_LockSurface(conv.get());
    const auto* src = static_cast<const uint8_t*>(conv->pixels);
    for (int row = 0; row < conv->h; ++row) {
      const int ty = y + row;
      if (ty < 0 || ty >= boxH) continue;
      for (int col = 0; col < conv->w; ++col) {
        const int tx = x + col;
        if (tx < 0 || tx >= boxW) continue;
        const uint8_t* s = src + static_cast<std::size_t>(row) * conv->pitch + static_cast<std::size_t>(col) * 4;
        uint8_t* d = &rgba[(static_cast<std::size_t>(ty) * boxW + tx) * 4];
        d[3] = std::max(d[3], s[3]);
      }
    }
    SDL_UnlockSurface(conv.get());
  }
  texture_ = Texture::createWithRgba(boxW, boxH, std::move(rgba), "label:" + fontFile_);
}

void Label::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
  if (!texture_) return;
  const Color4B c{static_cast<uint8_t>(textColor_.r * state.color.r / 255),
                  static_cast<uint8_t>(textColor_.g * state.color.g / 255),
                  static_cast<uint8_t>(textColor_.b * state.color.b / 255),
                  static_cast<uint8_t>(std::lround(textColor_.a * state.opacity / 255.0f))};
  if (!quads_.empty()) {
    for (const GlyphQuad& q : quads_) renderer.addQuad(texture_.get(), transform, q.local, q.uv, c);
    return;
  }
  renderer.addQuad(texture_.get(), transform, Rect(0, 0, contentSize_.width, contentSize_.height), Rect(0, 0, 1, 1), c);
}

void Label::dumpFields(nlohmann::json& out) const {
  out["text"] = text_;
}

}  // namespace eng
