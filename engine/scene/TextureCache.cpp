#include "scene/TextureCache.h"

#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Image.h"
#include "render/Texture.h"

namespace eng {

namespace {

// One spelling per picture: "combo/combo.png", "./combo/combo.png" and
// "combo//combo.png" are one file and must be one texture, not one copy per
// spelling. A name with a NUL is no file name at all (the system would read
// only the part before it).
bool usableName(const std::string& name) {
  return !name.empty() && name.find('\0') == std::string::npos;
}

std::string keyOf(const std::string& name) {
  return FileUtils::normalizePath(name);
}

}  // namespace

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache();  // never destroyed: sprites may outlive statics
  return *cache;
}

Texture* TextureCache::addImage(const std::string& path) {
  if (!usableName(path)) {
    logf(path.empty() ? "TextureCache: empty picture name" : "TextureCache: picture name with a NUL byte refused");
    return nullptr;
  }
  const std::string name = keyOf(path);
  const std::string found = FileUtils::instance().fullPathForFilename(name);
  const std::string full = found.empty() ? found : keyOf(found);
  if (!full.empty()) {
    if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
  }
  // A key added from memory need not name a file on disk.
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
  if (full.empty()) {
    logf("TextureCache: picture \"%s\" not found", path.c_str());
    return nullptr;
  }
  std::optional<std::string> bytes = FileUtils::instance().readFile(full);
  if (!bytes) {
    logf("TextureCache: cannot read \"%s\"", full.c_str());
    return nullptr;
  }
  RefPtr<Image> image(Image::create());
  if (!image->initWithImageData(bytes->data(), bytes->size(), full)) return nullptr;
  return addDecoded(*image, full);
}

Texture* TextureCache::addImageFromMemory(const std::string& key, const void* data, std::size_t size) {
  if (!usableName(key)) {
    logf("TextureCache: picture key that is empty or holds a NUL byte refused");
    return nullptr;
  }
  RefPtr<Image> image(Image::create());
  if (!image->initWithImageData(data, size, key)) return nullptr;
  return addDecoded(*image, key);
}

Texture* TextureCache::addDecoded(Image& image, const std::string& key) {
  if (!usableName(key)) return nullptr;
  const std::string k = keyOf(key);
  // The picture was decoded for this texture alone: its pixels move in.
  const int w = image.width(), h = image.height();
  Texture* t = Texture::createWithRgba(w, h, image.takePixels(), k);
  if (!t) return nullptr;
  textures_[k] = t;
  return t;
}

Texture* TextureCache::addImage(const Image* image, const std::string& key) {
  if (!usableName(key)) return nullptr;
  const std::string k = keyOf(key);
  Texture* t = Texture::createWithImage(image, k);
  if (!t) return nullptr;
  textures_[k] = t;
  return t;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
  if (!usableName(key)) return nullptr;
  const std::string k = keyOf(key);
  if (auto it = textures_.find(k); it != textures_.end()) return it->second.get();
  const std::string full = FileUtils::instance().fullPathForFilename(k);
  if (full.empty()) return nullptr;
  auto it = textures_.find(keyOf(full));
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
  if (!usableName(key)) return;
  const std::string k = keyOf(key);
  if (textures_.erase(k) > 0) return;
  const std::string full = FileUtils::instance().fullPathForFilename(k);
  if (!full.empty()) textures_.erase(keyOf(full));
}

void TextureCache::removeAll() {
  textures_.clear();
}

}  // namespace eng
