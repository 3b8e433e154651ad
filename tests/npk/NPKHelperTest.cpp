// The package picture loader: cache short cut, package per call, entity
// names, failures that leave the ordinary file load in place.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "NpkTestUtil.h"
#include "NpkWriter.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "common/ScratchDir.h"
#include "io/FileUtils.h"
#include "npk.h"
#include "npk/NPKHelper.h"
#include "render/Rasterizer.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

namespace {

using npktest::Bytes;
using testing_support::ScratchDir;

constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kBlue{0, 0, 255, 255};
constexpr uint32_t kZx = NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA;

// Package files opened and closed, counted through the library's replaceable file
// functions.
int g_opens = 0;
int g_closes = 0;
int countingOpen(const char* path, const char*) {
  const int fd = ::open(path, O_RDONLY);
  if (fd >= 0) ++g_opens;
  return fd;
}
int countingClose(int fd) {
  ++g_closes;
  return ::close(fd);
}

bool sameColour(eng::Color4B a, eng::Color4B b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A resource root with the game's search paths, a writable directory that
// holds the package, an empty texture cache and the log captured.
class NPKHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::FileUtils& fu = eng::FileUtils::instance();
    previousRoot_ = fu.resourceRoot();
    previousWritable_ = fu.writablePath();
    fu.setResourceRoot(root_.path());
    fu.clearSearchPaths();
    for (const char* sp : {"temp", "spine", "UI", "hexagon"}) fu.addSearchPath(sp);
    fu.setWritablePath(data_.path());
    eng::TextureCache::instance().removeAll();
    eng::SpriteFrameCache::instance().removeAll();
    eng::setLogQuiet(true);
    previousSink_ = eng::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    g_opens = g_closes = 0;
    npk_io_open_func(countingOpen);
    npk_io_close_func(countingClose);
  }

  void TearDown() override {
    npk_io_open_func(nullptr);
    npk_io_close_func(nullptr);
    eng::SpriteFrameCache::instance().removeAll();
    eng::TextureCache::instance().removeAll();
    eng::AutoreleasePool::instance().drain();
    eng::setLogSink(previousSink_);
    eng::setLogQuiet(false);
    eng::FileUtils& fu = eng::FileUtils::instance();
    fu.clearSearchPaths();
    fu.setResourceRoot(previousRoot_);
    fu.setWritablePath(previousWritable_);
  }

  // Encoded PNG bytes of a w x h picture of one colour.
  Bytes png(int w, int h, eng::Color4B c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w; ++x) {
        row[x * 4] = c.r;
        row[x * 4 + 1] = c.g;
        row[x * 4 + 2] = c.b;
        row[x * 4 + 3] = c.a;
      }
    }
    const std::string tmp = data_ / "encode.png";
    EXPECT_EQ(IMG_SavePNG(s, tmp.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    Bytes bytes = npktest::readFile(tmp);
    std::filesystem::remove(tmp);
    return bytes;
  }

  // A picture file under the resource root; returns its full path.
  std::string onDisk(const std::string& rel, const Bytes& bytes) {
    root_.put(rel, std::string(bytes.begin(), bytes.end()));
    return root_ / rel;
  }

  // The package "quillon" in the writable directory, from (name, bytes).
  void package(const std::vector<std::pair<std::string, Bytes>>& entities, int version = 27) {
    std::vector<npkpack::EntitySource> sources;
    for (const auto& [name, bytes] : entities) sources.push_back(npktest::entity(name, bytes, kZx));
    npktest::writeFile(packagePath(), npktest::buildBytes(sources, version));
  }

  [[nodiscard]] std::string packagePath() const { return data_ / "quillon"; }

  // Log lines of the loader itself (not of the engine's decoder).
  [[nodiscard]] std::vector<std::string> packageLines() const {
    std::vector<std::string> out;
    for (const std::string& l : log_)
      if (l.rfind("package ", 0) == 0) out.push_back(l);
    return out;
  }

  ScratchDir root_;
  ScratchDir data_;
  std::vector<std::string> log_;

 private:
  std::string previousRoot_, previousWritable_;
  eng::LogSink previousSink_;
};

TEST(NPKHelperNames, EntityNameIsTheLastPathComponent) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"UI/uiwood1.png", "uiwood1.png"},
      {"/data/app/Resources/spine/P/P.png", "P.png"},
      {"dir\\sub\\pic.png", "pic.png"},
      {"a/b\\c.png", "c.png"},
      {"a\\b/c.png", "c.png"},
      {"plain.png", "plain.png"},
      {"/root.png", "root.png"},
      {"dir/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(NPKHelper::GetEntityNameFromFileFullPath(c.path), c.name);
  }
}

TEST_F(NPKHelperTest, PackagePathIsQuillonInTheWritableDirectory) {
  EXPECT_EQ(NPKHelper::PackagePath(), data_.path() + "quillon");
}

