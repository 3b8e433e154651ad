#pragma once
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"
#include "scene/Node.h"

// The font engine's font (declared here so no SDL header is needed).
struct _TTF_Font;

namespace eng {

class Texture;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A line or block of TrueType text.
//
// The font is a TrueType file resolved through FileUtils; fonts are opened
// once per file and size and shared by every label. A single line of
// printable ASCII (counters, prices, most captions) is drawn as one quad per
// glyph out of the glyph atlas of its font and size, one texture shared by
// every such label, where each glyph is drawn once: a score counting up
// draws no new pixels. Other text (several lines, other scripts, kerned
// pairs) is drawn into a texture of its own. Either way the glyphs are
// white, tinted at draw time by the text colour times the node colour, and
// the layout is redone only when something that changes the glyphs
// changes: text, font, size, dimensions, alignment or wrapping. Colour and
// opacity changes never redo it.
//
// Without dimensions the content size is the text's size (every line, '\n'
// splits lines). With a width the text wraps at spaces to fit it (a word
// longer than the width gets a line of its own) and lines are aligned
// within it; with a height the block is aligned vertically within it, and
// the content size is the dimensions. A font that cannot be opened, or text
// that cannot be drawn, leaves the label without a texture (it draws
// nothing; getString still answers) and logs one line.
class Label : public Node {
 public:
  static Label* create();
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = {}, TextHAlignment hAlign = TextHAlignment::LEFT,
                              TextVAlignment vAlign = TextVAlignment::TOP);
  bool init() override;

  void setString(const std::string& text);
  [[nodiscard]] const std::string& getString() const { return text_; }
  void setTTFFont(const std::string& fontFile);
  [[nodiscard]] const std::string& getFontFile() const { return fontFile_; }
  void setFontSize(float size);
  [[nodiscard]] float getFontSize() const { return fontSize_; }
  void setTextColor(const Color4B& color) { textColor_ = color; }
  [[nodiscard]] const Color4B& getTextColor() const { return textColor_; }
  void setHorizontalAlignment(TextHAlignment a);
  void setVerticalAlignment(TextVAlignment a);
  void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
  void setAlignment(TextHAlignment h, TextVAlignment v);
  [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  [[nodiscard]] TextVAlignment getVerticalAlignment() const { return vAlign_; }
  // 0 for either side means "as the text needs".
  void setDimensions(float width, float height);
  [[nodiscard]] const Size& getDimensions() const { return dimensions_; }
  // Wrapping at the width (on by default; only with a width).
  void enableWrap(bool on);
  [[nodiscard]] bool isWrapEnabled() const { return wrap_; }
  // The lines as laid out (after wrapping).
  [[nodiscard]] std::size_t getStringNumLines() const { return lines_; }

  // The texture of the text now (null: nothing to draw): the text's own, or
  // the glyph atlas it is assembled from.
  [[nodiscard]] const Texture* getTexture() const { return texture_.get(); }
  // Whether the text is assembled from the glyph atlas.
  [[nodiscard]] bool drawsFromGlyphAtlas() const { return !quads_.empty(); }

  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "Label"; }
  void dumpFields(nlohmann::json& out) const override;

  // Closes every cached font and drops the glyph atlases (tests; fonts
  // reopen on demand).
  static void purgeFontCache();
  // Off: every text gets a texture of its own (tests comparing the two).
  static void setGlyphAtlasEnabled(bool on);

 protected:
  friend CreateAccess;
  Label() = default;
  ~Label() override;

 private:
  struct GlyphQuad {
    Rect local;  // node space
    Rect uv;     // in the atlas
  };
  void rebuild();
  bool buildFromAtlas(::_TTF_Font* font, const std::string& line, int lineWidth, int top, int boxW, int boxH);

  std::string text_;
  std::string fontFile_;
  float fontSize_ = 24;
  Color4B textColor_{255, 255, 255, 255};
  TextHAlignment hAlign_ = TextHAlignment::LEFT;
  TextVAlignment vAlign_ = TextVAlignment::TOP;
  Size dimensions_;
  bool wrap_ = true;
  std::size_t lines_ = 0;
  RefPtr<Texture> texture_;
  std::vector<GlyphQuad> quads_;
  // What the texture was built from, so an unchanged setter does nothing.
  bool built_ = false;
};

}  // namespace eng
