/*
 * Tests what a Sprite reports and draws as its picture changes. Sprites are built from files,
 * textures or sheet frames, then visited into a Renderer, whose triangles, vertices and commands
 * are inspected in place of real pixels. The renderer's list grows with each visit, so a test
 * clears it before visiting again.
 */
#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

namespace eng::test {
namespace {

using SpriteTest = RenderFixture;

TEST_F(SpriteTest, ContentSizeFollowsTheTextureAndTheFrame) {
  writeSolidPng("a.png", 30, 20, {255, 0, 0, 255});
  writeSolidPng("b.png", 7, 9, {0, 255, 0, 255});
  writeSolidPng("sheet.png", 64, 64, {0, 0, 255, 255});
  writeText("sheet.plist", R"({"frames": {"flat.png": {"x":0,"y":0,"w":40,"h":10},
      "turned.png": {"x":0,"y":20,"w":40,"h":10,"rotated":true},
      "trimmed.png": {"x":50,"y":0,"w":10,"h":10,"sourceW":16,"sourceH":12}}})");
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));

  Sprite* s = Sprite::create("a.png");
  ASSERT_NE(s, nullptr);
  RefPtr<Sprite> keep(s);
  EXPECT_EQ(s->getContentSize(), Size(30, 20));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(s->getTextureName(), root_ + "a.png");

  struct Step {
    const char* what;
    std::function<bool()> swap;
    Size size;
    std::string textureName;
  };
  const Step steps[] = {
      {"texture by name", [&] { return s->setTexture("b.png"); }, {7, 9}, root_ + "b.png"},
      {"frame", [&] { return s->setSpriteFrame("flat.png"); }, {40, 10}, "flat.png"},
      {"rotated frame", [&] { return s->setSpriteFrame("turned.png"); }, {40, 10}, "turned.png"},
      {"trimmed frame", [&] { return s->setSpriteFrame("trimmed.png"); }, {16, 12}, "trimmed.png"},
      {"texture object",
       [&] { return s->setTexture(TextureCache::instance().getTextureForKey("a.png")); },
       {30, 20},
       root_ + "a.png"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_TRUE(step.swap());
    EXPECT_EQ(s->getContentSize(), step.size);
    EXPECT_EQ(s->getTextureName(), step.textureName);
  }
  nlohmann::json dump;
  s->dumpFields(dump);
  EXPECT_EQ(dump["texture"], root_ + "a.png");
  EXPECT_STREQ(s->typeName(), "Sprite");
}

// A failed swap returns false and drops the old picture, so nothing is drawn and the name is
// empty, yet the content size stays at 30 x 20.
TEST_F(SpriteTest, MissingPictureLeavesTheSpriteBlank) {
  writeSolidPng("a.png", 30, 20, {255, 0, 0, 255});
  RefPtr<Sprite> s(Sprite::create("a.png"));
  ASSERT_TRUE(s);
  Renderer list;
  s->visit(list, Affine{}, DrawState{});
  // One quad is two triangles. This baseline shows that the zero counts below come from the failed
  // swap.
  EXPECT_EQ(list.triangleCount(), 2u);

  struct Case {
    const char* what;
    std::function<bool()> swap;
  };
  // The casts on the null pointers choose the Texture* and SpriteFrame* overloads; a bare nullptr
  // would not say which kind is meant.
  const Case cases[] = {
      {"missing file", [&] { return s->setTexture("nope.png"); }},
      {"missing frame", [&] { return s->setSpriteFrame("nope-frame"); }},
      {"null texture", [&] { return s->setTexture(static_cast<Texture*>(nullptr)); }},
      {"null frame", [&] { return s->setSpriteFrame(static_cast<SpriteFrame*>(nullptr)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts a good picture back first, so each case has something to lose.
    ASSERT_TRUE(s->setTexture("a.png"));
    EXPECT_FALSE(c.swap());
    list.clear();
    s->visit(list, Affine{}, DrawState{});
    EXPECT_EQ(list.triangleCount(), 0u);
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    EXPECT_EQ(s->getTextureName(), "");
  }
  EXPECT_TRUE(logged("nope.png"));
  EXPECT_TRUE(logged("nope-frame"));

  // Create functions give null for every kind of missing picture.
  EXPECT_EQ(Sprite::createWithSpriteFrameName("nope-frame"), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
  // Unlike the failing calls above, create() with no argument gives a real sprite that has no
  // texture yet.
  Sprite* blank = Sprite::create();
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->getTexture(), nullptr);
}

// Opacity multiplies down the tree: 128 * 128 / 255 is about 64. The colour is the sprite's own,
// as the parent sets only its opacity.
TEST_F(SpriteTest, QuadCarriesTheInheritedColourAndOpacity) {
  writeSolidPng("a.png", 10, 10, {255, 255, 255, 255});
  RefPtr<Node> parent(Node::create());
  Sprite* s = Sprite::create("a.png");
  parent->addChild(s);
  parent->setOpacity(128);
  s->setOpacity(128);
  s->setColor({255, 100, 0});
  Renderer list;
  parent->visit(list, Affine{}, DrawState{});
  ASSERT_EQ(list.vertices().size(), 4u);
  for (const Vertex& v : list.vertices()) {
    EXPECT_EQ(v.color, Color4B(255, 100, 0, 64));
  }
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].texture, s->getTexture());
  EXPECT_FALSE(list.commands()[0].additive);
  // The blend flag is copied into the command during a visit, so the list has to be cleared and
  // built again to show the change.
  s->setAdditiveBlending(true);
  list.clear();
  parent->visit(list, Affine{}, DrawState{});
  EXPECT_TRUE(list.commands()[0].additive);
}

}  // namespace
}  // namespace eng::test
