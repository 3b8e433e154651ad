// Frame cost of pictures: building the draw list of many sprites (paid every
// frame, headless too) apart from rasterising it with SDL's software
// renderer (paid only for shots headless, every frame in a window), and
// decoding a sheet-sized PNG.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "base/Ref.h"
#include "render/Image.h"
#include "render/Rasterizer.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

using namespace eng;

RefPtr<Texture> tileTexture() {
  std::vector<uint8_t> px(194 * 226 * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = 255;
    px[i + 1] = 255;
    px[i + 2] = 255;
    // i steps by 4, so alpha runs 0, 4, up to 252, then 256 % 255 = 1, and so on. It never reaches
    // 255, which leaves every pixel at least slightly see-through.
    px[i + 3] = static_cast<uint8_t>(i % 255);
  }
  return RefPtr<Texture>(Texture::createWithRgba(194, 226, std::move(px), "tile"));
}

// `count` tinted, slightly rotated tiles spread over the stage.
RefPtr<Node> tiles(Texture* texture, int count) {
  RefPtr<Node> root(Node::create());
  for (int i = 0; i < count; ++i) {
    Sprite* s = Sprite::createWithTexture(texture);
    // Since 925 is 25 x 37, x repeats every 25 tiles while y moves on: tile 0 sits at (100, 100)
    // and tile 25 at (100, 1425).
    s->setPosition(static_cast<float>(100 + (i * 37) % 925), static_cast<float>(100 + (i * 53) % 2236));
    // The casts wrap at 256: tile 37 gets red 259 - 256 = 3.
    s->setColor({static_cast<uint8_t>(i * 7), 128, static_cast<uint8_t>(255 - i)});
    s->setRotation(static_cast<float>(i % 30));
    root->addChild(s);
  }
  // Drops the pool's references before any timing starts. The tree survives because root is held
  // by a RefPtr and the sprites are its children.
  AutoreleasePool::instance().drain();
  return root;
}

void BM_DrawListOfSprites(benchmark::State& state) {
  RefPtr<Texture> texture = tileTexture();
  RefPtr<Node> root = tiles(texture.get(), static_cast<int>(state.range(0)));
  Renderer list;
  for (auto _ : state) {
    // Without this the list would grow with every iteration.
    list.clear();
    root->visit(list, Affine{}, DrawState{});
    benchmark::DoNotOptimize(list.triangleCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawListOfSprites)->Arg(100)->Arg(500);

void BM_RasterizeSprites(benchmark::State& state) {
  Director::instance().setDesignResolutionSize(1125, 2436, ResolutionPolicy::FixedHeight);
  RefPtr<Texture> texture = tileTexture();
  RefPtr<Node> root = tiles(texture.get(), static_cast<int>(state.range(0)));
  Renderer list;
  // The list is built once, outside the loop, so only rasterising is timed.
  root->visit(list, Affine{}, DrawState{});
  auto target = OffscreenTarget::create(540, 960);
  for (auto _ : state) {
    target->render(list);
    benchmark::DoNotOptimize(target->pixelAt(10, 10));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RasterizeSprites)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
  // The pitch is in bytes, hence the division by 4 to step in pixels. The top byte is set to make
  // each pixel opaque on little-endian machines.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
          static_cast<uint32_t>((x * 31) ^ (y * 17)) | 0xff000000u;
  // The memory stream cannot grow, so it gets twice the raw pixel size plus 4096 bytes: 2,101,248
  // for a side of 512.
  std::vector<char> buffer(static_cast<std::size_t>(side) * side * 8 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The last argument 0 leaves the stream open, so that its position can be read next as the
  // length of the PNG.
  IMG_SavePNG_RW(s, rw, 0);
  const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  for (auto _ : state) {
    RefPtr<Image> image(Image::create());
    benchmark::DoNotOptimize(image->initWithImageData(buffer.data(), size));
    // Drained in every iteration so that released objects do not pile up over the run.
    AutoreleasePool::instance().drain();
  }
  // Counts decoded pixel bytes, not the size of the PNG.
  state.SetBytesProcessed(state.iterations() * side * side * 4);
}
BENCHMARK(BM_DecodePng)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
