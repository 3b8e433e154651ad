/*
 * Draws lists of quads, or sprites and layers visited into such a list, to a 540 x 960 offscreen
 * target and reads the pixels back. Tests name points in design units with y upward; the fixture
 * turns them into target pixels with y downward, so a wrong scale or flip shows as a wrong colour.
 * Colours are compared channel by channel within a small tolerance, or exactly where nothing is
 * blended. Pictures and frame sheets are written as files by each test and loaded through the
 * engine's own sprite code.
 */
#include "RenderFixture.h"
#include "render/Image.h"
#include "render/Rasterizer.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

namespace eng::test {
namespace {

constexpr int kW = 540, kH = 960;
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// Owns one target for the whole test. It can be rendered to many times, and each render starts
// from the clear colour, so one case does not show through in the next.
class RasterizerTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    target_ = OffscreenTarget::create(kW, kH);
    ASSERT_TRUE(target_);
  }
  void TearDown() override {
    // The target goes first, while what the base fixture set up is still there.
    target_.reset();
    RenderFixture::TearDown();
  }
  // Target pixels per design unit: the design height fills the target.
  static float scale() { return static_cast<float>(kH) / 2436; }
  // The target pixel under a design point.
  [[nodiscard]] Color4B at(Vec2 design) const {
    // Example: design (500, 1000) is x 197.04, cut to 197, and y 960 - 394.09 = 565.91, cut to
    // 565. A design y of 0 would give row 960, one past the last, so probes stay above the bottom
    // edge.
    return target_->pixelAt(static_cast<int>(design.x * scale()), static_cast<int>(kH - design.y * scale()));
  }
  void render(const Renderer& list) { ASSERT_TRUE(target_->render(list)); }
  // The node drawn alone, as the director would draw a scene.
  void renderNode(Node* node) {
    // Starts from the identity transform and a default draw state, so nothing but the node and its
    // children decides position and opacity.
    Renderer list;
    node->visit(list, Affine{}, DrawState{});
    render(list);
  }

  std::unique_ptr<OffscreenTarget> target_;
};

struct Probe {
  Vec2 design;
  Color4B want;
};

// Takes the reading function as an argument because at() is protected: a test body may call it,
// but this free function may not. The trace names the design point, as the loop would otherwise
// hide which probe failed.
void expectProbes(const RasterizerTest& t, const std::vector<Probe>& probes, const std::function<Color4B(Vec2)>& at,
                  int tolerance = 2) {
  (void)t;
  for (const Probe& p : probes) {
    SCOPED_TRACE(::testing::Message() << "at design (" << p.design.x << ", " << p.design.y << ")");
    EXPECT_TRUE(colorNear(at(p.design), p.want, tolerance));
  }
}

TEST_F(RasterizerTest, SolidQuadLandsOnItsDesignRect) {
  Renderer list;
  // A null texture draws the plain colour. The rectangle is given as x, y, width and height.
  list.addQuad(nullptr, Affine{}, Rect(100, 200, 300, 400), Rect(0, 0, 1, 1), kRed);
  render(list);
  // Pixels of the rectangle (100..400, 200..600) in design units, y up.
  const float s = scale();
  // The lower left corner lies at pixel x 39.4 and y 960 - 78.8 = 881.2. The probe is 39 + 1 = 40
  // and 960 - 79 - 2 = 879, just inside the edge, so a shift of two or three pixels is noticed.
  EXPECT_TRUE(colorNear(target_->pixelAt(static_cast<int>(101 * s) + 1, kH - static_cast<int>(201 * s) - 2), kRed));
  // The same for the upper right corner at x 157.6 and y 723.5: the probe is column 156 and row
  // 725.
  EXPECT_TRUE(colorNear(target_->pixelAt(static_cast<int>(399 * s) - 1, kH - static_cast<int>(599 * s) + 1), kRed));
  expectProbes(*this,
               {{{250, 400}, kRed},
                {{110, 210}, kRed},
                {{390, 590}, kRed},
                {{80, 400}, kBlack},
                {{420, 400}, kBlack},
                {{250, 180}, kBlack},
                {{250, 620}, kBlack},
                {{1000, 2000}, kBlack}},
               [&](Vec2 p) { return at(p); });
}

