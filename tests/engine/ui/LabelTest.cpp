#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "common/EngineFixture.h"
#include "common/ScratchDir.h"
#include "io/FileUtils.h"
#include "render/Rasterizer.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Label.h"

namespace {

// Debian's DejaVu (fonts-dejavu-core, installed by the bootstrap script).
const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class LabelTest : public testkit::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(std::filesystem::exists(kSystemFont)) << "fonts-dejavu-core is missing";
    std::filesystem::create_directories(dir_ / "Font");
    std::filesystem::copy_file(kSystemFont, dir_ / "Font/Test.ttf");
    eng::FileUtils::instance().addSearchPath(dir_.path());
    log_.clear();
  }
  void TearDown() override {
    eng::Label::setGlyphAtlasEnabled(true);
    EngineFixture::TearDown();
  }
};

// A texture of its own for every text: what the atlas must look like.
class WholeTextLabelTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    eng::Label::setGlyphAtlasEnabled(false);
  }
};

// The label's pixels at one target pixel per unit, on a clear target.
std::vector<uint8_t> pixelsOf(eng::Label* l) {
  eng::Renderer list;
  l->draw(list, eng::Affine{}, eng::DrawState{});
  const eng::Size s = l->getContentSize();
  eng::RasterOptions options;
  options.scale = 1;
  options.useStageClearColor = false;
  options.clearColor = {0, 0, 0, 0};
  std::vector<uint8_t> out;
  EXPECT_TRUE(eng::rasterizeToRgba(list, static_cast<int>(s.width), static_cast<int>(s.height), out, options));
  return out;
}

