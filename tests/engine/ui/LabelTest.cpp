/*
 * Draws labels with a real TrueType font and inspects the texture, size, line count and log
 * messages that result. The fixture copies a system font into a scratch directory and adds that
 * directory to the search path, so the tests name fonts by relative path as a game would. Normal
 * rendering and wrapping come first, then the cases that must leave a label without a texture: a
 * missing or broken font file and unusable sizes. The shared log_ shows how often a failure was
 * reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "common/EngineFixture.h"
#include "common/ScratchDir.h"
#include "io/FileUtils.h"
#include "render/Texture.h"
#include "scene/Label.h"

namespace {

// Debian's DejaVu (fonts-dejavu-core, installed by the bootstrap script).
const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The log is cleared as the last step of SetUp, so the message counts in the tests cover only what
// the test itself causes.
class LabelTest : public testkit::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so a machine without the font
    // gives this one clear message.
    ASSERT_TRUE(std::filesystem::exists(kSystemFont)) << "fonts-dejavu-core is missing";
    // copy_file does not create missing parent directories, so Font has to exist first.
    std::filesystem::create_directories(dir_ / "Font");
    std::filesystem::copy_file(kSystemFont, dir_ / "Font/Test.ttf");
    eng::FileUtils::instance().addSearchPath(dir_.path());
    log_.clear();
  }
};

TEST_F(LabelTest, RendersTextThroughTheFontResolvedByName) {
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
  // Pixels are four bytes with alpha last, hence the start at 3 and the step of 4. The threshold
  // of 200 asks for solid ink, not just the faint edge of a smoothed glyph.
  for (std::size_t i = 3; i < px.size(); i += 4) inked = inked || px[i] > 200;
  EXPECT_TRUE(inked);
  EXPECT_EQ(l->getTexture()->pixelAt(0, 0).a, 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(LabelTest, TheTextureIsRebuiltOnlyWhenTheGlyphsChange) {
  struct Case {
    const char* what;
    std::function<void(eng::Label*)> change;
    bool rebuilds;
  };
  // Every label starts as "12" at size 40. Setting a value it already has, or one that only
  // affects how the finished picture is drawn, must keep the texture; changes to the glyphs or
  // their layout must replace it.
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
  // A fresh label per case keeps one change from affecting the next comparison.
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
