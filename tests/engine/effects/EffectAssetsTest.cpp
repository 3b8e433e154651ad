// Every skeleton and particle file the game names loads from the built
// resource folder and has exactly the animations, skins and slots the game
// plays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"
#include "common/TestPaths.h"
#include "io/FileUtils.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/ParticleSystem.h"
#include "scene/SkeletonAnimation.h"
#include "scene/TextureCache.h"

namespace eng::test {
namespace {

using Names = std::set<std::string>;

// Points the shared file lookup at the built resources and empties the texture and skeleton caches
// around each test, so that every test loads its files afresh.
class EffectAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path res = testing_support::resourceDir();
    // A fatal failure here makes the test framework skip the test body, but TearDown still runs.
    ASSERT_FALSE(res.empty()) << "TESSARY_RESOURCES is not set";
    FileUtils& fu = FileUtils::instance();
    fu.setResourceRoot(res.string());
    fu.clearSearchPaths();
    // The game's search paths.
    for (const char* p : {"temp", "spine", "UI", "hexagon"}) fu.addSearchPath(p);
    TextureCache::instance().removeAll();
    SkeletonAnimation::purgeDataCache();
  }
  void TearDown() override {
    SkeletonAnimation::purgeDataCache();
    TextureCache::instance().removeAll();
    // Objects from the create functions stay alive in the pool until it is drained, so without
    // this they would carry over into the next test.
    AutoreleasePool::instance().drain();
    FileUtils::instance().clearSearchPaths();
  }
};

// Both ends are included, so numbered(1, 9) gives "1" to "9"; a start above the end gives an empty
// set.
Names numbered(int from, int to) {
  Names n;
  for (int i = from; i <= to; ++i) n.insert(std::to_string(i));
  return n;
}