TEST_F(RasterizerTest, ClearColourIsTheStageColourUnlessGiven) {
  Renderer empty;
  setStageClearColor({54, 54, 54, 255});
  render(empty);
  // The first and the last pixel together show that the clear reaches the whole target.
  EXPECT_TRUE(colorNear(target_->pixelAt(0, 0), {54, 54, 54, 255}, 0));
  EXPECT_TRUE(colorNear(target_->pixelAt(kW - 1, kH - 1), {54, 54, 54, 255}, 0));
  RasterOptions own;
  // The stage colour stays set to 54, so reading 10, 20, 30 shows that the given colour took its
  // place.
  own.useStageClearColor = false;
  own.clearColor = {10, 20, 30, 255};
  ASSERT_TRUE(target_->render(empty, own));
  EXPECT_TRUE(colorNear(target_->pixelAt(kW / 2, kH / 2), {10, 20, 30, 255}, 0));
}

// A white picture tinted and faded over black shows colour x opacity.
TEST_F(RasterizerTest, TintAndOpacityMultiply) {
  writeSolidPng("white.png", 8, 8, kWhite);
  writeSolidPng("half.png", 8, 8, {255, 255, 255, 128});
  struct Case {
    const char* what;
    const char* file;
    Color3B color;
    uint8_t opacity;
    uint8_t parentOpacity;
    Color4B want;
  };
  // The expected values are products over black: with 128 on both parent and child, 255 x 128/255
  // x 128/255 is about 64. A picture alpha of 128 with opacity 128 gives the same 64 in red.
  const Case cases[] = {
      {"plain", "white.png", {255, 255, 255}, 255, 255, kWhite},
      {"tinted", "white.png", {255, 128, 0}, 255, 255, {255, 128, 0, 255}},
      {"half opacity", "white.png", {255, 255, 255}, 128, 255, {128, 128, 128, 255}},
      {"opacity cascades", "white.png", {0, 255, 0}, 128, 128, {0, 64, 0, 255}},
      {"picture alpha times opacity", "half.png", {255, 0, 0}, 128, 255, {64, 0, 0, 255}},
      {"transparent", "white.png", {255, 255, 255}, 0, 255, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<Node> parent(Node::create());
    Sprite* s = Sprite::create(c.file);
    ASSERT_NE(s, nullptr);
    parent->addChild(s);
    parent->setOpacity(c.parentOpacity);
    s->setColor(c.color);
    s->setOpacity(c.opacity);
    // 8 pixels x 100 make a square of 800 units around (500, 1000), from 100 to 900 across and 600
    // to 1400 up, so the point (100, 100) lies outside it.
    s->setScale(100);
    s->setPosition(500, 1000);
    renderNode(parent.get());
    // A tolerance of 3 leaves room for the rounding in each multiplication of 8-bit values.
    EXPECT_TRUE(colorNear(at({500, 1000}), c.want, 3));
    EXPECT_TRUE(colorNear(at({100, 100}), kBlack, 0));
  }
}

// A 16 x 16 picture with four coloured quarters: red top-left, green
// top-right, blue bottom-left, white bottom-right.
Color4B quarter(int x, int y, int side) {
  // The middle row and column belong to the bottom and right: with side 16, (8, 7) is green and
  // (8, 8) is white.
  const bool right = x >= side / 2, bottom = y >= side / 2;
  if (!bottom) return right ? kGreen : kRed;
  return right ? kWhite : kBlue;
}

// Where each quarter of the picture lands, drawn flipped or from a frame
// stored turned clockwise: the texture's orientation, the y flip between
// design and pixels, and the flips all show here.
TEST_F(RasterizerTest, PictureOrientationFlipsAndRotatedFrames) {
  writePng("quarters.png", 16, 16, [](int x, int y) { return quarter(x, y, 16); });
  // The same picture stored turned 90 degrees clockwise next to a spare
  // column: the stored pixel (x, y) shows the picture's (y, 15 - x).
  writePng("sheet.png", 20, 16, [](int x, int y) {
    // A grey that is none of the four colours, so a frame mapped onto the spare columns cannot
    // pass for a quarter.
    if (x >= 16) return Color4B{9, 9, 9, 255};
    // Example: the stored top right pixel (15, 0) shows the picture's (0, 0), red. Turning
    // clockwise has moved the top left corner there.
    return quarter(y, 15 - x, 16);
  });
  writeText("sheet.plist", R"({"frames": {"q.png": {"x":0,"y":0,"w":16,"h":16,"rotated":true}}})");
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));

  struct Case {
    const char* what;
    bool frame;
    bool flipX, flipY;
    Color4B topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"texture", false, false, false, kRed, kGreen, kBlue, kWhite},
      {"texture flipped x", false, true, false, kGreen, kRed, kWhite, kBlue},
      {"texture flipped y", false, false, true, kBlue, kWhite, kRed, kGreen},
      {"texture flipped both", false, true, true, kWhite, kBlue, kGreen, kRed},
      {"rotated frame", true, false, false, kRed, kGreen, kBlue, kWhite},
      {"rotated frame flipped x", true, true, false, kGreen, kRed, kWhite, kBlue},
      {"rotated frame flipped y", true, false, true, kBlue, kWhite, kRed, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<Sprite> s(c.frame ? Sprite::createWithSpriteFrameName("q.png") : Sprite::create("quarters.png"));
    ASSERT_TRUE(s);
    // Both ways must report the picture's own size; for the frame this is not the 20 x 16 of the
    // sheet.
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    s->setScale(50);  // 800 x 800 design units around the centre
    s->setPosition(560, 1200);
    renderNode(s.get());
    // Each probe is 200 units from the centre both ways, the middle of a 400-unit quarter. No two
    // colours mix there, so the tolerance can be 0. The last point is left of the picture's edge
    // at 160.
    expectProbes(
        *this,
        {{{360, 1400}, c.topLeft},
         {{760, 1400}, c.topRight},
         {{360, 1000}, c.bottomLeft},
         {{760, 1000}, c.bottomRight},
         {{100, 1200}, kBlack}},
        [&](Vec2 p) { return at(p); }, 0);
  }
}

