#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "actions/Actions.h"
#include "base/Create.h"
#include "base/Ref.h"
#include "common/EngineFixture.h"
#include "render/Texture.h"
#include "scene/ProgressTimer.h"
#include "scene/Scene.h"
#include "scene/SkeletonAnimation.h"
#include "scene/SkeletonData.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "ui/Timeline.h"

namespace {

using namespace eng;
using testkit::EngineFixture;

// Objects that outlive a failed initialiser because it handed them out.
RefVector<Ref>& keptElsewhere() {
  static RefVector<Ref> kept;
  return kept;
}

// A Ref with a protected constructor and initialiser, reached through the
// friend, like the engine's nodes. Its initialisers succeed or fail on
// request; `lend` makes the failing one hand out a reference first, as an
// initialiser does that schedules itself or joins a parent before failing.
class Made : public Ref {
 public:
  int value = 0;

 protected:
  friend CreateAccess;
  Made() = default;

 private:
  bool init(bool ok, int v) {
    value = v;
    return ok;
  }
  bool initLending(bool ok) {
    keptElsewhere().pushBack(this);
    return ok;
  }

 public:
  static Made* create(bool ok, int v) { return eng::create<Made>(ok, v); }
  static Made* createLending(bool ok) { return eng::createWith<Made>(&Made::initLending, ok); }
};

// A Ref whose constructor is its whole initialisation.
class Plain : public Ref {
 public:
  Plain() = default;
};

class CreateTest : public EngineFixture {
 protected:
  void TearDown() override {
    keptElsewhere().clear();
    EngineFixture::TearDown();
  }
  static std::size_t pooled() { return AutoreleasePool::instance().size(); }
};

TEST_F(CreateTest, SuccessIsAutoreleasedAndFailureLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::function<Ref*()> make;
    bool made;
  } const cases[] = {
      {"init succeeds", [] { return Made::create(true, 7); }, true},
      {"init fails", [] { return Made::create(false, 7); }, false},
      {"named initialiser succeeds", [] { return Made::createLending(true); }, true},
      {"no initialiser", [] { return eng::create<Plain>(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long live = Ref::liveCount();
    const std::size_t pool = pooled();
    Ref* r = c.make();
    EXPECT_EQ(r != nullptr, c.made);
    if (r) {
      // Only the pool's reference, plus the one a lending initialiser gave out.
      EXPECT_EQ(r->referenceCount(), keptElsewhere().contains(r) ? 2u : 1u);
      EXPECT_EQ(pooled(), pool + 1);
    } else {
      EXPECT_EQ(pooled(), pool) << "a failed object never reaches the pool";
    }
    keptElsewhere().clear();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), live) << "nothing outlives the drain";
  }
  EXPECT_EQ(Made::create(true, 42)->value, 42) << "the arguments reach the initialiser";
}

// A failed initialiser that already handed the object out leaves it to its
// holder: deleting it there would leave the holder with a dangling pointer.
TEST_F(CreateTest, FailureAfterHandingOutAReferenceLeavesTheObjectToItsHolder) {
  const long live = Ref::liveCount();
  EXPECT_EQ(Made::createLending(false), nullptr);
  ASSERT_EQ(keptElsewhere().size(), 1u);
  Ref* held = keptElsewhere()[0];
  EXPECT_EQ(held->referenceCount(), 1u) << "the creation reference is gone, the holder's stays";
  EXPECT_EQ(Ref::liveCount(), live + 1);
  keptElsewhere().clear();
  EXPECT_EQ(Ref::liveCount(), live);
}

TEST_F(CreateTest, AdoptingPointerTakesOverTheCreationReference) {
  const long live = Ref::liveCount();
  const std::size_t pool = pooled();
  {
    RefPtr<Plain> owner(eng::adopt, new Plain());
    EXPECT_EQ(owner->referenceCount(), 1u) << "no extra retain";
    EXPECT_EQ(pooled(), pool) << "nothing goes to the pool";
    EXPECT_EQ(Ref::liveCount(), live + 1);
    RefPtr<Plain> second = owner;
    EXPECT_EQ(owner->referenceCount(), 2u);
  }
  EXPECT_EQ(Ref::liveCount(), live) << "the last pointer frees it";
  RefPtr<Plain> none(eng::adopt, nullptr);
  EXPECT_FALSE(none);
}

// The engine's own create functions on bad input: each gives null and
// leaves no object alive, whether it fails before or after allocating.
TEST_F(CreateTest, EngineCreatesRefuseBadInputWithoutLeaking) {
  struct Case {
    const char* what;
    std::function<Ref*()> make;
  } const cases[] = {
      {"move with a negative duration",
       [] {
         return MoveTo::create(-1, {0, 0});
       }},
      {"call without a function", [] { return CallFunc::create(nullptr); }},
      {"sequence with a missing step",
       [] {
         return Sequence::create({DelayTime::create(1), static_cast<FiniteTimeAction*>(nullptr)});
       }},
      {"repeat of nothing", [] { return Repeat::create(nullptr, 2); }},
      {"repeat forever of nothing", [] { return RepeatForever::create(nullptr); }},
      {"ease of nothing", [] { return EaseSineIn::create(nullptr); }},
      {"fade with a non-finite duration", [] { return FadeIn::create(std::numeric_limits<float>::infinity()); }},
      {"progress to a non-finite value", [] { return ProgressTo::create(1, std::numeric_limits<float>::quiet_NaN()); }},
      {"progress display without a sprite", [] { return ProgressTimer::create(nullptr); }},
      {"fade without a scene", [] { return TransitionFade::create(1, nullptr); }},
      {"sprite of a missing picture", [] { return Sprite::create("no/such/picture.png"); }},
      {"sprite without a texture", [] { return Sprite::createWithTexture(nullptr); }},
      {"sprite of a missing frame", [] { return Sprite::createWithSpriteFrameName("no-such-frame"); }},
      {"frame outside its texture",
       [] {
         Texture* t = Texture::createWithRgba(2, 2, std::vector<uint8_t>(16, 255), "tiny");
         return SpriteFrame::create(t, Rect(1, 1, 2, 2));
       }},
      {"texture of the wrong byte count",
       [] {
         return Texture::createWithRgba(2, 2, {1, 2, 3}, "short");
       }},
      {"timeline without data", [] { return ui::Timeline::create(nullptr); }},
      {"skeleton of nothing", [] { return SkeletonAnimation::createWithData(nullptr); }},
      {"skeleton data that is not JSON",
       [] { return SkeletonData::createFromText("not json", "", "none.atlas", 1, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long live = Ref::liveCount();
    EXPECT_EQ(c.make(), nullptr);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), live);
  }
}

}  // namespace