// The file on disk is red, the package's picture blue and of another size:
// everything that names the path afterwards shows the package's picture.
TEST_F(NPKHelperTest, PictureComesFromThePackageAndServesLaterUsers) {
  const std::string full = onDisk("UI/uiwood1.png", png(4, 4, kRed));
  package({{"uiwood1.png", png(8, 6, kBlue)}});

  eng::Texture* t = NPKHelper::AddImage("UI/uiwood1.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->key(), full);
  EXPECT_EQ(t->width(), 8);
  EXPECT_EQ(t->height(), 6);
  EXPECT_TRUE(sameColour(t->pixelAt(3, 3), kBlue));
  EXPECT_EQ(eng::TextureCache::instance().getTextureForKey(full), t);
  // Looked up by file name only.
  EXPECT_TRUE(packageLines().empty());

  // A sheet naming the picture by its path frames the package's texture.
  root_.put("UI/uiwood1.plist", R"({"frames": {"UIWood/x.png": {"x":0,"y":0,"w":8,"h":6}}})");
  ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("UI/uiwood1.plist", "UI/uiwood1.png"));
  eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName("UIWood/x.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getTexture(), t);

  // A sprite made from the path draws blue.
  const struct {
    const char* what;
    std::function<eng::Sprite*()> make;
  } users[] = {
      {"sprite from the path", [] { return eng::Sprite::create("UI/uiwood1.png"); }},
      {"sprite from the sheet's frame", [] { return eng::Sprite::createWithSpriteFrameName("UIWood/x.png"); }},
  };
  for (const auto& u : users) {
    SCOPED_TRACE(u.what);
    eng::RefPtr<eng::Sprite> sprite(u.make());
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(8, 6));
    sprite->setPosition(8, 8);
    eng::Renderer list;
    sprite->visit(list, eng::Affine{}, eng::DrawState{});
    std::vector<uint8_t> rgba;
    eng::RasterOptions options;
    options.scale = 1;
    options.useStageClearColor = false;
    options.clearColor = {0, 0, 0, 255};
    ASSERT_TRUE(eng::rasterizeToRgba(list, 16, 16, rgba, options));
    const uint8_t* centre = &rgba[(8 * 16 + 8) * 4];
    EXPECT_TRUE(sameColour({centre[0], centre[1], centre[2], centre[3]}, kBlue))
        << int{centre[0]} << "," << int{centre[1]} << "," << int{centre[2]};
  }
  // Nothing above opened the package again.
  EXPECT_EQ(g_opens, 1);
}

// Without the package the same fixture draws the file: the two pictures
// really differ, so the test above shows where the pixels came from.
TEST_F(NPKHelperTest, WithoutThePackageTheFileOnDiskIsDrawn) {
  onDisk("UI/uiwood1.png", png(4, 4, kRed));
  EXPECT_EQ(NPKHelper::AddImage("UI/uiwood1.png"), nullptr);
  eng::Texture* t = eng::TextureCache::instance().addImage("UI/uiwood1.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 4);
  EXPECT_TRUE(sameColour(t->pixelAt(1, 1), kRed));
}

TEST_F(NPKHelperTest, SecondAddImageFindsTheCacheAndLeavesThePackageAlone) {
  onDisk("UI/uiwood1.png", png(4, 4, kRed));
  onDisk("spine/P/P.png", png(4, 4, kRed));
  package({{"uiwood1.png", png(8, 6, kBlue)}, {"P.png", png(2, 2, kBlue)}});

  eng::Texture* first = NPKHelper::AddImage("UI/uiwood1.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(g_opens, 1);
  EXPECT_EQ(NPKHelper::AddImage("UI/uiwood1.png"), first);
  EXPECT_EQ(g_opens, 1);
  // The same file named through its search path is the same cache key.
  EXPECT_EQ(NPKHelper::AddImage(root_ / "UI/uiwood1.png"), first);
  EXPECT_EQ(g_opens, 1);

  // Another picture opens, reads and closes the package on its own.
  eng::Texture* p = NPKHelper::AddImage("P/P.png");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->key(), root_ / "spine/P/P.png");
  EXPECT_EQ(g_opens, 2);
  EXPECT_EQ(g_closes, 2);
}

// Two pictures with the same file name in different folders share one
// entity, and each gets its own cache entry.
TEST_F(NPKHelperTest, SameFileNameInTwoFoldersSharesOneEntity) {
  const std::string a = onDisk("A/x.png", png(4, 4, kRed));
  const std::string b = onDisk("B/x.png", png(4, 4, kRed));
  package({{"x.png", png(3, 5, kBlue)}});
  eng::Texture* ta = NPKHelper::AddImage("A/x.png");
  eng::Texture* tb = NPKHelper::AddImage("B/x.png");
  ASSERT_NE(ta, nullptr);
  ASSERT_NE(tb, nullptr);
  EXPECT_NE(ta, tb);
  EXPECT_EQ(ta->key(), a);
  EXPECT_EQ(tb->key(), b);
  EXPECT_EQ(tb->width(), 3);
  EXPECT_EQ(g_opens, 2);
}

TEST_F(NPKHelperTest, ReadEntityGivesTheEntityBytes) {
  const Bytes bytes = npktest::sampleData(3000, 7);
  package({{"uiwood1.png", bytes}, {"small.bin", {1, 2, 3}}, {"empty.bin", {}}});
  const struct {
    const char* path;
    Bytes want;
  } cases[] = {
      {"UI/uiwood1.png", bytes},
      {"C:\\art\\UIWOOD1.PNG", bytes},  // any folder, any case
      {"small.bin", {1, 2, 3}},
      {"x/empty.bin", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    NPKHelper::Buffer got = NPKHelper::ReadEntity(c.path, packagePath(), g_npkKeyAry);
    ASSERT_TRUE(got);
    ASSERT_EQ(got.size, c.want.size());
    EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), got.data.get()));
  }
  EXPECT_EQ(g_opens, 4);
  EXPECT_EQ(g_closes, 4);
  EXPECT_TRUE(packageLines().empty());
}