// A picture much larger than the target, reaching past every edge (the
// splash covers the window this way): each quarter must stay in its place.
TEST_F(RasterizerTest, PictureLargerThanTheTargetKeepsItsMapping) {
  writePng("big.png", 64, 64, [](int x, int y) { return quarter(x, y, 64); });
  struct Case {
    const char* what;
    float scale;
    Vec2 position;
  };
  const Case cases[] = {
      {"covers with margin", 60, {685, 1218}},  // 3840 design units square
      {"off centre", 45, {900, 1000}},
      {"huge", 400, {685, 1218}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<Sprite> s(Sprite::create("big.png"));
    ASSERT_TRUE(s);
    s->setScale(c.scale);
    s->setPosition(c.position);
    renderNode(s.get());
    const float q = 16 * c.scale;  // a quarter's centre from the middle
    const Vec2 m = c.position;
    std::vector<Probe> probes;
    // The first four probes are the quarters' centres, the last two lie just beside the middle,
    // where a shifted or squeezed mapping shows first.
    for (const Probe& p : std::vector<Probe>{{{m.x - q, m.y + q}, kRed},
                                             {{m.x + q, m.y + q}, kGreen},
                                             {{m.x - q, m.y - q}, kBlue},
                                             {{m.x + q, m.y - q}, kWhite},
                                             {{m.x - 40, m.y + 40}, kRed},
                                             {{m.x + 40, m.y - 40}, kWhite}}) {
      // Keeps only points on the target, which shows 540 / 0.394 = 1370 design units across. At
      // scale 45, q is 720: x 900 - 720 = 180 stays and 1620 is dropped. At scale 60 the centres
      // all fall outside, and the two near the middle remain.
      if (p.design.x >= 0 && p.design.x < 1370 && p.design.y >= 0 && p.design.y < 2436) probes.push_back(p);
    }
    // Without this, a case whose points all fell outside would pass without checking a single
    // pixel.
    ASSERT_FALSE(probes.empty());
    expectProbes(
        *this, probes, [&](Vec2 p) { return at(p); }, 0);
  }
}

TEST_F(RasterizerTest, TrimmedFrameSitsAtItsOffset) {
  writeSolidPng("t.png", 8, 8, kRed);
  // An 8 x 8 kept part of a 16 x 16 picture, shifted 4 right and 4 up.
  writeText("t.plist",
            R"({"frames": {"t": {"x":0,"y":0,"w":8,"h":8,"offsetX":4,"offsetY":4,"sourceW":16,"sourceH":16}}})");
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("t.plist"));
  RefPtr<Sprite> s(Sprite::createWithSpriteFrameName("t"));
  ASSERT_TRUE(s);
  // Anchoring at the lower left corner puts the untrimmed box at the origin. The box's middle is
  // 8, the offset moves the kept part's middle to 12, so it fills 8 to 16, or 400 to 800 after
  // scaling: only the upper right quarter is red.
  s->setAnchorPoint({0, 0});
  s->setScale(50);  // the untrimmed box covers 0..800
  renderNode(s.get());
  expectProbes(
      *this, {{{600, 600}, kRed}, {{200, 200}, kBlack}, {{600, 200}, kBlack}, {{200, 600}, kBlack}},
      [&](Vec2 p) { return at(p); }, 0);
}

