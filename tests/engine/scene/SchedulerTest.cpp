/*
 * Checks when timers and per-frame updates fire, and that callbacks may change the schedule or
 * remove their own node. Nodes go under scene() because timers wait while a node is off stage.
 * Time moves only through runFrames or Director::mainLoop, so the number of calls follows exactly
 * from the frame count and the frame length.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Create.h"
#include "common/EngineFixture.h"
#include "scene/Node.h"
#include "scene/Scheduler.h"

namespace {

using namespace eng;
using testkit::EngineFixture;

class SchedulerTest : public EngineFixture {
 protected:
  Node* addNode() {
    Node* n = Node::create();
    scene()->addChild(n);
    return n;
  }
};

// The repeat value counts the calls after the first, so 2 gives three calls. A delay replaces the
// first interval: 1 s and then 0.5 s gives calls at 1.0 and 1.5 s, two within 90 frames. Time left
// over is carried on: two frames of 0.36 s make 0.72 s and seven calls at 0.1 s, where dropping
// the remainder would give six.
TEST_F(SchedulerTest, IntervalCountsOverFrames) {
  struct Case {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    float dt;
    int calls;
  };
  const unsigned forever = Scheduler::kRepeatForever;
  const Case cases[] = {
      {"every frame", 0, forever, 0, 10, 1.0f / 60, 10},
      {"0.5 s over 1 s", 0.5f, forever, 0, 60, 1.0f / 60, 2},
      {"0.5 s over one frame less", 0.5f, forever, 0, 59, 1.0f / 60, 1},
      {"0.1 s over 1 s", 0.1f, forever, 0, 60, 1.0f / 60, 10},
      {"1 s over 10 min", 1, forever, 0, 36000, 1.0f / 60, 600},
      {"repeat 2: three calls in all", 0.25f, 2, 0, 600, 1.0f / 60, 3},
      {"delay 1 s, then every 0.5 s", 0.5f, forever, 1.0f, 90, 1.0f / 60, 2},
      {"delay only, once", 0, 0, 0.03f, 10, 1.0f / 60, 1},
      {"long frames catch up", 0.1f, forever, 0, 2, 0.36f, 7},
  };
  for (const Case& c : cases) {
    int calls = 0;
    Node* n = addNode();
    n->schedule([&](float) { ++calls; }, c.interval, c.repeat, c.delay, "t");
    runFrames(c.frames, c.dt);
    EXPECT_EQ(calls, c.calls) << c.name;
    // The callback refers to calls, which ends with this pass, so the timer must be gone by then.
    n->removeFromParent();
  }
}

TEST_F(SchedulerTest, FirstCallOfATimerSetUpBetweenFrames) {
  // The 0.03 s post-drop step: 1/60 s frames reach 0.03 s in the second.
  int firedAt = 0, frame = 0;
  Node* n = addNode();
  n->scheduleOnce([&](float) { firedAt = frame; }, 0.03f, "drop");
  // Steps the loop by hand so that the callback can read the number of the frame it runs in.
  for (frame = 1; frame <= 5; ++frame) Director::instance().mainLoop(kFrame);
  EXPECT_EQ(firedAt, 2);
  EXPECT_FALSE(n->isScheduled("drop"));
}

TEST_F(SchedulerTest, PerFrameUpdateReceivesTheDelta) {
  struct Counter : Node {
    static Counter* create() { return eng::create<Counter>(); }
    void update(float dt) override {
      total += dt;
      ++calls;
    }
    float total = 0;
    int calls = 0;
  };
  Counter* c = Counter::create();
  scene()->addChild(c);
  c->scheduleUpdate();
  c->scheduleUpdate();  // twice is still once per frame
  runFrames(30);
  EXPECT_EQ(c->calls, 30);
  // Thirty deltas of 1/60 s add up to 0.5 s; a second registration would have doubled both the sum
  // and the calls.
  EXPECT_NEAR(c->total, 0.5f, 1e-5f);
  c->unscheduleUpdate();
  runFrames(5);
  EXPECT_EQ(c->calls, 30);
}

// The timer is dropped while its own callback is running, and ten more frames must not call it
// again.
TEST_F(SchedulerTest, CallbackThatUnschedulesItself) {
  int calls = 0;
  Node* n = addNode();
  n->schedule(
      [&](float) {
        ++calls;
        n->unschedule("self");
      },
      0, "self");
  runFrames(1, 1.0f);  // a long frame would fire a 0-interval timer once anyway
  runFrames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(n->isScheduled("self"));
}

// Each entry is the frame number times 10 plus 1 or 2 for the timer. 11 is the first timer in
// frame 1; 22 and 32 show that the second, though due every frame, skips the frame it was added
// in.
TEST_F(SchedulerTest, TimerScheduledInACallbackStartsNextFrame) {
  std::vector<int> log;
  int frame = 0;
  Node* n = addNode();
  n->scheduleOnce(
      [&](float) {
        log.push_back(frame * 10 + 1);
        n->schedule([&](float) { log.push_back(frame * 10 + 2); }, 0, "second");
      },
      0.0001f, "first");
  for (frame = 1; frame <= 3; ++frame) Director::instance().mainLoop(kFrame);
  EXPECT_EQ(log, (std::vector<int>{11, 22, 32}));
}

TEST_F(SchedulerTest, NodeRemovedInsideItsOwnTimerAndUpdate) {
  // Only the parent holds these nodes, so removal frees them while their own
  // callback is on the stack (run under ASan).
  struct SelfRemover : Node {
    static SelfRemover* create() { return eng::create<SelfRemover>(); }
    void update(float) override {
      removeFromParent();
      name_ = "still usable";  // our own member, after the removal
    }
  };
  const long before = Ref::liveCount();
  Node* timed = addNode();
  int calls = 0;
  timed->schedule(
      [timed, &calls](float) {
        ++calls;
        timed->removeFromParent();
        timed->setName("still usable");
      },
      0, "t");
  SelfRemover* updated = SelfRemover::create();
  scene()->addChild(updated);
  updated->scheduleUpdate();
  // Both nodes act in the first frame. The other four would raise calls if a removed node kept its
  // timer.
  runFrames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
  // The count was taken before either node existed, so equality means both have been freed.
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(SchedulerTest, RescheduleReplacesAndOffStageWaits) {
  int a = 0, b = 0;
  Node* n = addNode();
  n->schedule([&](float) { ++a; }, 0.5f, "k");
  n->schedule([&](float) { ++b; }, 0.25f, "k");  // same key: replaced
  runFrames(60);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 4);

  RefPtr<Node> keep(n);
  n->removeFromParentAndCleanup(false);
  runFrames(60);
  // The 60 frames off stage are not made up later: 15 frames after the return, 0.25 s, bring
  // exactly one more call.
  EXPECT_EQ(b, 4) << "off stage: waits";
  scene()->addChild(n);
  runFrames(15);
  EXPECT_EQ(b, 5);
  n->removeFromParentAndCleanup(true);
  EXPECT_FALSE(n->isScheduled("k"));
}

}  // namespace