TEST_F(NPKHelperTest, ReadEntityRealRefusesMissingArguments) {
  package({{"uiwood1.png", {1, 2, 3}}});
  const int32_t wrongKey[4] = {1, 2, 3, 4};
  const struct {
    const char* what;
    std::string packagePath;
    const int32_t* key;
    std::string name;
  } cases[] = {
      {"no key", packagePath(), nullptr, "uiwood1.png"},
      {"no package path", "", g_npkKeyAry, "uiwood1.png"},
      {"no name", packagePath(), g_npkKeyAry, ""},
      {"no such package", data_ / "nothing", g_npkKeyAry, "uiwood1.png"},
      {"wrong key", packagePath(), wrongKey, "uiwood1.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NPKHelper::Buffer got = NPKHelper::ReadEntityReal(c.packagePath, c.key, c.name);
    EXPECT_FALSE(got);
    EXPECT_EQ(got.size, 0u);
  }
  // None of these is worth a line of the loader's own.
  EXPECT_TRUE(packageLines().empty());
}

// Every failure returns null, says at most its one line, leaves the cache
// as it was and lets the engine load the file from disk afterwards.
TEST_F(NPKHelperTest, FailuresReturnNullAndLeaveTheFileLoad) {
  const Bytes blue = png(8, 6, kBlue);
  // Large enough to be stored compressed, so damage shows when inflating.
  auto goodPackage = [&] {
    std::vector<npkpack::EntitySource> s{npktest::entity("uiwood1.png", npktest::sampleData(4000, 5), kZx)};
    return npktest::buildBytes(s, 27);
  };
  const struct {
    const char* what;
    std::function<void()> setup;
    std::vector<std::string> lines;
  } cases[] = {
      {"no package", [] {}, {}},
      {"name absent from the package",
       [&] {
         package({{"other.png", blue}});
       },
       {"package not find entity,uiwood1.png"}},
      {"package is not a package", [&] { npktest::writeFile(packagePath(), Bytes(300, 0x5A)); }, {}},
      {"package cut inside its header",
       [&] {
         Bytes b = goodPackage();
         b.resize(20);
         npktest::writeFile(packagePath(), b);
       },
       {}},
      {"entity bytes cut off",
       [&] {
         Bytes b = goodPackage();
         b.resize(b.size() - 40);
         npktest::writeFile(packagePath(), b);
       },
       {"package read entity fail,uiwood1.png"}},
      {"entity bytes damaged",
       [&] {
         Bytes b = goodPackage();
         for (size_t i = b.size() - 64; i < b.size(); ++i) b[i] ^= 0xA5;
         npktest::writeFile(packagePath(), b);
       },
       {"package read entity fail,uiwood1.png"}},
      {"entity is not a picture",
       [&] {
         package({{"uiwood1.png", npktest::sampleData(500, 3)}});
       },
       {}},
      {"entity is an empty file",
       [&] {
         package({{"uiwood1.png", {}}});
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(packagePath());
    eng::TextureCache::instance().removeAll();
    log_.clear();
    const std::string full = onDisk("UI/uiwood1.png", png(4, 4, kRed));
    c.setup();

    EXPECT_EQ(NPKHelper::AddImage("UI/uiwood1.png"), nullptr);
    EXPECT_EQ(packageLines(), c.lines);
    EXPECT_EQ(eng::TextureCache::instance().size(), 0u);
    eng::Texture* fromDisk = eng::TextureCache::instance().addImage("UI/uiwood1.png");
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_TRUE(sameColour(fromDisk->pixelAt(0, 0), kRed));
    EXPECT_EQ(g_opens, g_closes);
  }
}

// A picture that is not on the search paths is not looked for in the
// package at all.
TEST_F(NPKHelperTest, PictureMissingOnDiskIsNotLookedUp) {
  package({{"uiwood1.png", png(8, 6, kBlue)}});
  EXPECT_EQ(NPKHelper::AddImage("UI/uiwood1.png"), nullptr);
  EXPECT_EQ(NPKHelper::AddImage(""), nullptr);
  EXPECT_EQ(g_opens, 0);
  EXPECT_TRUE(packageLines().empty());
}

}  // namespace