TEST_F(RasterizerTest, RotatedNodeTurnsClockwise) {
  // A bar 800 wide and 100 high, anchored at its centre, turned 90 degrees.
  RefPtr<LayerColor> bar(LayerColor::create({255, 0, 0, 255}, 800, 100));
  bar->setAnchorPoint({0.5f, 0.5f});
  bar->setPosition(560, 1200);
  bar->setRotation(90);
  renderNode(bar.get());
  // After the turn the bar covers x 510 to 610 and y 800 to 1600. The points at x 900 and 220 were
  // inside it before, so they show that it really turned. The bar looks the same turned either
  // way, hence the second turn by 45 degrees.
  expectProbes(
      *this,
      {{{560, 1200}, kRed}, {{560, 1550}, kRed}, {{560, 850}, kRed}, {{900, 1200}, kBlack}, {{220, 1200}, kBlack}},
      [&](Vec2 p) { return at(p); });
  // Turned 45 degrees clockwise, the bar's right end goes down and right.
  bar->setRotation(45);
  renderNode(bar.get());
  // The point 250 right and 250 down is 354 units from the centre along the bar, inside its half
  // length of 400. Turned the other way, the red would be at the second point.
  expectProbes(*this, {{{560 + 250, 1200 - 250}, kRed}, {{560 + 250, 1200 + 250}, kBlack}},
               [&](Vec2 p) { return at(p); });
}

TEST_F(RasterizerTest, ClipRectanglesNestAndPop) {
  Renderer list;
  const Rect everything(0, 0, 1125, 2436);
  // A pushed clip is cut with the one already in force, not put in its place: 100 to 700 and 400
  // to 1000 leave 400 to 700.
  list.pushClip(Rect(100, 100, 600, 600));
  list.pushClip(Rect(400, 400, 600, 600));  // the overlap: 400..700
  list.addQuad(nullptr, Affine{}, everything, Rect(0, 0, 1, 1), kRed);
  // Brings back the outer clip, not an open target: the green quad spans the full width but must
  // still stop at 100 and 700.
  list.popClip();
  list.addQuad(nullptr, Affine{}, Rect(0, 0, 1125, 300), Rect(0, 0, 1, 1), kGreen);  // clipped to 100..700
  list.popClip();
  list.addQuad(nullptr, Affine{}, Rect(0, 2000, 1125, 100), Rect(0, 0, 1, 1), kBlue);  // not clipped
  list.popClip();                                                                      // unbalanced: ignored
  render(list);
  expectProbes(*this,
               {{{550, 550}, kRed},
                {{300, 550}, kBlack},
                {{800, 550}, kBlack},
                {{550, 800}, kBlack},
                {{300, 200}, kGreen},
                {{50, 200}, kBlack},
                {{800, 200}, kBlack},
                {{50, 2050}, kBlue},
                {{1100, 2050}, kBlue}},
               [&](Vec2 p) { return at(p); });
}

TEST_F(RasterizerTest, AdditiveBlendingAddsColour) {
  Renderer list;
  list.addQuad(nullptr, Affine{}, Rect(0, 0, 600, 600), Rect(0, 0, 1, 1), {100, 0, 0, 255});
  // The two extra arguments are what sets this pair apart from the lower one. Here the green is
  // added to the red, giving {100, 100, 0} in the overlap; below, the opaque green covers the red
  // and leaves {0, 100, 0}.
  list.addQuad(nullptr, Affine{}, Rect(300, 0, 600, 600), Rect(0, 0, 1, 1), {0, 100, 0, 255}, false, true);
  list.addQuad(nullptr, Affine{}, Rect(0, 1000, 600, 600), Rect(0, 0, 1, 1), {100, 0, 0, 255});
  list.addQuad(nullptr, Affine{}, Rect(300, 1000, 600, 600), Rect(0, 0, 1, 1), {0, 100, 0, 255});
  render(list);
  expectProbes(*this,
               {{{450, 300}, {100, 100, 0, 255}}, {{150, 300}, {100, 0, 0, 255}}, {{450, 1300}, {0, 100, 0, 255}}},
               [&](Vec2 p) { return at(p); });
}

TEST_F(RasterizerTest, ChangedPixelsAreUploadedAgain) {
  RefPtr<Texture> t(Texture::createWithRgba(1, 1, {255, 0, 0, 255}, "dynamic"));
  ASSERT_TRUE(t);
  Renderer list;
  list.addQuad(t.get(), Affine{}, Rect(0, 0, 1125, 2436), Rect(0, 0, 1, 1), kWhite);
  render(list);
  EXPECT_TRUE(colorNear(at({500, 500}), kRed, 0));
  // The list is not built again, so the second render turns blue only if the target notices that
  // the texture's pixels have changed since its first upload.
  ASSERT_TRUE(t->updatePixels({0, 0, 255, 255}));
  // One pixel needs exactly four bytes. Three are refused, and the blue read below shows that the
  // refused call changed nothing.
  EXPECT_FALSE(t->updatePixels({1, 2, 3}));
  render(list);
  EXPECT_TRUE(colorNear(at({500, 500}), kBlue, 0));
}

