/*
 * Tests how pictures get into TextureCache and under which key they are found again. Names are
 * resolved through FileUtils to a full path, and that path ties together loads from disk, pictures
 * added from memory, sprites and sheets. Tests compare Texture pointers to prove that a picture is
 * shared, and pixel colours to prove which bytes were decoded. Failed loads must return null,
 * write a log line and leave the cache as it was.
 */
#include "RenderFixture.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

namespace eng::test {
namespace {

// Red and green differ far beyond colorNear's tolerance, so one pixel is enough to tell which of
// two pictures was loaded.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

using TextureCacheTest = RenderFixture;

TEST_F(TextureCacheTest, KeysByFullPathAndLoadsOnce) {
  // Width and height differ so that swapping them would show; pixel (2, 1) is the last one of the
  // 3 x 2 picture.
  const std::string full = writeSolidPng("UIWood/Money.png", 3, 2, kRed);
  TextureCache& cache = TextureCache::instance();
  Texture* t = cache.addImage("UIWood/Money.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->key(), full);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_TRUE(colorNear(t->pixelAt(2, 1), kRed));
  // By name, by full path, and a second load: one texture.
  EXPECT_EQ(cache.getTextureForKey("UIWood/Money.png"), t);
  EXPECT_EQ(cache.getTextureForKey(full), t);
  EXPECT_EQ(cache.addImage(full), t);
  // Even with the file gone, the cached picture still serves.
  std::filesystem::remove(full);
  // The lookup by full path has to work from the cached entry, as the file has just been deleted.
  EXPECT_EQ(cache.getTextureForKey(full), t);
  EXPECT_EQ(cache.size(), 1u);
  cache.removeAll();
  EXPECT_FALSE(cache.hasTexture(full));
}

// Both a.png and hd/a.png exist. The search path is tried ahead of the plain root, and the key is
// the path of the file found, not the name asked for.
TEST_F(TextureCacheTest, SearchPathDecidesWhichFileAndKey) {
  writeSolidPng("a.png", 1, 1, kRed);
  const std::string inSearch = writeSolidPng("hd/a.png", 1, 1, kGreen);
  FileUtils::instance().addSearchPath("hd/");
  Texture* t = TextureCache::instance().addImage("a.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->key(), inSearch);
  EXPECT_TRUE(colorNear(t->pixelAt(0, 0), kGreen));
}

// A picture added from memory under a full path serves every later sprite
// and sheet that names the file; the file on disk is never decoded.
TEST_F(TextureCacheTest, PictureAddedFromMemoryWinsForLaterSpritesAndSheets) {
  // The file on disk is red and the bytes added under its path are green, so a green pixel later
  // proves that the disk file was not used.
  const std::string full = writeSolidPng("UI/uiwood1.png", 8, 8, kRed);
  const std::string greenFile = writeSolidPng("other/green.png", 8, 8, kGreen);
  writeText("UI/uiwood1.plist", R"({"texture": "uiwood1.png", "frames": {"btn_play.png": {"x":0,"y":0,"w":4,"h":4}}})");
  const std::string green = readBytes(greenFile);

  Texture* fromMemory = TextureCache::instance().addImageFromMemory(full, green.data(), green.size());
  ASSERT_NE(fromMemory, nullptr);
  EXPECT_EQ(fromMemory->key(), full);

  Sprite* sprite = Sprite::create("UI/uiwood1.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getTexture(), fromMemory);
  EXPECT_TRUE(colorNear(sprite->getTexture()->pixelAt(0, 0), kGreen));

  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("UI/uiwood1.plist", "UI/uiwood1.png"));
  SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName("btn_play.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getTexture(), fromMemory);
  // Loads the sheet again by its own "texture" entry; that route must reach the same cached
  // texture as the explicit picture name above.
  ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("UI/uiwood1.plist"));
  EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("btn_play.png")->getTexture(), fromMemory);
  // Still one texture: other/green.png was read as raw bytes and never went through the cache
  // under its own name.
  EXPECT_EQ(TextureCache::instance().size(), 1u);
}

// A key that names no file on disk is still found by addImage.
TEST_F(TextureCacheTest, MemoryKeyWithoutAFileIsFound) {
  // x.png is written just to obtain valid PNG bytes; nothing is ever written at virtual/pic.png.
  const std::string bytes = readBytes(writeSolidPng("x.png", 2, 2, kGreen));
  Texture* t = TextureCache::instance().addImageFromMemory("virtual/pic.png", bytes.data(), bytes.size());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(TextureCache::instance().addImage("virtual/pic.png"), t);
  EXPECT_EQ(TextureCache::instance().getTextureForKey("virtual/pic.png"), t);
}

// Every spelling of one file is one texture, loaded once; a name with a NUL
// and more after it is no spelling of anything.
TEST_F(TextureCacheTest, EverySpellingOfOnePathIsOneTexture) {
  const std::string full = writeSolidPng("combo/combo.png", 2, 2, kRed);
  TextureCache& cache = TextureCache::instance();
  Texture* t = cache.addImage("combo/combo.png");
  ASSERT_NE(t, nullptr);
  // The folder combo/x is never created, so "combo/x/../combo.png" works only if the path is
  // reduced as text before the file is looked for.
  for (const char* spelling : {"./combo/combo.png", "combo//combo.png", "combo/./combo.png", "combo/x/../combo.png",
                               "./././combo/combo.png"}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(cache.addImage(spelling), t);
    EXPECT_EQ(cache.getTextureForKey(spelling), t);
  }
  EXPECT_EQ(cache.size(), 1u);
  log_.clear();
  // The explicit length takes in the whole literal: 15 characters, the NUL, 13 more and the
  // terminator make 30. Without it the string would stop at the first NUL and become the valid
  // name combo/combo.png.
  const std::string withNul("combo/combo.png\0/../other.png", 30);
  EXPECT_EQ(cache.addImage(withNul), nullptr);
  EXPECT_TRUE(logged("NUL"));
  EXPECT_EQ(cache.getTextureForKey(withNul), nullptr);
  // These are the bytes of a good picture, so the refusal below is due to the key alone.
  const std::string bytes = readBytes(full);
  EXPECT_EQ(cache.addImageFromMemory(withNul, bytes.data(), bytes.size()), nullptr);
  // A memory key is found under any spelling too.
  Texture* m = cache.addImageFromMemory("virtual//pic.png", bytes.data(), bytes.size());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(cache.getTextureForKey("./virtual/pic.png"), m);
  // Removal accepts another spelling as well. The count then falls back to 1, the combo picture.
  cache.removeTextureForKey("virtual/./pic.png");
  EXPECT_FALSE(cache.hasTexture("virtual/pic.png"));
  EXPECT_EQ(cache.size(), 1u);
}

// A PNG whose header announces a size far beyond any picture of ours.
std::string hugePng(std::string png) {
  // IHDR width, big-endian, at byte 16.
  const unsigned char huge[4] = {0x00, 0x10, 0x00, 0x00};
  // A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type,
  // which puts the width at byte 16. The new value is 0x00100000, or 1,048,576 pixels. The input
  // must be at least 20 bytes long.
  for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<char>(huge[i]);
  return png;
}

// Each bad file is tried twice, directly through addImage and through Sprite::create. Both must
// give null, and no entry may stay behind under the name.
TEST_F(TextureCacheTest, MissingOrUndecodablePicturesGiveNullAndALogLine) {
  const std::string good = readBytes(writeSolidPng("good.png", 2, 2, kRed));
  struct Case {
    const char* name;
    const char* file;  // written under this name, unless null
    std::string content;
    const char* logPart;
  };
  const Case cases[] = {
      {"missing", nullptr, "", "missing.png"},
      {"garbage", "junk.png", "this is not a picture", "junk.png"},
      {"empty file", "empty.png", "", "empty.png"},
      {"truncated", "cut.png", good.substr(0, good.size() / 2), "cut.png"},
      {"huge header", "huge.png", hugePng(good), "huge.png"},
      {"not one of our formats", "pic.svg",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)",
       "not a PNG or JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    const std::string name = c.file ? c.file : "missing.png";
    if (c.file) writeText(name, c.content);
    EXPECT_EQ(TextureCache::instance().addImage(name), nullptr);
    // Checked before the sprite is created, so the line must come from the texture load itself.
    EXPECT_TRUE(logged(c.logPart));
    EXPECT_EQ(Sprite::create(name), nullptr);
    EXPECT_TRUE(logged("Sprite"));
    EXPECT_FALSE(TextureCache::instance().hasTexture(name));
  }
  log_.clear();
  EXPECT_EQ(TextureCache::instance().addImage(""), nullptr);
  EXPECT_FALSE(log_.empty());
  // good.png was read as bytes but never loaded, so an empty cache is the right count even here.
  EXPECT_EQ(TextureCache::instance().size(), 0u);
}

// A failed replacement must not evict: the same Texture pointer has to remain under the key after
// junk bytes and after a null buffer of size 0.
TEST_F(TextureCacheTest, UndecodableMemoryPictureKeepsWhatWasCached) {
  const std::string full = writeSolidPng("keep.png", 2, 2, kRed);
  Texture* before = TextureCache::instance().addImage("keep.png");
  ASSERT_NE(before, nullptr);
  // Opens with the first four bytes of the PNG signature, so a check of those alone would let it
  // through to the decoder.
  const std::string junk = "\x89PNG but not really";
  EXPECT_EQ(TextureCache::instance().addImageFromMemory(full, junk.data(), junk.size()), nullptr);
  EXPECT_EQ(TextureCache::instance().addImageFromMemory(full, nullptr, 0), nullptr);
  EXPECT_EQ(TextureCache::instance().getTextureForKey(full), before);
}

TEST_F(TextureCacheTest, JpegPicturesDecode) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  const std::string path = root_ + "blue.jpg";
  ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  Texture* t = TextureCache::instance().addImage("blue.jpg");
  ASSERT_NE(t, nullptr);
  // JPEG is lossy, hence the wider tolerance of 8. It also stores no alpha, so the decoded pixel
  // must come out opaque.
  EXPECT_TRUE(colorNear(t->pixelAt(4, 4), {0, 0, 255, 255}, 8));
}

// Decodes into an Image first, then hands it to the cache under a key of the test's choosing.
TEST_F(TextureCacheTest, ImageDecodesAndConvertsToStraightRgba) {
  const std::string bytes = readBytes(writePng("half.png", 2, 1, [](int x, int) {
    return x == 0 ? Color4B{200, 100, 50, 128} : Color4B{0, 0, 255, 0};
  }));
  RefPtr<Image> image(Image::create());
  ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size()));
  EXPECT_EQ(image->width(), 2);
  EXPECT_EQ(image->height(), 1);
  Texture* t = TextureCache::instance().addImage(image.get(), "half");
  ASSERT_NE(t, nullptr);
  // Colour kept as it is, not multiplied by alpha.
  EXPECT_TRUE(colorNear(t->pixelAt(0, 0), {200, 100, 50, 128}, 0));
  EXPECT_EQ(t->pixelAt(1, 0).a, 0);
  // (5, 5) lies outside the 2 x 1 picture; such a read must give a transparent pixel.
  EXPECT_EQ(t->pixelAt(5, 5).a, 0);
}

}  // namespace
}  // namespace eng::test
