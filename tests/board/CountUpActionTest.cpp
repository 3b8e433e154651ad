// The count-up behind the score and coin texts: steps at most one a frame,
// also over several queued runs, ends after its time, and stops cleanly.
#include <limits>
#include <string>
#include <vector>

#include "board/CountUpAction.h"
#include "common/EngineFixture.h"

namespace {

class CountUp : public testkit::EngineFixture {
 protected:
  CountUp() : EngineFixture({.store = false, .audio = false, .bridge = false}) {}

  void SetUp() override {
    EngineFixture::SetUp();
    host_ = eng::Node::create();
    scene()->addChild(host_);
  }

  // A run that records "<name><k>" for each step and "<name>!" at its end.
  CountUpAction* start(const std::string& name, int steps, float interval) {
    CountUpAction* a = CountUpAction::create(steps, interval, recorder(name), ender(name));
    host_->runAction(a);
    return a;
  }
  std::function<void(int)> recorder(const std::string& name) {
    return [this, name](int k) { events_.push_back(name + std::to_string(k)); };
  }
  std::function<void()> ender(const std::string& name) {
    return [this, name] { events_.push_back(name + "!"); };
  }
  // Runs one frame; returns how many steps it made.
  int frame() {
    const std::size_t before = events_.size();
    runFrames(1);
    int steps = 0;
    for (std::size_t e = before; e < events_.size(); ++e)
      if (events_[e].back() != '!') ++steps;
    return steps;
  }

  eng::Node* host_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(CountUp, ARunStepsAtMostOnceAFrameAndEndsAfterItsTime) {
  struct Case {
    int steps;
    float interval;
    int framesToEnd;  // frames until the end has run
  };
  // 45 steps 1/225 s apart come one a frame and end with the last; 9 steps
  // 1/45 s apart follow their interval (the ninth at 0.178 s, frame 11) and
  // end at 0.2 s; 3 steps 0.1 s apart end once 0.3 s have passed.
  for (const Case& c : {Case{45, 0.2f / 45, 45}, Case{9, 0.2f / 9, 12}, Case{3, 0.1f, 18}}) {
    SCOPED_TRACE(c.steps);
    events_.clear();
    start("a", c.steps, c.interval);
    int frames = 0;
    while ((events_.empty() || events_.back() != "a!") && frames < 100) {
      EXPECT_LE(frame(), 1);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToEnd);
    ASSERT_EQ(events_.size(), static_cast<std::size_t>(c.steps) + 1);
    EXPECT_EQ(events_[static_cast<std::size_t>(c.steps) - 1], std::string(1, 'a').append(std::to_string(c.steps)));
  }
}

TEST_F(CountUp, QueuedRunsFollowOneAnotherAtOneStepAFrameInAll) {
  const eng::RefPtr<CountUpAction> a(start("a", 5, 0.01f));
  ASSERT_TRUE(a->queue(3, 0.01f, recorder("b"), ender("b")));
  for (int f = 0; f < 20; ++f) EXPECT_LE(frame(), 1) << "frame " << f;
  EXPECT_EQ(events_, (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5", "a!", "b1", "b2", "b3", "b!"}));
  // Done: nothing more is queued on it.
  EXPECT_FALSE(a->queue(1, 0.01f, recorder("c"), ender("c")));
  EXPECT_EQ(host_->getNumberOfRunningActions(), 0u);
}

TEST_F(CountUp, StoppingSkipsEveryRemainingStepAndEnd) {
  CountUpAction* a = start("a", 10, 0.01f);
  a->setTag(7);
  ASSERT_TRUE(a->queue(2, 0.01f, recorder("b"), ender("b")));
  runFrames(3);
  host_->stopActionByTag(7);
  runFrames(20);
  EXPECT_EQ(events_, (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST_F(CountUp, AStepMayRemoveTheNodeItRunsOn) {
  auto* a = CountUpAction::create(
      5, 0.01f,
      [this](int k) {
        events_.push_back(std::to_string(k));
        if (k == 2) host_->removeFromParent();
      },
      [this] { events_.push_back("end"); });
  host_->runAction(a);
  runFrames(10);
  EXPECT_EQ(events_, (std::vector<std::string>{"1", "2"}));
}

TEST(CountUpArguments, BadRunsAreRefused) {
  EXPECT_EQ(CountUpAction::create(-1, 0.1f, {}, {}), nullptr);
  EXPECT_EQ(CountUpAction::create(3, -0.1f, {}, {}), nullptr);
  EXPECT_EQ(CountUpAction::create(3, std::numeric_limits<float>::infinity(), {}, {}), nullptr);
}

}  // namespace
