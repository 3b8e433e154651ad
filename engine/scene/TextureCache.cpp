#include "scene/TextureCache.h"

#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Image.h"
#include "render/Texture.h"

namespace eng {

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache();  // never destroyed: sprites may outlive statics
  return *cache;
}

Texture* TextureCache::addImage(const std::string& path) {
  if (path.empty()) {
    logf("TextureCache: empty picture name");
    return nullptr;
  }
  const std::string full = FileUtils::instance().fullPathForFilename(path);
  if (!full.empty()) {
    if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
  }
  // A key added from memory need not name a file on disk.
  if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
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
  return addImage(image.get(), full);
}

Texture* TextureCache::addImageFromMemory(const std::string& key, const void* data, std::size_t size) {
  RefPtr<Image> image(Image::create());
  if (!image->initWithImageData(data, size, key)) return nullptr;
  return addImage(image.get(), key);
}

Texture* TextureCache::addImage(const Image* image, const std::string& key) {
  Texture* t = Texture::createWithImage(image, key);
  if (!t) return nullptr;
  textures_[key] = t;
  return t;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
  if (key.empty()) return nullptr;
  if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
  const std::string full = FileUtils::instance().fullPathForFilename(key);
  if (full.empty()) return nullptr;
  auto it = textures_.find(full);
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
  if (textures_.erase(key) > 0) return;
  const std::string full = FileUtils::instance().fullPathForFilename(key);
  if (!full.empty()) textures_.erase(full);
}

void TextureCache::removeAll() {
  textures_.clear();
}

}  // namespace eng
