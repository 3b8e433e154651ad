/*
 * Gives a test its own resource folder, a captured log and freshly reset singletons. SetUp points
 * FileUtils at the scratch folder; the test then writes pictures and sheets under root_, drives
 * the caches, and checks the outcome with logged() and colorNear(). TearDown hands back the root
 * and the log sink that SetUp saved, because both are process-wide and would otherwise leak into
 * the next test.
 */
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Log.h"
#include "common/ScratchDir.h"
#include "common/TestPaths.h"
#include "base/Math.h"
#include "base/Ref.h"
#include "io/FileUtils.h"
#include "render/Rasterizer.h"
#include "scene/Director.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

namespace eng::test {

// A resource root in a fresh temporary folder, pictures written into it with
// SDL_image, the log captured, and every cache emptied before and after.
class RenderFixture : public ::testing::Test {
 protected:
  // The old root and sink are saved as they are replaced, for TearDown to restore. The new sink
  // captures this, so it must not stay installed once the fixture is gone.
  void SetUp() override {
    FileUtils& fu = FileUtils::instance();
    previousRoot_ = fu.resourceRoot();
    fu.setResourceRoot(root_);
    fu.clearSearchPaths();
    TextureCache::instance().removeAll();
    SpriteFrameCache::instance().removeAll();
    Director::instance().reset();
    Director::instance().setDesignResolutionSize(1125, 2436, ResolutionPolicy::FixedHeight);
    Director::instance().setFrameSize({540, 960});
    setStageClearColor({0, 0, 0, 255});
    setLogQuiet(true);
    previousSink_ = setLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }

  // The pool is drained while the capturing sink is still installed, so whatever dying objects log
  // still lands in log_.
  void TearDown() override {
    Director::instance().reset();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    AutoreleasePool::instance().drain();
    setLogSink(previousSink_);
    setLogQuiet(false);
    FileUtils::instance().clearSearchPaths();
    FileUtils::instance().setResourceRoot(previousRoot_);
  }

  // A picture of `w` x `h` pixels; `paint(x, y)` gives each pixel's colour.
  template <class F>
  std::string writePng(const std::string& name, int w, int h, F paint) {
    // Name is appended with no separator, so root_ has to end in one.
    const std::string path = root_ + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Color4B c = paint(x, y);
        // RGBA32 puts the bytes in memory as r, g, b, a on either endianness. Rows advance by
        // pitch, since SDL may pad them beyond w * 4 bytes.
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    }
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return path;
  }

  std::string writeSolidPng(const std::string& name, int w, int h, Color4B c) {
    return writePng(name, w, h, [c](int, int) { return c; });
  }

  std::string writeText(const std::string& name, const std::string& text) {
    scratch_.put(name, text);
    return root_ + name;
  }

  static std::string readBytes(const std::string& path) { return testing_support::readWholeFile(path); }

  [[nodiscard]] bool logged(const std::string& part) const {
    for (const std::string& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  testing_support::ScratchDir scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  const std::string root_ = scratch_.path();
  std::vector<std::string> log_;

 private:
  std::string previousRoot_;
  LogSink previousSink_;
};

inline ::testing::AssertionResult colorNear(const Color4B& got, const Color4B& want, int tolerance = 2) {
  // The tolerance is inclusive: with 2, a channel of 253 matches 255 and 252 does not.
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a)) {
    return ::testing::AssertionFailure() << "got (" << int{got.r} << "," << int{got.g} << "," << int{got.b} << ","
                                         << int{got.a} << ") want (" << int{want.r} << "," << int{want.g} << ","
                                         << int{want.b} << "," << int{want.a} << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace eng::test
