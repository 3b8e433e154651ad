/*
 * Checks the shape a ProgressTimer cuts from its sprite, first as plain geometry through shape(),
 * then as the triangles it draws, and last as actions change its percentage. Shapes are in units
 * of the picture, from 0 to 1 on both axes with y pointing up, so the expected values do not
 * depend on the texture size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actions/Actions.h"
#include "common/EngineFixture.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "scene/TextureCache.h"

namespace {

using eng::ProgressTimer;
using eng::Vec2;

class ProgressTimerTest : public testkit::EngineFixture {
 protected:
  // Wraps a sprite with a 100 x 50 texture of solid white, four bytes to a pixel, so no image file
  // is needed.
  ProgressTimer* make(ProgressTimer::Type type) {
    eng::RefPtr<eng::Image> img(eng::Image::create());
    img->initWithRgba(100, 50, std::vector<uint8_t>(100 * 50 * 4, 255));
    eng::Texture* t = eng::TextureCache::instance().addImage(img.get(), "progress-test.png");
    ProgressTimer* p = ProgressTimer::create(eng::Sprite::createWithTexture(t));
    p->setType(type);
    return p;
  }
  void TearDown() override {
    // The texture was put into a cache shared by the whole process, so it is removed before the
    // engine is taken down.
    eng::TextureCache::instance().removeAll();
    EngineFixture::TearDown();
  }
};

// The area of a polygon (shoelace).
float area(const std::vector<Vec2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // The index wraps so that the last corner joins the first and closes the outline. The absolute
    // value at the end makes the direction of the corners irrelevant, which the reversed sweep
    // needs.
    const Vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) / 2;
}

TEST_F(ProgressTimerTest, RadialSweepCoversThePercentageOfThePicture) {
  struct Case {
    float percentage;
    bool reverse;
    float area;
    Vec2 last;  // where the sweep ends
  };
  // The sweep starts at the top centre and runs clockwise unless reversed. At 12.5 percent it has
  // turned 45 degrees and ends in the corner (1, 1), leaving a triangle of area 0.5 * 0.5 / 2 =
  // 0.125.
  const Case cases[] = {
      {0, false, 0, {}},
      {25, false, 0.25f, {1, 0.5f}},
      {50, false, 0.5f, {0.5f, 0}},
      {25, true, 0.25f, {0, 0.5f}},
      {100, false, 1, {0.5f, 1}},
      {12.5f, false, 0.125f, {1, 1}},
      {150, false, 1, {0.5f, 1}},  // clamped
  };
  ProgressTimer* p = make(ProgressTimer::Type::RADIAL);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percentage << (c.reverse ? " reversed" : ""));
    p->setReverseDirection(c.reverse);
    p->setPercentage(c.percentage);
    const auto shape = p->shape();
    EXPECT_NEAR(area(shape), c.area, 1e-4);
    // At 0 percent no end point is defined, and back() must not be called on an empty shape.
    if (c.area > 0) {
      EXPECT_NEAR(shape.back().x, c.last.x, 1e-4);
      EXPECT_NEAR(shape.back().y, c.last.y, 1e-4);
    }
  }
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointAlongItsRate) {
  struct Case {
    Vec2 midpoint, rate;
    float percentage;
    float x0, x1, y0, y1;
  };
  // On an axis with rate 1 the bar covers the percentage and is placed by the midpoint: 40 percent
  // from midpoint 1 runs from 0.6 to 1, and 50 percent from 0.5 runs from 0.25 to 0.75. An axis
  // with rate 0 is always covered in full.
  const Case cases[] = {
      {{0, 0}, {1, 0}, 40, 0, 0.4f, 0, 1},  // left to right, full height
      {{1, 0}, {1, 0}, 40, 0.6f, 1, 0, 1},  // right to left
      {{0.5f, 0.5f}, {1, 1}, 50, 0.25f, 0.75f, 0.25f, 0.75f},
      {{0, 0}, {0, 1}, 20, 0, 1, 0, 0.2f},  // bottom up
  };
  ProgressTimer* p = make(ProgressTimer::Type::BAR);
  for (const Case& c : cases) {
    p->setMidpoint(c.midpoint);
    p->setBarChangeRate(c.rate);
    p->setPercentage(c.percentage);
    const auto s = p->shape();
    ASSERT_EQ(s.size(), 4u);
    // Corners 0 and 2 are opposite ones, lower left and upper right, so they describe the whole
    // rectangle.
    EXPECT_NEAR(s[0].x, c.x0, 1e-5);
    EXPECT_NEAR(s[2].x, c.x1, 1e-5);
    EXPECT_NEAR(s[0].y, c.y0, 1e-5);
    EXPECT_NEAR(s[2].y, c.y1, 1e-5);
  }
  p->setPercentage(0);
  p->setMidpoint({0, 0});
  p->setBarChangeRate({1, 0});
  // An empty bar gives no corners at all, not a rectangle of zero width.
  EXPECT_TRUE(p->shape().empty());
}

TEST_F(ProgressTimerTest, DrawsTrianglesOverTheSpritesBox) {
  ProgressTimer* p = make(ProgressTimer::Type::BAR);
  p->setMidpoint({0, 0});
  p->setBarChangeRate({1, 0});
  p->setPercentage(50);
  p->setAnchorPoint({0, 0});
  p->setPosition(10, 20);
  EXPECT_EQ(p->getContentSize(), eng::Size(100, 50));
  eng::Renderer r;
  p->visit(r, eng::Affine{}, eng::DrawState{});
  ASSERT_EQ(r.triangleCount(), 2u);
  float maxX = 0;
  for (const auto& v : r.vertices()) maxX = std::max(maxX, v.position.x);
  // The anchor at (0, 0) puts the left edge at x = 10, and half of the width of 100 ends at 60.
  EXPECT_FLOAT_EQ(maxX, 10 + 50);
  // The texture coordinate stops at 0.5 as well, so the picture is cut off and not squeezed into
  // the shorter bar.
  EXPECT_NEAR(r.vertices()[1].u, 0.5f, 1e-5);
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
  ProgressTimer* p = make(ProgressTimer::Type::RADIAL);
  scene()->addChild(p);
  p->setPercentage(20);
  p->runAction(eng::ProgressTo::create(0.5f, 70));
  runFrames(15);
  // Half a second is 30 frames, so 15 frames are halfway from 20 to 70, which is 45. ProgressTo
  // starts from the current percentage, while ProgressFromTo below sets its own start.
  EXPECT_NEAR(p->getPercentage(), 45, 1e-3);
  runFrames(15);
  EXPECT_FLOAT_EQ(p->getPercentage(), 70);
  p->runAction(eng::ProgressFromTo::create(1.0f, 0, 100));
  runFrames(60);
  EXPECT_FLOAT_EQ(p->getPercentage(), 100);
  // A negative duration or a missing sprite gives null instead of an object.
  EXPECT_EQ(eng::ProgressTo::create(-1, 5), nullptr);
  EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

}  // namespace
