// Loading the main scene's nineteen pictures out of the resource package
// into the texture cache, as at the first start: for each picture, open the
// package, read and inflate its entity, decode the PNG and make the texture.
// The cache is emptied between iterations so every one loads all nineteen.
// Against it: the same pictures loaded from their files by the cache.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NpkWriter.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "io/FileUtils.h"
#include "npk.h"
#include "npk/NPKHelper.h"
#include "render/Texture.h"
#include "scene/TextureCache.h"

namespace {

struct PictureSpec {
  const char* path;  // as the game names it
  const char* file;  // where it lies under the resource root
  int w, h;
};

// Sizes in the range of the game's sheets and skeleton pictures.
const PictureSpec kPictures[] = {
    {"UI/uiwood1.png", "UI/uiwood1.png", 1024, 1024},
    {"UI/uiwood2.png", "UI/uiwood2.png", 1024, 1024},
    {"UI/uiwood3.png", "UI/uiwood3.png", 1024, 1024},
    {"UI/uiwood4.png", "UI/uiwood4.png", 1024, 1024},
    {"UI/uiwood5.png", "UI/uiwood5.png", 1024, 1024},
    {"UI/uiwood6.png", "UI/uiwood6.png", 1024, 1024},
    {"UI/uiwood7.png", "UI/uiwood7.png", 1024, 1024},
    {"UI/hexagonWood.png", "UI/hexagonWood.png", 1024, 512},
    {"spine/finger.png", "spine/finger.png", 256, 256},
    {"Bomb/Bomb.png", "spine/Bomb/Bomb.png", 512, 512},
    {"combo/combo.png", "spine/combo/combo.png", 512, 512},
    {"Delete/DeleteBtn.png", "spine/Delete/DeleteBtn.png", 512, 512},
    {"Gift/gift.png", "spine/Gift/gift.png", 512, 512},
    {"jc_Delete/Delete.png", "spine/jc_Delete/Delete.png", 512, 512},
    {"lihua/Red.png", "spine/lihua/Red.png", 64, 64},
    {"Loading/loading.png", "spine/Loading/loading.png", 512, 256},
    {"M/M.png", "spine/M/M.png", 512, 512},
    {"P/P.png", "spine/P/P.png", 512, 512},
    {"Return/Return.png", "spine/Return/Return.png", 512, 512},
};

// Sheet-like pixels: flat rounded panels of a few colours on transparency,
// shaded edges and a little noise, so the PNG compresses like drawn art.
std::vector<uint8_t> sheetPixels(int w, int h, int seed) {
  std::vector<uint8_t> px(size_t(w) * h * 4, 0);
  uint32_t rnd = 0x9E3779B9u * uint32_t(seed + 1);
  const int cell = 96;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int cx = x % cell, cy = y % cell;
      const bool inside = cx > 6 && cx < cell - 6 && cy > 6 && cy < cell - 6;
      if (!inside) continue;
      rnd = rnd * 1664525u + 1013904223u;
      const int tone = ((x / cell) * 7 + (y / cell) * 3 + seed) % 5;
      const int shade = (cy * 40) / cell + int(rnd >> 30);
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(std::min(255, 120 + tone * 25 + shade));
      p[1] = uint8_t(std::min(255, 80 + tone * 30 + shade / 2));
      p[2] = uint8_t(std::min(255, 40 + tone * 20));
      p[3] = 255;
    }
  }
  return px;
}

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& scratch) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s || IMG_SavePNG(s, scratch.c_str()) != 0) {
    std::fprintf(stderr, "npk helper bench: cannot encode a picture: %s\n", IMG_GetError());
    std::abort();
  }
  SDL_FreeSurface(s);
  std::ifstream in(scratch, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A resource root holding the nineteen pictures as files and a writable
// directory holding them in the package "quillon".
struct Fixture {
  std::string root, data;
  size_t pngBytes = 0, pixelBytes = 0;

  Fixture() {
    char rootTmpl[] = "/tmp/npk-helper-bench-res-XXXXXX";
    char dataTmpl[] = "/tmp/npk-helper-bench-data-XXXXXX";
    if (!mkdtemp(rootTmpl) || !mkdtemp(dataTmpl)) std::abort();
    root = std::string(rootTmpl) + "/";
    data = std::string(dataTmpl) + "/";
    std::vector<npkpack::EntitySource> entities;
    int seed = 0;
    for (const PictureSpec& p : kPictures) {
      std::vector<uint8_t> png = encodePng(sheetPixels(p.w, p.h, seed++), p.w, p.h, data + "encode.png");
      std::filesystem::path file = root + p.file;
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
      pngBytes += png.size();
      pixelBytes += size_t(p.w) * p.h * 4;
      npkpack::EntitySource e;
      e.name = NPKHelper::GetEntityNameFromFileFullPath(p.path);
      e.data = std::move(png);
      e.flags = NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA;
      entities.push_back(std::move(e));
    }
    std::filesystem::remove(data + "encode.png");
    npkpack::PackageOptions options;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!npkpack::buildPackage(entities, options, bytes, error) ||
        !npkpack::writeFileAtomically(data + NPKHelper::kPackageName, bytes, error)) {
      std::fprintf(stderr, "npk helper bench: cannot build the package: %s\n", error.c_str());
      std::abort();
    }
    use(root, data);
  }
  // Points the engine at a resource root and writable directory, with the
  // game's search paths.
  static void use(const std::string& root, const std::string& data) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    fu.setResourceRoot(root);
    fu.clearSearchPaths();
    for (const char* sp : {"temp", "spine", "UI", "hexagon"}) fu.addSearchPath(sp);
    fu.setWritablePath(data);
    eng::setLogQuiet(true);
    eng::TextureCache::instance().removeAll();
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::remove_all(data, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  Fixture::use(f.root, f.data);
  return f;
}

void setCounters(benchmark::State& state, const Fixture& f) {
  state.counters["png_MB"] = double(f.pngBytes) / 1e6;
  state.counters["pixels_MB"] = double(f.pixelBytes) / 1e6;
  state.counters["pictures"] = double(std::size(kPictures));
}

void BM_NPKHelperAddNineteenPictures(benchmark::State& state) {
  Fixture& f = fixture();
  eng::TextureCache& cache = eng::TextureCache::instance();
  for (auto _ : state) {
    for (const PictureSpec& p : kPictures) {
      if (!NPKHelper::AddImage(p.path)) {
        state.SkipWithError("a picture did not load from the package");
        return;
      }
    }
    state.PauseTiming();
    cache.removeAll();
    eng::AutoreleasePool::instance().drain();
    state.ResumeTiming();
  }
  setCounters(state, f);
}
BENCHMARK(BM_NPKHelperAddNineteenPictures)->Unit(benchmark::kMillisecond);

// The ordinary load of the same pictures from their files: what the package
// costs on top is opening it, deciphering and inflating.
void BM_TextureCacheAddNineteenFiles(benchmark::State& state) {
  Fixture& f = fixture();
  eng::TextureCache& cache = eng::TextureCache::instance();
  for (auto _ : state) {
    for (const PictureSpec& p : kPictures) {
      if (!cache.addImage(p.path)) {
        state.SkipWithError("a picture did not load from its file");
        return;
      }
    }
    state.PauseTiming();
    cache.removeAll();
    eng::AutoreleasePool::instance().drain();
    state.ResumeTiming();
  }
  setCounters(state, f);
}
BENCHMARK(BM_TextureCacheAddNineteenFiles)->Unit(benchmark::kMillisecond);

// The package and pictures the build made, when they are there.
void BM_NPKHelperAddBuiltPackage(benchmark::State& state) {
  const std::string res = std::string(TESSARY_RESOURCE_DIR) + "/";
  const std::string package = res + "temp/" + NPKHelper::kPackageName;
  if (!std::filesystem::exists(package)) {
    state.SkipWithError("the build made no package");
    return;
  }
  char dataTmpl[] = "/tmp/npk-helper-bench-built-XXXXXX";
  if (!mkdtemp(dataTmpl)) std::abort();
  const std::string data = std::string(dataTmpl) + "/";
  std::filesystem::copy_file(package, data + NPKHelper::kPackageName);
  Fixture::use(res, data);
  eng::TextureCache& cache = eng::TextureCache::instance();
  size_t pixels = 0;
  for (auto _ : state) {
    pixels = 0;
    for (const PictureSpec& p : kPictures) {
      eng::Texture* t = NPKHelper::AddImage(p.path);
      if (!t) {
        state.SkipWithError("a picture did not load from the built package");
        break;
      }
      pixels += size_t(t->width()) * size_t(t->height()) * 4;
    }
    state.PauseTiming();
    cache.removeAll();
    eng::AutoreleasePool::instance().drain();
    state.ResumeTiming();
  }
  state.counters["package_MB"] = double(std::filesystem::file_size(package)) / 1e6;
  state.counters["pixels_MB"] = double(pixels) / 1e6;
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_NPKHelperAddBuiltPackage)->Unit(benchmark::kMillisecond);

// The second and later AddImage of a picture: the cache short cut only.
void BM_NPKHelperCachedPicture(benchmark::State& state) {
  fixture();
  if (!NPKHelper::AddImage(kPictures[0].path)) {
    state.SkipWithError("the picture did not load from the package");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(NPKHelper::AddImage(kPictures[0].path));
  eng::TextureCache::instance().removeAll();
  eng::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_NPKHelperCachedPicture);

}  // namespace
