/*
 * Checks drawing nodes into an off-screen picture, showing that picture through a sprite and
 * saving it as a PNG. Nodes are placed with y pointing up while pixels are read from the top-left,
 * so the tests use lopsided layouts that would expose a flipped result. A pass is run either by
 * draw or by beginWithClear, visit and end, and its pixels are read back afterwards. Saved files
 * go to a scratch folder that stands in for the writable path during each test.
 */
#include "../render/RenderFixture.h"
#include "render/Texture.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

namespace eng::test {
namespace {

class RenderTextureTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // The writable path belongs to a shared FileUtils instance, so the old value is kept and put
    // back in TearDown. Otherwise later tests would write to a folder that disappears with this
    // fixture.
    previousWritable_ = FileUtils::instance().writablePath();
    FileUtils::instance().setWritablePath(writable_.path());
  }
  void TearDown() override {
    FileUtils::instance().setWritablePath(previousWritable_);
    RenderFixture::TearDown();
  }
  // A sprite of a solid w x h picture, lower-left corner at (x, y).
  Sprite* solid(const std::string& name, int w, int h, Color4B c, float x, float y) {
    writeSolidPng(name, w, h, c);
    Sprite* s = Sprite::create(name);
    EXPECT_NE(s, nullptr);
    s->setAnchorPoint({0, 0});
    s->setPosition(x, y);
    return s;
  }
  testing_support::ScratchDir writable_;
  std::string previousWritable_;
};

TEST_F(RenderTextureTest, DrawnNodesGiveTheirPixels) {
  RenderTexture* rt = RenderTexture::create(64, 32);
  ASSERT_NE(rt, nullptr);
  Node* group = Node::create();
  group->addChild(solid("red.png", 16, 16, {255, 0, 0, 255}, 8, 8));
  Sprite* half = solid("blue.png", 16, 16, {0, 0, 255, 255}, 40, 8);
  half->setOpacity(128);
  group->addChild(half);
  ASSERT_TRUE(rt->draw(group));
  struct Probe {
    const char* what;
    int x, y;  // pixels from the top-left
    Color4B want;
  };
  // Rows are the height minus y: the squares span y 8 to 24 of 32, which is also rows 8 to 24. The
  // blue probe expects 255 with alpha 128, so colours must come back with alpha not multiplied in.
  const Probe probes[] = {
      {"inside the red square (y up: rows 8..24 from the top)", 16, 16, {255, 0, 0, 255}},
      {"left of it", 4, 16, {0, 0, 0, 0}},
      {"above it", 16, 4, {0, 0, 0, 0}},
      {"half-transparent blue keeps its colour", 48, 16, {0, 0, 255, 128}},
      {"the far corner", 63, 31, {0, 0, 0, 0}},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_TRUE(colorNear(rt->pixelAt(p.x, p.y), p.want));
  }

  // A second pass starts from a cleared picture, here charcoal.
  rt->beginWithClear({54, 54, 54, 255});
  // This square covers y 0 to 4, so it lands in rows 28 to 31, where the probe at row 30 finds it.
  // The probe at (16, 16) was red after the first pass and must now show the clear colour.
  rt->visit(solid("green.png", 4, 4, {0, 255, 0, 255}, 0, 0));
  ASSERT_TRUE(rt->end());
  EXPECT_TRUE(colorNear(rt->pixelAt(16, 16), {54, 54, 54, 255}));
  EXPECT_TRUE(colorNear(rt->pixelAt(1, 30), {0, 255, 0, 255}));
  EXPECT_FALSE(rt->end());  // no pass begun
}

TEST_F(RenderTextureTest, ASpriteShowsTheResult) {
  RenderTexture* rt = RenderTexture::create(20, 20);
  ASSERT_NE(rt, nullptr);
  ASSERT_TRUE(rt->draw(solid("red.png", 20, 10, {255, 0, 0, 255}, 0, 10)));
  Sprite* shown = Sprite::createWithTexture(rt->getTexture());
  ASSERT_NE(shown, nullptr);
  shown->setAnchorPoint({0, 0});
  Renderer list;
  shown->visit(list, Affine{}, DrawState{});
  auto target = OffscreenTarget::create(20, 20);
  ASSERT_TRUE(target);
  // At scale 1 one unit is one pixel. White is chosen so that transparent parts of the shown
  // texture can be told from the red ones.
  RasterOptions o;
  o.scale = 1;
  o.useStageClearColor = false;
  o.clearColor = {255, 255, 255, 255};
  ASSERT_TRUE(target->render(list, o));
  // The red upper half shows on top, the transparent lower half shows white.
  EXPECT_TRUE(colorNear(target->pixelAt(10, 4), {255, 0, 0, 255}));
  EXPECT_TRUE(colorNear(target->pixelAt(10, 15), {255, 255, 255, 255}));
  // The node's own child sprite shows the same texture.
  EXPECT_EQ(rt->getSprite()->getTexture(), rt->getTexture());
}

TEST_F(RenderTextureTest, SavesAsPngAndReportsFailures) {
  RenderTexture* rt = RenderTexture::create(24, 12);
  ASSERT_NE(rt, nullptr);
  ASSERT_TRUE(rt->draw(solid("red.png", 12, 12, {255, 0, 0, 255}, 0, 0)));
  ASSERT_TRUE(rt->saveToFile("shots/share.png"));
  const std::string path = writable_ / "shots/share.png";
  SDL_Surface* read = IMG_Load(path.c_str());
  ASSERT_NE(read, nullptr) << IMG_GetError();
  // RGBA32 puts the bytes in the order red, green, blue, alpha in memory on any machine, which the
  // pixel reader below depends on. It steps by pitch because rows may be padded.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(read);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 24);
  EXPECT_EQ(rgba->h, 12);
  auto px = [&](int x, int y) {
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Color4B{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(colorNear(px(6, 6), {255, 0, 0, 255}));
  EXPECT_TRUE(colorNear(px(18, 6), {0, 0, 0, 0}));
  SDL_FreeSurface(rgba);
  // Saving writes beside the target under this name first, and a successful save must leave no
  // such file.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // An existing file stays whole when the new one cannot be written. A
  // folder in the way of the temporary file blocks the write even for root,
  // which a read-only folder would not.
  const std::string before = readBytes(path);
  writable_.put("shots/share.png.tmp/in-the-way", "x");
  EXPECT_FALSE(rt->saveToFile("shots/share.png"));
  EXPECT_TRUE(logged("RenderTexture: cannot"));
  EXPECT_EQ(readBytes(path), before);
  std::filesystem::remove_all(path + ".tmp");
  // The previous failure logged the same text, so the log is emptied before the next one is
  // checked.
  log_.clear();
  EXPECT_FALSE(rt->saveToFile("/proc/no/such/dir/x.png"));
  EXPECT_TRUE(logged("RenderTexture: cannot"));
  EXPECT_FALSE(rt->saveToFile(""));
}

TEST_F(RenderTextureTest, UnusableSizesGiveNull) {
  // The first element fixes the pair type, which lets the others be bare braces. The sizes cover
  // zero, negative and too large.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {100000, 10}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    log_.clear();
    EXPECT_EQ(RenderTexture::create(w, h), nullptr);
    EXPECT_FALSE(log_.empty());
  }
}

}  // namespace
}  // namespace eng::test
