/*
 * Turns text into one texture per label and draws it as a tinted quad. Setters store a value and
 * call rebuild, which takes a font from the shared FontCache, splits the text with layoutLines,
 * measures each line and copies the glyph coverage into a pixel buffer that becomes the texture.
 * When the font cannot be had or drawing fails, texture_ stays null and draw adds nothing. built_
 * lets a setter skip the rebuild when its value has not changed.
 */
#include "scene/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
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

  // Also forgets which errors were logged, so they are reported afresh. Labels keep textures and
  // not font pointers, so those already built still draw.
  void purge() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    logged_.clear();
  }

 private:
  void logOnce(const std::string& key, const std::string& line) {
    if (logged_.insert(key).second) logLine(line);
  }
  std::map<std::string, TTF_Font*> fonts_;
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

void Label::rebuild() {
  // Set even when the build then fails, so giving the same value again does not retry; a changed
  // value does.
  built_ = true;
  texture_.reset();
  lines_ = 0;
  const Size dims{std::ceil(dimensions_.width), std::ceil(dimensions_.height)};
  setContentSize(dims);
  // Written as a negated >= so that NaN is refused along with sizes below 1.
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

  // White glyphs on transparent white, so filtering never darkens edges.
  std::vector<uint8_t> rgba(static_cast<std::size_t>(boxW) * boxH * 4, 255);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
  int top = 0;
  // When the block is taller than the box, top goes negative: a box of 40 with 60 of text gives
  // -10, and the loops below cut off both ends.
  if (vAlign_ == TextVAlignment::CENTER) top = (boxH - textH) / 2;
  if (vAlign_ == TextVAlignment::BOTTOM) top = boxH - textH;
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t li = 0; li < lines.size(); ++li) {
    // Skipped because SDL_ttf fails on empty text, and that failure would end the build. The line
    // still takes its height, since y comes from li.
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
        // Only coverage is copied. The maximum keeps glyph pixels of the line above where the
        // surfaces of two lines overlap.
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
  // The quad covers the current content size, so a setContentSize from outside stretches the text
  // until the next rebuild.
  renderer.addQuad(texture_.get(), transform, Rect(0, 0, contentSize_.width, contentSize_.height), Rect(0, 0, 1, 1), c);
}

void Label::dumpFields(nlohmann::json& out) const {
  out["text"] = text_;
}

}  // namespace eng