// GPU copies die with whichever goes first, the texture or the target.
TEST_F(RasterizerTest, TextureAndTargetMayDieInEitherOrder) {
  for (bool textureFirst : {true, false}) {
    SCOPED_TRACE(textureFirst ? "texture first" : "target first");
    // A target of its own, since it is destroyed in the middle of the test while the fixture's one
    // has to last until TearDown.
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(16, 16);
    ASSERT_TRUE(target);
    RefPtr<Texture> t(Texture::createWithRgba(1, 1, {0, 255, 0, 255}, "short-lived"));
    // Lets the pool drop its reference. Otherwise reset() below would not destroy the texture and
    // the order under test would not happen.
    AutoreleasePool::instance().drain();
    Renderer list;
    list.addQuad(t.get(), Affine{}, Rect(0, 0, 1125, 2436), Rect(0, 0, 1, 1), kWhite);
    RasterOptions o;
    // 16 pixels for the 2436 units of design height, so the quad covers the whole small target.
    o.scale = 16.0f / 2436;
    ASSERT_TRUE(target->render(list, o));
    EXPECT_TRUE(colorNear(target->pixelAt(1, 1), kGreen, 0));
    // The single reference is t itself: having drawn the texture, neither the list nor the target
    // keeps it alive.
    EXPECT_EQ(t->referenceCount(), 1u);
    if (textureFirst) {
      t.reset();
      target.reset();
    } else {
      target.reset();
      // With the target gone, the texture must no longer report the GPU copy that the render made,
      // and its own end comes after that.
      EXPECT_FALSE(t->hasGpuCopy(nullptr));
      t.reset();
    }
  }
}

TEST_F(RasterizerTest, PngRoundTripIsExactAndRepeatable) {
  writePng("quarters.png", 16, 16, [](int x, int y) { return quarter(x, y, 16); });
  RefPtr<Sprite> s(Sprite::create("quarters.png"));
  s->setScale(30);
  s->setPosition(500, 1200);
  // The turn and the partial opacity bring slanted edges and blended values into the picture,
  // which makes exact equality a harder test than flat colours would.
  s->setRotation(30);
  s->setOpacity(200);
  renderNode(s.get());
  std::vector<uint8_t> drawn;
  target_->readRgba(drawn);
  ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kW * kH * 4));

  const std::string a = root_ + "a.png", b = root_ + "b.png";
  ASSERT_TRUE(target_->savePng(a));
  // Drawn anew before the second save, so equal files show that both the drawing and the PNG
  // writing give the same result each time.
  renderNode(s.get());
  ASSERT_TRUE(target_->savePng(b));
  EXPECT_EQ(readBytes(a), readBytes(b));

  const std::string bytes = readBytes(a);
  RefPtr<Image> image(Image::create());
  ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size()));
  ASSERT_EQ(image->width(), kW);
  ASSERT_EQ(image->height(), kH);
  EXPECT_TRUE(image->pixels() == drawn);

  // The helper gives the same pixels from a fresh target.
  std::vector<uint8_t> again;
  Renderer list;
  // The same starting transform and state as in renderNode; with others the pixels could not match
  // those drawn above.
  s->visit(list, Affine{}, DrawState{});
  ASSERT_TRUE(rasterizeToRgba(list, kW, kH, again));
  EXPECT_TRUE(again == drawn);

  log_.clear();
  EXPECT_FALSE(target_->savePng(root_ + "no/such/dir/x.png"));
  // The log line has to name the path, so that a failed save can be traced to its folder.
  EXPECT_TRUE(logged("no/such/dir"));
}

TEST_F(RasterizerTest, UnusableTargetSizesAreRefused) {
  // Zero, negative and far too large sizes. Creating a target gives null and a log line, and the
  // helper, which needs a target too, returns false for the same sizes.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {100000, 10}}) {
    log_.clear();
    EXPECT_EQ(OffscreenTarget::create(w, h), nullptr);
    EXPECT_FALSE(log_.empty());
    std::vector<uint8_t> out;
    Renderer list;
    EXPECT_FALSE(rasterizeToRgba(list, w, h, out));
  }
}

}  // namespace
}  // namespace eng::test
