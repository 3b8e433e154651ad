/*
 * Checks how sprite sheets, written here as JSON text in .plist files, turn into named frames.
 * Each test writes a picture and a sheet into the fixture's folder, loads the sheet through
 * SpriteFrameCache, and looks frames up by name. The frames point at textures held by
 * TextureCache, so the tests also check which picture a sheet ends up with. Bad sheets must leave
 * the cache empty and name the file in the log.
 */
#include "RenderFixture.h"
#include "render/Texture.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace eng::test {
namespace {

using SpriteFrameCacheTest = RenderFixture;

// Covers a plain frame, a rotated and trimmed one, and one as wide as the picture. Where the sheet
// gives no offset or source size, the frame must report offset (0, 0) and its own w x h as the
// original size.
TEST_F(SpriteFrameCacheTest, ReadsFramesWithRotationAndTrimming) {
  writeSolidPng("UI/uiwood1.png", 64, 32, {255, 255, 255, 255});
  writeText("UI/uiwood1.plist", R"({"texture": "uiwood1.png", "frames": {
      "btn_play.png": {"x": 0, "y": 0, "w": 20, "h": 10, "rotated": false},
      "icon.png": {"x": 30, "y": 2, "w": 30, "h": 12, "rotated": true,
                   "offsetX": 1.5, "offsetY": -2, "sourceW": 34, "sourceH": 16},
      "plain.png": {"x": 0, "y": 20, "w": 64, "h": 12}}})");
  SpriteFrameCache& frames = SpriteFrameCache::instance();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("UI/uiwood1.plist", "UI/uiwood1.png"));
  EXPECT_EQ(frames.size(), 3u);

  struct Expect {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
  };
  const Expect expected[] = {
      {"btn_play.png", {0, 0, 20, 10}, false, {0, 0}, {20, 10}},
      {"icon.png", {30, 2, 30, 12}, true, {1.5f, -2}, {34, 16}},
      {"plain.png", {0, 20, 64, 12}, false, {0, 0}, {64, 12}},
  };
  Texture* texture = TextureCache::instance().getTextureForKey("UI/uiwood1.png");
  ASSERT_NE(texture, nullptr);
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    SpriteFrame* f = frames.getSpriteFrameByName(e.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture(), texture);
    EXPECT_EQ(f->getRect(), e.rect);
    EXPECT_EQ(f->isRotated(), e.rotated);
    EXPECT_EQ(f->getOffset(), e.offset);
    EXPECT_EQ(f->getOriginalSize(), e.original);
    EXPECT_EQ(f->getName(), e.name);
  }
  // The rotated frame covers h x w texture pixels.
  const Rect stored = frames.getSpriteFrameByName("icon.png")->normalizedStoredRect();
  // The rect keeps the upright 30 x 12, but the turned picture takes 12 x 30 pixels of the 64 x 32
  // texture: 12/64 = 0.1875 wide and 30/32 = 0.9375 high. From y = 2 it ends at 32, exactly the
  // bottom edge.
  EXPECT_FLOAT_EQ(stored.size.width, 12.0f / 64);
  EXPECT_FLOAT_EQ(stored.size.height, 30.0f / 32);
  EXPECT_EQ(frames.getSpriteFrameByName("nothing.png"), nullptr);
}

// With no picture argument, the sheet's "texture" entry is taken relative to the sheet's folder,
// so pack/a.plist with atlas.png gives pack/atlas.png. Without that entry the sheet's own path is
// used with .png in place of .plist.
TEST_F(SpriteFrameCacheTest, SingleArgumentFormFindsThePicture) {
  struct Case {
    const char* name;
    const char* sheet;
    const char* sheetText;
    const char* picture;  // written
  };
  const Case cases[] = {
      {"named in the sheet", "pack/a.plist", R"({"texture": "atlas.png", "frames": {"f": {"x":0,"y":0,"w":2,"h":2}}})",
       "pack/atlas.png"},
      {"same base name", "pack/b.plist", R"({"frames": {"f": {"x":0,"y":0,"w":2,"h":2}}})", "pack/b.png"},
      {"sheet at the root", "c.plist", R"({"frames": {"f": {"x":0,"y":0,"w":2,"h":2}}})", "c.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the frame name "f"; without this, a frame left from the previous case could
    // answer the lookup below.
    SpriteFrameCache::instance().removeAll();
    const std::string full = writeSolidPng(c.picture, 4, 4, {1, 2, 3, 255});
    writeText(c.sheet, c.sheetText);
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(c.sheet));
    SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName("f");
    ASSERT_NE(f, nullptr);
    // The texture key is the full path, which shows exactly which file was picked.
    EXPECT_EQ(f->getTexture()->key(), full);
  }
}

