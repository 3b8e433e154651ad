// Frame animations: which frame a sprite shows when, loops, the restore of
// the sprite's own frame, and the named store of animations.
#include <gtest/gtest.h>

#include <vector>

#include "actions/Animate.h"
#include "common/EngineFixture.h"
#include "render/Texture.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

namespace {

using namespace eng;

// A strip of four one-pixel frames on one texture, and a sprite showing a
// fifth frame of its own.
class AnimateFixture : public testkit::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    texture_ = Texture::createWithRgba(5, 1, std::vector<uint8_t>(5 * 4, 255), "strip");
    for (int k = 0; k < 4; ++k) frames_.pushBack(SpriteFrame::create(texture_.get(), Rect(k, 0, 1, 1)));
    own_ = SpriteFrame::create(texture_.get(), Rect(4, 0, 1, 1));
    sprite_ = Sprite::createWithSpriteFrame(own_.get());
    scene()->addChild(sprite_.get());
  }
  void TearDown() override {
    sprite_.reset();
    AnimationCache::instance().removeAll();
    EngineFixture::TearDown();
  }
  // Which of the strip's frames the sprite shows (4: its own, -1: other).
  [[nodiscard]] int shown() const {
    SpriteFrame* f = sprite_->getSpriteFrame();
    if (f == own_.get()) return 4;
    const long i = frames_.indexOf(f);
    return static_cast<int>(i);
  }

  RefPtr<Texture> texture_;
  RefVector<SpriteFrame> frames_;
  RefPtr<SpriteFrame> own_;
  RefPtr<Sprite> sprite_;
};

TEST_F(AnimateFixture, ShowsEachFrameForItsDelayAndEveryLoop) {
  // 0.1 s a frame, two loops: 0.8 s, sampled in the middle of each slot
  // and once past the end.
  Animation* a = Animation::create(frames_, 0.1f, 2);
  ASSERT_NE(a, nullptr);
  EXPECT_DOUBLE_EQ(a->getDuration(), 4 * static_cast<double>(0.1f) * 2);
  sprite_->runAction(Animate::create(a));
  std::vector<int> seen;
  runFrames(1, 0.05f);
  seen.push_back(shown());
  for (int i = 0; i < 8; ++i) {
    runFrames(1, 0.1f);
    seen.push_back(shown());
  }
  const std::vector<int> expected{0, 1, 2, 3, 0, 1, 2, 3, 3};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
  // Without the restore the last frame stays.
  EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateFixture, RestoresTheSpritesOwnFrameWhenAskedAtTheEndAndWhenStoppedEarly) {
  RefPtr<Animation> a = Animation::create(frames_, 0.1f);
  a->setRestoreOriginalFrame(true);
  sprite_->runAction(Animate::create(a.get()));
  runFrames(1, 0.15f);
  EXPECT_EQ(shown(), 1);
  runFrames(3, 0.15f);
  EXPECT_EQ(shown(), 4);

  Action* again = sprite_->runAction(Animate::create(a.get()));
  runFrames(1, 0.25f);
  EXPECT_EQ(shown(), 2);
  sprite_->stopAction(again);
  EXPECT_EQ(shown(), 4);
}

TEST_F(AnimateFixture, BadInputIsRefusedAndANonSpriteTargetOnlyTakesItsTime) {
  RefVector<SpriteFrame> withNull = frames_;
  withNull.pushBack(nullptr);
  EXPECT_EQ(Animation::create(withNull, 0.1f), nullptr);
  EXPECT_EQ(Animation::create(frames_, -0.1f), nullptr);
  EXPECT_EQ(Animation::create(frames_, 0.1f, 0), nullptr);
  EXPECT_EQ(Animate::create(nullptr), nullptr);

  Node* plain = Node::create();
  scene()->addChild(plain);
  plain->runAction(Animate::create(Animation::create(frames_, 0.1f)));
  runFrames(1, 0.2f);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
  runFrames(1, 0.2f);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);

  // No frames: lasts nothing and leaves the sprite alone.
  sprite_->runAction(Animate::create(Animation::create({}, 0.1f)));
  runFrames(1);
  EXPECT_EQ(shown(), 4);
}

TEST_F(AnimateFixture, TheCacheKeepsAnimationsByNameAndReplacesOnANameUsedAgain) {
  AnimationCache& cache = AnimationCache::instance();
  RefPtr<Animation> first = Animation::create(frames_, 0.1f);
  RefPtr<Animation> second = Animation::create(frames_, 0.2f);
  cache.addAnimation(first.get(), "walk");
  EXPECT_EQ(cache.getAnimation("walk"), first.get());
  cache.addAnimation(second.get(), "walk");
  EXPECT_EQ(cache.getAnimation("walk"), second.get());
  EXPECT_EQ(cache.size(), 1u);
  cache.addAnimation(nullptr, "run");
  cache.addAnimation(first.get(), "");
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.getAnimation("run"), nullptr);
  cache.removeAnimation("walk");
  EXPECT_EQ(cache.getAnimation("walk"), nullptr);
}

}  // namespace