TEST_F(EffectAssetsTest, EverySkeletonHasTheNamesTheGamePlays) {
  // The animation and skin sets must match exactly, so an extra name in a file fails just as a
  // missing one does. Required slots only have to be present.
  struct Case {
    const char* json;
    const char* atlas;
    const char* page;  // the picture the resource package also holds
    Names animations;
    Names skins;          // besides "default"
    Names requiredSlots;  // slots the game finds by name
  };
  const Case cases[] = {
      {"spine/P/P.json", "spine/P/P.atlas", "P/P.png", {"2", "4", "5", "6", "7"}, {}, {}},
      {"spine/M/M.json", "spine/M/M.atlas", "M/M.png", {"special"}, {}, {}},
      {"spine/combo/combo.json", "spine/combo/combo.atlas", "combo/combo.png", {"3"}, numbered(1, 9), {}},
      {"spine/Gift/gift.json",
       "spine/Gift/gift.atlas",
       "Gift/gift.png",
       {"rock", "close", "scare", "open", "open1"},
       {},
       {}},
      {"spine/Delete/DeleteBtn.json",
       "spine/Delete/DeleteBtn.atlas",
       "Delete/DeleteBtn.png",
       {"static", "delete", "rock"},
       {},
       {}},
      {"spine/Bomb/Bomb.json", "spine/Bomb/Bomb.atlas", "Bomb/Bomb.png", {"Bomb"}, {}, {}},
      {"spine/Return/Return.json", "spine/Return/Return.atlas", "Return/Return.png", {"Return"}, {}, {}},
      {"spine/jc_Delete/Delete.json", "spine/jc_Delete/Delete.atlas", "jc_Delete/Delete.png", {"Delete"}, {}, {}},
      {"spine/Loading/loading.json",
       "spine/Loading/loading.atlas",
       "Loading/loading.png",
       {"animation"},
       {},
       {"QUILLON!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(c.json, c.atlas, 1);
    ASSERT_NE(s, nullptr);
    const SkeletonData* d = s->getData();
    // Sets make the comparison independent of the order in which the file lists its names.
    Names anims, skins;
    for (const auto& a : d->animations()) {
      anims.insert(a.name);
      // Short and lively: nothing lasts past two seconds, nothing is empty.
      EXPECT_GT(a.duration, 0) << a.name;
      EXPECT_LE(a.duration, 2.0f) << a.name;
    }
    // The default skin is kept out of the comparison because the table leaves it out; its presence
    // is asserted separately below.
    for (const auto& k : d->skins())
      if (k.name != "default") skins.insert(k.name);
    EXPECT_EQ(anims, c.animations);
    EXPECT_EQ(skins, c.skins);
    ASSERT_NE(d->defaultSkin(), nullptr);
    for (const std::string& slot : c.requiredSlots) {
      SkeletonSlot* found = s->findSlot(slot);
      ASSERT_NE(found, nullptr) << slot;
      // Finding the slot is not enough: it must also have an attachment in the initial pose,
      // before any animation is set.
      EXPECT_FALSE(found->getAttachmentName().empty()) << slot;
    }
    // One page, the very picture the package names, keyed by its full path.
    ASSERT_EQ(d->pages().size(), 1u);
    // The short name is resolved through the search paths, so "P/P.png" is found under "spine".
    // Equal keys mean that the atlas and the package lead to the same file.
    EXPECT_EQ(d->pages()[0]->key(), FileUtils::instance().fullPathForFilename(c.page));
    // Every skin and animation draws something.
    for (const std::string& skin : c.skins) EXPECT_TRUE(s->setSkin(skin));
    // The skin chosen last stays on for this loop. For the combo skeleton that is "9", as the set
    // is walked in sorted order.
    for (const std::string& anim : c.animations) {
      ASSERT_TRUE(s->setAnimation(0, anim, false));
      // A third of the way in samples the animation while it is under way, rather than at its
      // first or last pose. A 1.5 second animation is drawn at 0.5 seconds.
      s->update(d->findAnimation(anim)->duration / 3);
      // A new renderer for each animation keeps triangles from the previous one out of the count.
      Renderer list;
      s->visit(list, Affine{}, DrawState{});
      EXPECT_GT(list.triangleCount(), 0u) << anim;
    }
  }
}

TEST_F(EffectAssetsTest, EveryFireworkLoadsAndBursts) {
  for (const char* name : {"Blue", "Green", "Red", "Yellow"}) {
    const std::string file = std::string("spine/lihua/") + name + ".plist";
    SCOPED_TRACE(file);
    // The owning pointer holds the system for the whole simulation, independently of the pool.
    RefPtr<ParticleSystem> ps(ParticleSystem::create(file));
    ASSERT_TRUE(ps);
    ASSERT_NE(ps->getTexture(), nullptr);
    // All four colours share the one picture Red.png, so the texture key is the same in each
    // round.
    EXPECT_EQ(ps->getTexture()->key(), FileUtils::instance().fullPathForFilename("lihua/Red.png"));
    EXPECT_TRUE(ps->getConfig().additive);
    // A burst: it stops emitting on its own and every spark dies.
    for (int i = 0; i < 30; ++i) ps->update(1.0f / 60);
    // After 30 steps, half a second, emission must be over while more than 50 sparks still live.
    // Another 240 steps, four seconds, must outlast every one of them.
    EXPECT_GT(ps->getParticleCount(), 50u);
    EXPECT_FALSE(ps->isActive());
    for (int i = 0; i < 240; ++i) ps->update(1.0f / 60);
    EXPECT_EQ(ps->getParticleCount(), 0u);
  }
}

TEST_F(EffectAssetsTest, TheTutorialFingerExists) {
  Texture* t = TextureCache::instance().addImage("spine/finger.png");
  ASSERT_NE(t, nullptr);
  // The width check demands a picture of real size, so a tiny placeholder would not pass.
  EXPECT_GT(t->width(), 100);
}

}  // namespace
}  // namespace eng::test
