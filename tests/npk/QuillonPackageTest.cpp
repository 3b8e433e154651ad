// The game's package as the build makes it: every picture the main scene
// loads is in it, holds the bytes of the file it stands for and decodes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "NpkTestUtil.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "common/ScratchDir.h"
#include "io/FileUtils.h"
#include "npk.h"
#include "npk/NPKHelper.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "scene/TextureCache.h"

namespace {

// Checks a built package against the picture files it stands for, first by reading its entities
// directly and then through the loading call the main scene uses. The fixture points the engine's
// shared singletons at the resource folder, resolves every listed picture to its full path and
// collects log lines, and its teardown undoes those settings after each test. Both tests walk that
// picture list: one compares bytes, decoding, flags and names, the other counts file opens and
// looks at the texture cache.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

int g_opens = 0;
// Counts only the opens that succeed. The mode argument is ignored, so the file is always opened
// read-only, and a failure passes its negative result back to the caller.
int countingOpen(const char* path, const char*) {
  const int fd = ::open(path, O_RDONLY);
  if (fd >= 0) ++g_opens;
  return fd;
}

// The built resource folder with the game's search paths.
class QuillonPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* env = std::getenv("TESSARY_RESOURCES");
    // An unset or empty variable falls back to the folder two levels above the package file:
    // a/b/c.npk gives a.
    resources_ = env && *env ? env : std::filesystem::path(QUILLON_PACKAGE).parent_path().parent_path().string();
    eng::FileUtils& fu = eng::FileUtils::instance();
    previousRoot_ = fu.resourceRoot();
    previousWritable_ = fu.writablePath();
    fu.setResourceRoot(resources_);
    fu.clearSearchPaths();
    for (const std::string& sp : split(QUILLON_SEARCH_PATHS)) fu.addSearchPath(sp);
    eng::TextureCache::instance().removeAll();
    eng::setLogQuiet(true);
    // The sink captures this, so it has to be replaced before the fixture dies. It is installed
    // ahead of the first ASSERT: a fatal failure in SetUp skips the test body but still runs
    // TearDown, which needs previousSink_ to be set.
    previousSink_ = eng::setLogSink([this](std::string_view line) { log_.emplace_back(line); });

    ASSERT_TRUE(std::filesystem::exists(QUILLON_PACKAGE)) << "the build made no package";
    for (const std::string& picture : split(QUILLON_PICTURES)) {
      const std::string full = fu.fullPathForFilename(picture);
      ASSERT_FALSE(full.empty()) << picture << " is not in the resource folder";
      pictures_.push_back({picture, full});
    }
    // A changed picture list needs a new number here.
    ASSERT_EQ(pictures_.size(), 19u);
  }

  void TearDown() override {
    npk_io_open_func(nullptr);
    eng::TextureCache::instance().removeAll();
    eng::AutoreleasePool::instance().drain();
    eng::setLogSink(previousSink_);
    eng::setLogQuiet(false);
    eng::FileUtils& fu = eng::FileUtils::instance();
    fu.clearSearchPaths();
    fu.setResourceRoot(previousRoot_);
    fu.setWritablePath(previousWritable_);
  }

  struct Picture {
    std::string name;  // as the game names it
    std::string full;  // where the engine finds it
  };
  std::string resources_;
  std::vector<Picture> pictures_;
  std::vector<std::string> log_;

 private:
  std::string previousRoot_, previousWritable_;
  eng::LogSink previousSink_;
};

TEST_F(QuillonPackage, HoldsEveryPictureAsItsFileAndEachDecodes) {
  std::set<std::string> expected;
  for (const Picture& p : pictures_) {
    SCOPED_TRACE(p.name);
    const std::string entity = NPKHelper::GetEntityNameFromFileFullPath(p.name);
    EXPECT_TRUE(expected.insert(entity).second) << "two pictures share the entity " << entity;
    NPKHelper::Buffer bytes = NPKHelper::ReadEntityReal(QUILLON_PACKAGE, g_npkKeyAry, entity);
    ASSERT_TRUE(bytes);
    const npktest::Bytes onDisk = npktest::readFile(p.full);
    // This has to stop the test on a mismatch, because std::equal below reads onDisk.size() bytes
    // from the buffer without knowing its length.
    ASSERT_EQ(bytes.size, onDisk.size());
    EXPECT_TRUE(std::equal(onDisk.begin(), onDisk.end(), bytes.data.get()));
    eng::RefPtr<eng::Image> image(eng::Image::create());
    ASSERT_TRUE(image->initWithImageData(bytes.data.get(), bytes.size, p.name));
    EXPECT_FALSE(image->empty());
  }

  // Nothing else is in it, and every entity is compressed and enciphered.
  npktest::OpenPackage package(QUILLON_PACKAGE);
  ASSERT_TRUE(package);
  std::set<std::string> names;
  for (NPK_ENTITY e = npk_package_get_first_entity(package.get()); e; e = npk_entity_next(e)) {
    names.insert(npk_entity_get_name(e));
    int flags = 0;
    ASSERT_EQ(npk_entity_get_current_flag(e, &flags), NPK_SUCCESS);
    EXPECT_EQ(flags & (NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA),
              int{NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA})
        << npk_entity_get_name(e);
  }
  // Comparing whole sets catches missing and extra entities alike, though a name stored twice
  // would collapse into one.
  EXPECT_EQ(names, expected);
}

// As the main scene loads them: the package copied into the writable
// directory, one AddImage per picture, each opening the package once.
TEST_F(QuillonPackage, MainSceneLoadsEveryPictureFromIt) {
  testing_support::ScratchDir data;
  std::filesystem::copy_file(QUILLON_PACKAGE, data / NPKHelper::kPackageName);
  eng::FileUtils::instance().setWritablePath(data.path());
  g_opens = 0;
  npk_io_open_func(countingOpen);

  for (const Picture& p : pictures_) {
    SCOPED_TRACE(p.name);
    eng::Texture* t = NPKHelper::AddImage(p.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->key(), p.full);
    // Asking the cache by the plain name must give back the very same texture, so both routes have
    // to agree on the key.
    EXPECT_EQ(eng::TextureCache::instance().addImage(p.name), t);
  }
  EXPECT_EQ(g_opens, static_cast<int>(pictures_.size()));
  // front() is evaluated only when the expectation fails, so it is never called on an empty log.
  EXPECT_TRUE(log_.empty()) << log_.front();
}

}  // namespace
