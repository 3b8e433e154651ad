#include "NPKHelper.h"

#include <new>

#include "base/Log.h"
#include "base/Ref.h"
#include "io/FileUtils.h"
#include "npk.h"
#include "render/Image.h"
#include "scene/TextureCache.h"

eng::Texture* NPKHelper::AddImage(const std::string& path) {
  const std::string full = eng::FileUtils::instance().fullPathForFilename(path);
  if (full.empty()) return nullptr;

  eng::TextureCache& cache = eng::TextureCache::instance();
  // Looked up by the full path only: a picture loaded once is never read
  // from the package again.
  if (eng::Texture* cached = cache.getTextureForKey(full)) return cached;

  Buffer bytes = ReadEntity(path, PackagePath(), g_npkKeyAry);
  if (!bytes) return nullptr;

  eng::Texture* texture = nullptr;
  eng::RefPtr<eng::Image> image(eng::Image::create());
  if (image->initWithImageData(bytes.data.get(), bytes.size, full)) texture = cache.addImage(image.get(), full);
  // The cache keeps its own copy of the pixels; the decoded ones and the
  // package bytes go now rather than when the autorelease pool drains, so
  // loading a row of large sheets does not hold each one twice.
  (void)image->takePixels();
  return texture;
}

NPKHelper::Buffer NPKHelper::ReadEntity(const std::string& path, const std::string& packagePath, const int32_t* key) {
  return ReadEntityReal(packagePath, key, GetEntityNameFromFileFullPath(path));
}

NPKHelper::Buffer NPKHelper::ReadEntityReal(const std::string& packagePath, const int32_t* key,
                                            const std::string& entityName) {
  Buffer out;
  if (!key || packagePath.empty() || entityName.empty()) return out;

  // A missing or damaged package is not reported here: the picture is then
  // simply loaded from its file.
  NPK_PACKAGE package = npk_package_open(packagePath.c_str(), key);
  if (!package) return out;

  NPK_ENTITY entity = npk_package_get_entity(package, entityName.c_str());
  if (!entity) {
    eng::logf("package not find entity,%s", entityName.c_str());
    npk_package_close(package);
    return out;
  }

  const std::size_t size = npk_entity_get_size(entity);
  // new[] of zero bytes still gives a distinct pointer, so an empty entity
  // comes back as an empty buffer rather than as a failure.
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[size]);
  if (!data || npk_entity_read(entity, data.get()) != 1) {
    eng::logf("package read entity fail,%s", entityName.c_str());
    npk_package_close(package);
    return out;
  }
  npk_package_close(package);
  out.data = std::move(data);
  out.size = size;
  return out;
}

std::string NPKHelper::GetEntityNameFromFileFullPath(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NPKHelper::PackagePath() {
  return eng::FileUtils::instance().writablePath() + kPackageName;
}
