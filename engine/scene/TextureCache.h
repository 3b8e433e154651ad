#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "base/Ref.h"

namespace eng {

class Image;
class Texture;

// The process-wide store of textures, keyed by the full path of the file
// each was loaded from (or by the key it was added under from memory), both
// normalised (FileUtils::normalizePath), so every spelling of one path finds
// one texture. Names and keys holding a NUL byte are refused.
//
// Every lookup by a resource name resolves the name to its full path first
// and looks in the cache before touching the disk, so a picture added from
// memory under a full path (the resource-package loader does this) serves
// every later sprite, sprite-frame sheet or skeleton that names the same
// file: the file on disk is then never read.
//
// The cache holds a reference to each texture until removeAll or
// removeTextureForKey; sprites and frames hold their own references, so a
// texture dropped from the cache stays alive while something draws it.
// Main thread only.
class TextureCache {
 public:
  static TextureCache& instance();
  TextureCache(const TextureCache&) = delete;  // singleton
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of the named picture: from the cache when its full path (or
  // the name itself, for a key added from memory) is there, else read and
  // decoded. Null, with a log line, when the file is missing or is not a
  // picture.
  Texture* addImage(const std::string& path);
  // Decodes an encoded picture held in memory and stores it under `key`
  // (replacing what was there). Null, with a log line, when it does not
  // decode; the cache is then unchanged.
  Texture* addImageFromMemory(const std::string& key, const void* data, std::size_t size);
  // Stores a decoded image under `key` (replacing what was there). Null when
  // the image is null or empty.
  Texture* addImage(const Image* image, const std::string& key);

  // A full path (or memory key) as it stands, or a resource name that
  // resolves to a cached full path; null when not cached. Never loads.
  [[nodiscard]] Texture* getTextureForKey(const std::string& key) const;
  [[nodiscard]] bool hasTexture(const std::string& key) const { return getTextureForKey(key) != nullptr; }
  void removeTextureForKey(const std::string& key);
  void removeAll();
  [[nodiscard]] std::size_t size() const { return textures_.size(); }

 private:
  // Stores an image decoded for the cache, taking its pixels.
  Texture* addDecoded(Image& image, const std::string& key);
  TextureCache() = default;
  std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace eng
