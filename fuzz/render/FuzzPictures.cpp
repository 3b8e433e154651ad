// fuzz_pictures: any bytes as a sprite-frame sheet (first byte even) or as an
// encoded picture (first byte odd). Neither may crash, and a refused sheet
// must add no frame.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "base/Ref.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "scene/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace eng;
  static Texture* sheet = [] {
    setLogQuiet(true);
    // SDL keeps its error text in a per-thread buffer made on first use;
    // made here, it is not taken for a leak of the first input.
    SDL_SetError("start");
    Texture* t = Texture::createWithRgba(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255), "fuzz.png");
    t->retain();
    return t;
  }();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    cache.removeAll();
    if (!cache.addSpriteFramesWithJson(text, sheet, "fuzz.plist") && cache.size() != 0) std::abort();
  } else {
    RefPtr<Image> image(Image::create());
    if (image->initWithImageData(text.data(), text.size(), "fuzz") &&
        image->pixels().size() != static_cast<std::size_t>(image->width()) * image->height() * 4)
      std::abort();
  }
  AutoreleasePool::instance().drain();
  return 0;
}