TEST_F(WholeTextLabelTest, RendersTextThroughTheFontResolvedByName) {
  eng::Label* l = eng::Label::createWithTTF("Score 120", "Font/Test.ttf", 60);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(l->getTexture(), nullptr);
  EXPECT_EQ(l->getString(), "Score 120");
  EXPECT_STREQ(l->typeName(), "Label");
  const eng::Size s = l->getContentSize();
  EXPECT_GT(s.width, 150);
  EXPECT_GT(s.height, 50);
  EXPECT_EQ(l->getTexture()->width(), static_cast<int>(s.width));
  // Some glyph pixels are opaque, the corners are clear.
  const auto& px = l->getTexture()->pixels();
  bool inked = false;
  for (std::size_t i = 3; i < px.size(); i += 4) inked = inked || px[i] > 200;
  EXPECT_TRUE(inked);
  EXPECT_EQ(l->getTexture()->pixelAt(0, 0).a, 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(WholeTextLabelTest, TheTextureIsRebuiltOnlyWhenTheGlyphsChange) {
  struct Case {
    const char* what;
    std::function<void(eng::Label*)> change;
    bool rebuilds;
  };
  const Case cases[] = {
      {"same text", [](eng::Label* l) { l->setString("12"); }, false},
      {"same font", [](eng::Label* l) { l->setTTFFont("Font/Test.ttf"); }, false},
      {"same size", [](eng::Label* l) { l->setFontSize(40); }, false},
      {"text colour",
       [](eng::Label* l) {
         l->setTextColor({255, 0, 0, 255});
       },
       false},
      {"node colour and opacity",
       [](eng::Label* l) {
         l->setColor({1, 2, 3});
         l->setOpacity(10);
       },
       false},
      {"position and scale",
       [](eng::Label* l) {
         l->setPosition(5, 5);
         l->setScale(3);
       },
       false},
      {"new text", [](eng::Label* l) { l->setString("13"); }, true},
      {"new size", [](eng::Label* l) { l->setFontSize(41); }, true},
      {"alignment", [](eng::Label* l) { l->setHorizontalAlignment(eng::TextHAlignment::RIGHT); }, true},
      {"dimensions", [](eng::Label* l) { l->setDimensions(300, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Label* l = eng::Label::createWithTTF("12", "Font/Test.ttf", 40);
    // Holding the old texture keeps its address from being reused.
    eng::RefPtr<eng::Texture> before(const_cast<eng::Texture*>(l->getTexture()));
    ASSERT_TRUE(before);
    c.change(l);
    EXPECT_EQ(l->getTexture() != before.get(), c.rebuilds);
  }
}

// A line assembled from the glyph atlas shows what the line drawn whole
// shows, wherever it sits in its box; what the atlas cannot assemble
// (several lines, other scripts) is drawn whole.
TEST_F(LabelTest, AtlasTextLooksLikeTheWholeLine) {
  struct Case {
    const char* text;
    eng::Size box;
    eng::TextHAlignment h;
    eng::TextVAlignment v;
    bool fromAtlas;
  };
  using H = eng::TextHAlignment;
  using V = eng::TextVAlignment;
  const Case cases[] = {
      {"0123456789", {}, H::LEFT, V::TOP, true},
      {"Score 120", {}, H::LEFT, V::TOP, true},
      {"258", {300, 120}, H::CENTER, V::CENTER, true},
      {"1,234", {260, 90}, H::RIGHT, V::BOTTOM, true},
      // Wider than its box: cut at both sides as the whole line is.
      {"99999999", {120, 40}, H::CENTER, V::CENTER, true},
      {"two\nlines", {}, H::LEFT, V::TOP, false},
      {"caf\xc3\xa9", {}, H::LEFT, V::TOP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    eng::Label::setGlyphAtlasEnabled(false);
    eng::Label* whole = eng::Label::createWithTTF(c.text, "Font/Test.ttf", 48, c.box, c.h, c.v);
    eng::Label::setGlyphAtlasEnabled(true);
    eng::Label* atlas = eng::Label::createWithTTF(c.text, "Font/Test.ttf", 48, c.box, c.h, c.v);
    ASSERT_FALSE(whole->drawsFromGlyphAtlas());
    EXPECT_EQ(atlas->drawsFromGlyphAtlas(), c.fromAtlas);
    EXPECT_EQ(atlas->getContentSize(), whole->getContentSize());
    const std::vector<uint8_t> a = pixelsOf(atlas), w = pixelsOf(whole);
    ASSERT_EQ(a.size(), w.size());
    ASSERT_FALSE(a.empty());
    // The software rasteriser samples a part of a texture up to a texel
    // off where it samples a whole one exactly, and the seams between two
    // quads may take a pixel from both, so each pixel but a handful must lie
    // within what the whole line shows around it: a glyph missing, another
    // glyph or one placed further off puts hundreds outside.
    const int width = static_cast<int>(whole->getContentSize().width);
    const int height = static_cast<int>(whole->getContentSize().height);
    std::size_t inked = 0, outside = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        int lo = 255, hi = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
            const int v = w[(static_cast<std::size_t>(ny) * width + nx) * 4 + 3];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        }
        const int v = a[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
        inked += w[(static_cast<std::size_t>(y) * width + x) * 4 + 3] != 0;
        outside += v < lo || v > hi;
      }
    }
    EXPECT_GT(inked, 0u);
    EXPECT_LE(outside * 100, inked) << outside << " of " << inked << " inked pixels";
  }
}

// A new number draws no glyph the atlas has: the counters' texts share one
// texture, untouched while the digits are all there.
TEST_F(LabelTest, ANewNumberDrawsOnlyTheGlyphsNotSeenBefore) {
  eng::Label* digits = eng::Label::createWithTTF("0123456789", "Font/Test.ttf", 40);
  eng::Label* score = eng::Label::createWithTTF("0", "Font/Test.ttf", 40);
  ASSERT_TRUE(score->drawsFromGlyphAtlas());
  const eng::Texture* atlas = digits->getTexture();
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(score->getTexture(), atlas);
  for (int n = 1; n < 2000; n += 37) {
    score->setString(std::to_string(n));
    ASSERT_EQ(score->getTexture(), atlas) << n;
  }
  // A letter not seen before is added; the digits keep their places, so
  // labels built before keep drawing from the texture they hold.
  score->setString("x1");
  EXPECT_NE(score->getTexture(), atlas);
  EXPECT_EQ(digits->getTexture(), atlas);
  eng::Label* again = eng::Label::createWithTTF("42", "Font/Test.ttf", 40);
  EXPECT_EQ(again->getTexture(), score->getTexture());
  // Another size is another atlas.
  EXPECT_NE(eng::Label::createWithTTF("42", "Font/Test.ttf", 41)->getTexture(), score->getTexture());
}

TEST_F(LabelTest, WrapsAtTheWidthAndAlignsInsideTheDimensions) {
  // The one-word label gives the height of a single line, the unit for the wrapped label's height
  // below.
  eng::Label* one = eng::Label::createWithTTF("word", "Font/Test.ttf", 40);
  // A height of 0 leaves the height open: the width stays at 300 and the height becomes the line
  // count times one line.
  eng::Label* l =
      eng::Label::createWithTTF("word word word word word", "Font/Test.ttf", 40, {300, 0}, eng::TextHAlignment::CENTER);
  EXPECT_GT(l->getStringNumLines(), 1u);
  EXPECT_FLOAT_EQ(l->getContentSize().width, 300);
  EXPECT_FLOAT_EQ(l->getContentSize().height, one->getContentSize().height * l->getStringNumLines());
  // Explicit line breaks, and a fixed box.
  eng::Label* box = eng::Label::createWithTTF("a\nb\nc", "Font/Test.ttf", 40, {200, 400});
  EXPECT_EQ(box->getStringNumLines(), 3u);
  EXPECT_EQ(box->getContentSize(), eng::Size(200, 400));
  // Without wrapping, one line however long.
  l->enableWrap(false);
  EXPECT_EQ(l->getStringNumLines(), 1u);
}

TEST_F(LabelTest, AMissingFontLogsOnceAndDrawsNothing) {
  // Two labels ask for the same missing font, yet only one message is expected. Creation still
  // succeeds and the string is kept; only the texture is null.
  eng::Label* a = eng::Label::createWithTTF("hello", "Font/Missing.ttf", 40);
  eng::Label* b = eng::Label::createWithTTF("again", "Font/Missing.ttf", 40);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getTexture(), nullptr);
  EXPECT_EQ(b->getString(), "again");
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("Font/Missing.ttf"), std::string::npos);
  // A file that is not a font.
  dir_.put("Font/Broken.ttf", "not a font at all");
  EXPECT_EQ(eng::Label::createWithTTF("x", "Font/Broken.ttf", 40)->getTexture(), nullptr);
  // The broken file is a different font name, so it adds a message of its own to the one already
  // there.
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(LabelTest, HostileTextGivesNoCrash) {
  // Whatever happens to the picture, getString must return the bytes exactly as given, even when
  // they are not valid UTF-8.
  const std::string cases[] = {
      std::string("\xff\xfe\x80 bad utf-8"),
      std::string(20000, 'W'),  // wider than any texture allowed
      std::string("\n\n\n"),
      std::string(""),
  };
  for (const std::string& text : cases) {
    eng::Label* l = eng::Label::createWithTTF(text, "Font/Test.ttf", 40);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getString(), text);
  }
  // Non-finite and absurd sizes are refused quietly.
  EXPECT_EQ(eng::Label::createWithTTF("x", "Font/Test.ttf", std::nanf(""))->getTexture(), nullptr);
  EXPECT_EQ(eng::Label::createWithTTF("x", "Font/Test.ttf", -5)->getTexture(), nullptr);
}

}  // namespace