// A bad sheet adds nothing at all, even when some of its frames are good.
TEST_F(SpriteFrameCacheTest, MalformedSheetsAddNothing) {
  writeSolidPng("s.png", 16, 8, {255, 255, 255, 255});
  // A valid 4 x 4 frame for the 16 x 8 picture. Sheets that include it must still end with a count
  // of 0, so one bad neighbour has to keep it out as well.
  const std::string good = R"("ok.png": {"x":0,"y":0,"w":4,"h":4})";
  struct Case {
    const char* name;
    std::string text;
  };
  // The edge cases depend on the 16 x 8 picture. A frame at x = 10 with w = 7 ends at 17, one past
  // the right edge. The 12 x 4 frame would fit upright, but rotated it needs 12 rows of the 8
  // available.
  const Case cases[] = {
      {"not JSON", "{\"frames\": {"},
      {"not an object", "[1, 2, 3]"},
      {"no frames", R"({"texture": "s.png"})"},
      {"frames not an object", R"({"frames": [1]})"},
      {"frame not an object", "{\"frames\": {" + good + R"(, "bad.png": 7}})"},
      {"missing height", "{\"frames\": {" + good + R"(, "bad.png": {"x":0,"y":0,"w":4}}})"},
      {"text coordinate", "{\"frames\": {" + good + R"(, "bad.png": {"x":"0","y":0,"w":4,"h":4}}})"},
      {"negative x", "{\"frames\": {" + good + R"(, "bad.png": {"x":-1,"y":0,"w":4,"h":4}}})"},
      {"fractional width", "{\"frames\": {" + good + R"(, "bad.png": {"x":0,"y":0,"w":4.5,"h":4}}})"},
      {"zero width", "{\"frames\": {" + good + R"(, "bad.png": {"x":0,"y":0,"w":0,"h":4}}})"},
      {"beyond the right edge", "{\"frames\": {" + good + R"(, "bad.png": {"x":10,"y":0,"w":7,"h":4}}})"},
      {"rotated beyond the bottom",
       "{\"frames\": {" + good + R"(, "bad.png": {"x":0,"y":0,"w":12,"h":4,"rotated":true}}})"},
      {"rotated not a bool", "{\"frames\": {" + good + R"(, "bad.png": {"x":0,"y":0,"w":4,"h":4,"rotated":1}}})"},
      {"huge value", "{\"frames\": {" + good + R"(, "bad.png": {"x":0,"y":0,"w":1e300,"h":4}}})"},
      {"empty frame name", "{\"frames\": {" + good + R"(, "": {"x":0,"y":0,"w":4,"h":4}}})"},
      {"texture not a string", R"({"texture": 5, "frames": {}})"},
      {"picture missing", "{\"texture\": \"none.png\", \"frames\": {" + good + "}}"},
      {"text after a NUL byte", "{\"frames\": {" + good + "}}" + std::string(1, '\0') + "junk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so the log check below cannot be met by a line from an earlier sheet.
    log_.clear();
    writeText("s.plist", c.text);
    // The two-argument form for all but the texture cases, which need the
    // sheet's own entry.
    const bool ownTexture = c.text.find("\"texture\"") != std::string::npos;
    const bool added = ownTexture ? SpriteFrameCache::instance().addSpriteFramesWithFile("s.plist")
                                  : SpriteFrameCache::instance().addSpriteFramesWithFile("s.plist", "s.png");
    EXPECT_FALSE(added);
    // The frame cache is not emptied between cases, so a frame leaked by one of them would fail
    // here.
    EXPECT_EQ(SpriteFrameCache::instance().size(), 0u);
    EXPECT_TRUE(logged("s.plist"));
  }
  log_.clear();
  // The picture s.png does exist, so the failure can come only from the absent sheet.
  EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("absent.plist", "s.png"));
  EXPECT_TRUE(logged("absent.plist"));
}

TEST_F(SpriteFrameCacheTest, ReloadReplacesFramesOfTheSameName) {
  writeSolidPng("s.png", 16, 8, {255, 255, 255, 255});
  writeText("s.plist", R"({"frames": {"f": {"x":0,"y":0,"w":4,"h":4}}})");
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("s.plist"));
  // Holding a reference keeps the first frame alive after the cache replaces it. It also makes the
  // pointer comparison below meaningful, as a freed frame's address could be reused for the new
  // one.
  RefPtr<SpriteFrame> first(SpriteFrameCache::instance().getSpriteFrameByName("f"));
  writeText("s.plist", R"({"frames": {"f": {"x":4,"y":0,"w":2,"h":2}}})");
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("s.plist"));
  SpriteFrame* second = SpriteFrameCache::instance().getSpriteFrameByName("f");
  EXPECT_NE(second, first.get());
  EXPECT_EQ(second->getRect(), Rect(4, 0, 2, 2));
  // The replaced frame stays usable by whoever holds it.
  EXPECT_EQ(first->getRect(), Rect(0, 0, 4, 4));
  SpriteFrameCache::instance().removeSpriteFrameByName("f");
  EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("f"), nullptr);
}

}  // namespace
}  // namespace eng::test
