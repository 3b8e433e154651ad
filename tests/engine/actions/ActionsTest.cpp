/*
 * Steps the engine's actions through its main loop a frame at a time and checks values, call
 * times, start and stop counts and object lifetimes. The tests put nodes on the fixture's scene,
 * run actions on them, advance a known number of frames and compare with figures worked out from
 * 1/60 s a frame. Two recorders serve them: a probe action that counts into a log held by the
 * test, and named callbacks that note the frame they fired in. Frame numbers advance only through
 * the fixture's own frame helpers, so tests that read them must step with those. Many tests are
 * tables whose cases share one scene, so counters and logs are reset or made afresh for each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "actions/ActionManager.h"
#include "actions/Actions.h"
#include "base/Create.h"
#include "common/EngineFixture.h"
#include "scene/Director.h"
#include "scene/Node.h"

namespace {

using namespace eng;
using testkit::EngineFixture;

// Counts the life of an interval action: starts, stops, updates, last t.
struct ProbeLog {
  int starts = 0, stops = 0, updates = 0;
  // -1 means no update has come yet; a finished run leaves exactly 1.
  float lastT = -1;
};

// An action that changes nothing on its node and only writes to the log. It holds a plain pointer,
// so the log must outlive every run of the action and of its clones.
class Probe : public ActionInterval {
 public:
  static Probe* create(float d, ProbeLog* log) { return eng::create<Probe>(d, log); }
  bool init(float d, ProbeLog* log) {
    log_ = log;
    return initWithDuration(d);
  }
  // Start and stop also call the base class, so the probe goes through the normal life of an
  // action and the counters merely ride along.
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    ++log_->starts;
  }
  void stop() override {
    ++log_->stops;
    ActionInterval::stop();
  }
  void update(float t) override {
    ++log_->updates;
    log_->lastT = t;
  }
  // The clone shares the log, so its starts, stops and updates add to the same counters as the
  // original's.
  Probe* clone() const override { return Probe::create(getDuration(), log_); }

 private:
  ProbeLog* log_ = nullptr;
};

class ActionsTest : public EngineFixture {
 protected:
  // The scene owns the node; the returned pointer is good only while the node stays there, unless
  // the caller takes a reference.
  Node* addNode(Vec2 at = {0, 0}) {
    Node* n = Node::create();
    n->setPosition(at);
    scene()->addChild(n);
    return n;
  }
  // Runs one frame and numbers it (1, 2, ...).
  void frame(float dt = kFrame) {
    // Counted before the loop runs, so a callback fired inside the first frame records 1 and not
    // 0.
    ++frame_;
    Director::instance().mainLoop(dt);
  }
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  // A call that records the frame it fired in under `name`.
  CallFunc* mark(const std::string& name) {
    // The lambda uses the fixture's map and counter when it fires. Frames run with runFrames do
    // not advance frame_, so tests that check the recorded numbers use frame or frames.
    return CallFunc::create([this, name] { fired_[name].push_back(frame_); });
  }

  int frame_ = 0;
  // Frame numbers by mark name, in firing order; two calls in one frame give the number twice.
  // Reading a missing name with [] adds an empty entry, which matters where whole maps are
  // compared.
  std::map<std::string, std::vector<int>> fired_;
};

TEST_F(ActionsTest, DurationsOfEveryKind) {
  struct Case {
    const char* name;
    FiniteTimeAction* action;
    float duration;
  };
  // A sequence adds its steps (0.2 + 0.3 + 0 = 0.5), a spawn takes its longest member (0.5, not
  // 0.7), and a repeat multiplies (4 x 0.25 = 1). An ease keeps the duration of what it wraps.
  const Case cases[] = {
      {"MoveTo", MoveTo::create(0.5f, {1, 1}), 0.5f},
      {"BezierTo", BezierTo::create(0.7f, {}, {}, {}), 0.7f},
      {"CallFunc", CallFunc::create([] {}), 0},
      {"Show", Show::create(), 0},
      {"Sequence", Sequence::create({DelayTime::create(0.2f), MoveBy::create(0.3f, {}), Hide::create()}), 0.5f},
      {"empty Sequence", Sequence::create(std::vector<FiniteTimeAction*>{}), 0},
      {"Spawn", Spawn::create({DelayTime::create(0.2f), FadeOut::create(0.5f)}), 0.5f},
      {"Repeat", Repeat::create(RotateBy::create(0.25f, 90), 4), 1.0f},
      {"Repeat 0", Repeat::create(RotateBy::create(0.25f, 90), 0), 0},
      {"Ease", EaseBackOut::create(ScaleTo::create(0.25f, 2)), 0.25f},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.action, nullptr) << c.name;
    EXPECT_FLOAT_EQ(c.action->getDuration(), c.duration) << c.name;
  }
}

TEST_F(ActionsTest, BadInputGivesNull) {
  // NaN compares false with everything, so a check such as d < 0 does not catch it; it needs a
  // case of its own beside the negative and infinite ones.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Action* action;
  };
  // Creation reports bad input by returning null, and a container given a null child gives null as
  // a whole instead of skipping it.
  const Case cases[] = {
      {"negative duration", MoveTo::create(-0.1f, {})},
      {"NaN duration", DelayTime::create(nan)},
      {"infinite duration", FadeIn::create(inf)},
      {"NaN scale", ScaleTo::create(1, nan)},
      {"NaN angle", RotateBy::create(1, nan)},
      {"empty callback", CallFunc::create(nullptr)},
      {"null in a Sequence", Sequence::create({DelayTime::create(1), nullptr})},
      {"null in a Spawn", Spawn::create({nullptr})},
      {"null Repeat", Repeat::create(nullptr, 2)},
      {"null RepeatForever", RepeatForever::create(nullptr)},
      {"null ease", EaseSineInOut::create(nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.action, nullptr) << c.name;
}

// Every action lands exactly on its end value in the frame in which its
// duration has elapsed, even when frames do not divide the duration.
TEST_F(ActionsTest, EndsExactlyInTheFrameTheDurationElapses) {
  struct Case {
    const char* name;
    // A factory and not a ready action: one built with the table would sit in the autorelease pool
    // with no owner while earlier cases run their frames.
    std::function<FiniteTimeAction*()> make;
    std::function<bool(Node*)> atEnd;
  };
  const Case cases[] = {
      {"MoveTo",
       [] {
         return MoveTo::create(0.37f, {123.4f, -7.7f});
       },
       [](Node* n) { return n->getPosition() == Vec2(123.4f, -7.7f); }},
      {"MoveBy",
       [] {
         return MoveBy::create(0.37f, {0.3f, 0.7f});
       },
       [](Node* n) { return n->getPosition() == Vec2(10 + 0.3f, 20 + 0.7f); }},
      {"BezierTo",
       [] {
         return BezierTo::create(0.37f, {500, 0}, {0, 500}, {33.3f, 44.4f});
       },
       [](Node* n) { return n->getPosition() == Vec2(33.3f, 44.4f); }},
      {"ScaleTo", [] { return ScaleTo::create(0.37f, 0.7f, 1.3f); },
       [](Node* n) { return n->getScaleX() == 0.7f && n->getScaleY() == 1.3f; }},
      {"ScaleBy", [] { return ScaleBy::create(0.37f, 3); }, [](Node* n) { return n->getScale() == 1.5f; }},
      {"RotateTo", [] { return RotateTo::create(0.37f, 33.3f); }, [](Node* n) { return n->getRotation() == 33.3f; }},
      {"RotateBy", [] { return RotateBy::create(0.37f, 0.1f); }, [](Node* n) { return n->getRotation() == 5 + 0.1f; }},
      {"FadeTo", [] { return FadeTo::create(0.37f, 77); }, [](Node* n) { return n->getOpacity() == 77; }},
      {"FadeOut", [] { return FadeOut::create(0.37f); }, [](Node* n) { return n->getOpacity() == 0; }},
      {"TintTo", [] { return TintTo::create(0.37f, 1, 2, 3); },
       [](Node* n) { return n->getColor() == Color3B(1, 2, 3); }},
      {"EaseSineInOut",
       [] {
         return EaseSineInOut::create(MoveTo::create(0.37f, {9.9f, 8.8f}));
       },
       [](Node* n) { return n->getPosition() == Vec2(9.9f, 8.8f); }},
      {"EaseBackOut", [] { return EaseBackOut::create(ScaleTo::create(0.37f, 1.2f)); },
       [](Node* n) { return n->getScale() == 1.2f; }},
      {"EaseBackInOut",
       [] {
         return EaseBackInOut::create(MoveBy::create(0.37f, {100, 0}));
       },
       [](Node* n) { return n->getPosition() == Vec2(110, 20); }},
  };
  // 0.37 s at 60 fps: 22.2 frames, so the end falls in frame 23.
  for (const Case& c : cases) {
    // The start values differ from every end value in the table, so the check for an early end
    // means something. The "by" cases build on them: ScaleBy 3 ends at 0.5 x 3 = 1.5, RotateBy 0.1
    // at 5 + 0.1.
    Node* n = addNode({10, 20});
    n->setScale(0.5f);
    n->setRotation(5);
    n->setOpacity(200);
    n->setColor({200, 100, 50});
    // Keeps the action alive after the node has let go of it, so that its target can still be read
    // below.
    RefPtr<Action> a(n->runAction(c.make()));
    // 22 frames are 0.3667 s, or t = 0.991. Even FadeOut is not at its end there: 200 x 0.009
    // leaves an opacity of nearly 2.
    runFrames(22);
    EXPECT_FALSE(c.atEnd(n)) << c.name << " ended early";
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << c.name;
    runFrames(1);
    // Compared exactly, without a tolerance: the last step has to land on the end value itself,
    // not on a rounded sum of steps.
    EXPECT_TRUE(c.atEnd(n)) << c.name;
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
    EXPECT_EQ(a->target(), nullptr) << c.name << " not stopped";
  }
}

TEST_F(ActionsTest, ZeroDurationCompletesAtTheFirstStep) {
  Node* n = addNode();
  n->runAction(MoveTo::create(0, {5, 5}));
  // The mark and the Hide both take no time, so the whole sequence runs through in frame 1.
  n->runAction(Sequence::create({mark("a"), Hide::create()}));
  EXPECT_EQ(n->getPosition(), Vec2(0, 0)) << "nothing happens before the first step";
  frame();
  EXPECT_EQ(n->getPosition(), Vec2(5, 5));
  EXPECT_FALSE(n->isVisible());
  EXPECT_EQ(fired_["a"], std::vector<int>{1});
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The carrying of time through sequences and repeats, frame by frame at
// 1/60 s: a step fires in the frame in which the total elapsed time first
// reaches its start.
TEST_F(ActionsTest, WaitsAndCallsFireInTheRightFrame) {
  struct Case {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    // Each mark's name with the frames it must fire in, in order.
    std::map<std::string, std::vector<int>> expected;
  };
  // At 60 frames a second a wait of 0.25 s ends in frame 15 and one of 0.5 s in frame 30. In the
  // repeat with a leading call, each call comes when the round before it is over: frames 1, 15 and
  // 30. The repeated call alone takes no time, so all three rounds fall in frame 1.
  const Case cases[] = {
      {"wait then call",
       [&] {
         return Sequence::create({DelayTime::create(0.5f), mark("a")});
       },
       {{"a", {30}}}},
      {"call, wait, call",
       [&] {
         return Sequence::create({mark("a"), DelayTime::create(0.5f), mark("b")});
       },
       {{"a", {1}}, {"b", {30}}}},
      {"calls right after a wait share its frame",
       [&] {
         return Sequence::create({DelayTime::create(0.25f), mark("a"), mark("b"), DelayTime::create(0.25f), mark("c")});
       },
       {{"a", {15}}, {"b", {15}}, {"c", {30}}}},
      {"waits add up",
       [&] {
         return Sequence::create(
             {DelayTime::create(0.1f), DelayTime::create(0.1f), DelayTime::create(0.1f), mark("a")});
       },
       {{"a", {18}}}},
      {"zero wait",
       [&] {
         return Sequence::create({DelayTime::create(0), mark("a")});
       },
       {{"a", {1}}}},
      {"a move in between",
       [&] {
         return Sequence::create({MoveBy::create(0.2f, {1, 0}), mark("a"), DelayTime::create(0.3f), mark("b")});
       },
       {{"a", {12}}, {"b", {30}}}},
      {"repeat carries",
       [&] {
         return Repeat::create(Sequence::create({DelayTime::create(0.1f), mark("a")}), 3);
       },
       {{"a", {6, 12, 18}}}},
      {"repeat of a leading call",
       [&] {
         return Repeat::create(Sequence::create({mark("a"), DelayTime::create(0.25f)}), 3);
       },
       {{"a", {1, 15, 30}}}},
      {"repeat of a call alone", [&] { return Repeat::create(mark("a"), 3); }, {{"a", {1, 1, 1}}}},
      {"nested sequences",
       [&] {
         return Sequence::create({Sequence::create({DelayTime::create(0.25f), mark("a")}),
                                  Sequence::create({DelayTime::create(0.25f), mark("b")})});
       },
       {{"a", {15}}, {"b", {30}}}},
      {"spawn of waits",
       [&] {
         return Spawn::create({Sequence::create({DelayTime::create(0.25f), mark("a")}),
                               Sequence::create({DelayTime::create(0.5f), mark("b")})});
       },
       {{"a", {15}}, {"b", {30}}}},
  };
  for (const Case& c : cases) {
    // The map and the counter belong to the fixture and last through the table; without the reset
    // a case would see the marks of the one before and count on from its frames.
    fired_.clear();
    frame_ = 0;
    Node* n = addNode();
    n->runAction(c.make());
    // The longest case is three rounds of 0.25 s, 45 frames, so 50 let every case finish.
    frames(50);
    // Comparing the whole map also catches a mark that fired too often or one that should not be
    // there.
    EXPECT_EQ(fired_, c.expected) << c.name;
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
  }
}

TEST_F(ActionsTest, LeftoverTimeOfAFinishedStepMovesTheNextStep) {
  Node* n = addNode();
  n->runAction(Sequence::create({DelayTime::create(0.5f), MoveBy::create(1.0f, {100, 0})}));
  // 0.3 s is still inside the 0.5 s wait, so the move has not begun.
  frame(0.3f);
  EXPECT_EQ(n->getPositionX(), 0);
  frame(0.3f);  // 0.1 s into the move
  // 0.6 s elapsed less the 0.5 s wait leaves 0.1 of the 1 s move, a tenth of 100. If the rest of
  // the frame were dropped, x would still be 0.
  EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
}

TEST_F(ActionsTest, OneLongFrameRunsEveryStepItCovers) {
  Node* n = addNode();
  n->runAction(Sequence::create({MoveTo::create(0.1f, {10, 0}), mark("a"), MoveTo::create(0.1f, {10, 10}), mark("b"),
                                 MoveBy::create(1, {100, 0})}));
  // The two short moves use 0.2 s of the frame and the last move gets the other 0.5 s: it starts
  // from x = 10, where the earlier steps ended, and adds half of 100, which gives 60.
  frame(0.7f);
  EXPECT_EQ(fired_["a"], std::vector<int>{1});
  EXPECT_EQ(fired_["b"], std::vector<int>{1});
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
  EXPECT_EQ(n->getPositionY(), 10);
}

// A "by" action adds its change to whatever else moves the node: the lift
// of a dragged tile runs while the finger moves it too.
TEST_F(ActionsTest, ByActionsCombineWithOtherMovement) {
  Node* n = addNode({100, 100});
  n->runAction(MoveBy::create(0.2f, {0, 80}));
  // 12 frames are the 0.2 s of the lift. The finger adds (60, -12) in that time and the lift (0,
  // 80), so the node ends at (160, 168). An action that set start plus share of the way each frame
  // would wipe out the finger's steps.
  for (int i = 0; i < 12; ++i) {
    n->setPosition(n->getPosition() + Vec2(5, -1));  // the finger
    frame();
  }
  EXPECT_NEAR(n->getPositionX(), 160, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 100 - 12 + 80, 1e-3);

  Node* m = addNode();
  // Two moves of different length and two opposite turns on one node: each contributes its own
  // change, so x reaches 100, y 50 and the rotation 90 - 30 = 60.
  m->runAction(MoveBy::create(0.5f, {100, 0}));
  m->runAction(MoveBy::create(0.25f, {0, 50}));
  m->runAction(RotateBy::create(0.5f, 90));
  m->runAction(RotateBy::create(0.5f, -30));
  frames(30);
  EXPECT_NEAR(m->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(m->getPositionY(), 50, 1e-3);
  EXPECT_NEAR(m->getRotation(), 60, 1e-3);
}

TEST_F(ActionsTest, ToActionsStartFromTheValueAtTheirStart) {
  Node* n = addNode({10, 10});
  n->runAction(MoveTo::create(1.0f, {110, 10}));
  // Half of the 1 s move, counted from the node's x of 10: 10 + 50 = 60.
  frames(30);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);

  // The second step reads its start value when the first has ended.
  Node* m = addNode();
  m->setOpacity(255);
  m->runAction(Sequence::create({FadeTo::create(0.5f, 100), FadeTo::create(0.5f, 200)}));
  frames(30);
  EXPECT_EQ(m->getOpacity(), 100);
  // A quarter second is half of the second fade, which runs from 100 to 200, hence 150. Had it
  // taken its start value before the first fade ran, it would be counting down from 255 instead.
  frames(15);
  EXPECT_EQ(m->getOpacity(), 150);
}

TEST_F(ActionsTest, BezierPassesItsCurve) {
  Node* n = addNode({0, 0});
  // The arguments are the two control points and then the end. At t = 0.5 a cubic curve weighs its
  // points 1, 3, 3, 1 over 8: x = (300 + 100) / 8 = 50 and y = (300 + 300) / 8 = 75.
  n->runAction(BezierTo::create(1.0f, {0, 100}, {100, 100}, {100, 0}));
  frames(30);
  // The midpoint of this symmetric curve: (50, 75).
  EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 75, 1e-3);
}

TEST_F(ActionsTest, EasesReshapeTimeAndOvershoot) {
  Node* n = addNode();
  n->runAction(EaseSineOut::create(MoveBy::create(1.0f, {100, 0})));
  Node* s = addNode();
  s->setScale(0.3f);
  s->runAction(EaseBackOut::create(ScaleTo::create(0.25f, 1.2f)));
  // The overshoot lies between start and end, so it shows only when the largest scale over the
  // frames is kept; the final value alone would hide it.
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    frame();
    peak = std::max(peak, s->getScale());
  }
  // 30 frames are half of the move, and sin(0.5 x 90 degrees) = 0.7071 of 100.
  EXPECT_NEAR(n->getPositionX(), 70.71f, 0.01f);
  EXPECT_GT(peak, 1.25f);
  // The scale action ended in frame 15, so this also checks that it came back from the overshoot
  // to exactly 1.2.
  EXPECT_EQ(s->getScale(), 1.2f);
}

TEST_F(ActionsTest, FadesClampWhenAnEaseOvershoots) {
  Node* n = addNode();
  n->setOpacity(0);
  n->runAction(EaseBackOut::create(FadeIn::create(0.5f)));
  for (int i = 0; i < 30; ++i) {
    frame();
    EXPECT_LE(n->getOpacity(), 255);  // would wrap around if it did not clamp
    // A wrapped value would pass the check above, since 260 would read as 4; this lower bound is
    // what catches it. The first 11 frames are left out because the opacity is still climbing from
    // 0.
    if (i > 10) {
      EXPECT_GT(n->getOpacity(), 200) << i;
    }
  }
  EXPECT_EQ(n->getOpacity(), 255);
}

// start and stop run exactly once per run, also inside containers.
TEST_F(ActionsTest, StartAndStopRunOncePerRun) {
  struct Case {
    const char* name;
    std::function<Action*(ProbeLog*)> make;
    int frames;
    int starts, stops;
    // Whether the last update the probe saw was exactly t = 1; false for runs cut short.
    bool reachedEnd;
  };
  // A 0.1 s round takes 6 frames, so after 15 frames the endless repeat is in its third round:
  // three starts, and the third stop comes from stopAllActions. The run stopped midway has had 10
  // of its 60 frames.
  const Case cases[] = {
      {"alone", [](ProbeLog* l) { return Probe::create(0.1f, l); }, 20, 1, 1, true},
      {"in a sequence",
       [](ProbeLog* l) {
         return Sequence::create({Probe::create(0.1f, l), DelayTime::create(0.1f)});
       },
       20, 1, 1, true},
      {"last in a sequence",
       [](ProbeLog* l) {
         return Sequence::create({DelayTime::create(0.1f), Probe::create(0.1f, l)});
       },
       20, 1, 1, true},
      {"in a spawn",
       [](ProbeLog* l) {
         return Spawn::create({Probe::create(0.1f, l), DelayTime::create(0.3f)});
       },
       30, 1, 1, true},
      {"eased", [](ProbeLog* l) { return EaseSineIn::create(Probe::create(0.1f, l)); }, 20, 1, 1, true},
      {"repeated 3 times", [](ProbeLog* l) { return Repeat::create(Probe::create(0.1f, l), 3); }, 30, 3, 3, true},
      {"repeated forever, stopped during round 3",
       [](ProbeLog* l) { return RepeatForever::create(Probe::create(0.1f, l)); }, 15, 3, 3, false},
      {"stopped midway",
       [](ProbeLog* l) {
         return Sequence::create({Probe::create(1, l), Hide::create()});
       },
       10, 1, 1, false},
  };
  for (const Case& c : cases) {
    ProbeLog log;
    Node* n = addNode();
    n->runAction(c.make(&log));
    frames(c.frames);
    // Ends the runs that are still going while their log exists. For runs that finished by
    // themselves it must not add a second stop.
    n->stopAllActions();
    EXPECT_EQ(log.starts, c.starts) << c.name;
    EXPECT_EQ(log.stops, c.stops) << c.name;
    EXPECT_EQ(log.lastT == 1.0f, c.reachedEnd) << c.name << ": last t " << log.lastT;
  }
}

TEST_F(ActionsTest, RemovalWithCleanupStopsActionsWithoutItKeepsThemPaused) {
  ProbeLog stopped, paused;
  Node* a = addNode();
  Node* b = addNode();
  // Leaving the scene drops the scene's reference; without this one, b and its paused action would
  // be gone before b is added again.
  RefPtr<Node> keepB(b);
  a->runAction(Probe::create(1, &stopped));
  b->runAction(Probe::create(1, &paused));
  frames(10);
  a->removeFromParentAndCleanup(true);
  b->removeFromParentAndCleanup(false);
  EXPECT_EQ(stopped.stops, 1);
  EXPECT_EQ(paused.stops, 0);
  const int updates = paused.updates;
  frames(10);
  // Being off stage freezes the action instead of ending it: no update and, as checked above, no
  // stop.
  EXPECT_EQ(paused.updates, updates) << "off stage: does not advance";
  scene()->addChild(b);
  frames(50);
  EXPECT_EQ(paused.stops, 1);
  EXPECT_EQ(paused.lastT, 1.0f);
  // 10 updates before the removal and 50 after the return make the 60 frames of 1 s, so the frames
  // spent off stage cost the action no time.
  EXPECT_EQ(paused.updates, 60);
}

TEST_F(ActionsTest, StopAllActionsAndStopByTag) {
  Node* n = addNode();
  Action* move = n->runAction(MoveBy::create(1, {100, 0}));
  move->setTag(7);
  n->runAction(RotateBy::create(1, 90));
  frames(6);
  // From the stop by tag on, the pointer is no longer used: the node may have held the last
  // reference to the action.
  EXPECT_EQ(n->getActionByTag(7), move);
  n->stopActionByTag(7);
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  const float x = n->getPositionX();
  frames(6);
  EXPECT_EQ(n->getPositionX(), x);
  // Only the tagged move has ended; the rotation goes on until everything is stopped.
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  n->stopAllActions();
  const float r = n->getRotation();
  frames(6);
  EXPECT_EQ(n->getRotation(), r);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A call inside a sequence that ends the sequence, stops everything, or
// removes (and thereby frees) its node: nothing after it runs, nothing
// dangles (run under ASan).
TEST_F(ActionsTest, CallbacksThatEndTheirOwnSequence) {
  struct Case {
    const char* name;
    std::function<void(Node*, Action*)> inCall;
    bool nodeStays;
  };
  const Case cases[] = {
      {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }, true},
      {"stopAction of the sequence", [](Node* n, Action* seq) { n->stopAction(seq); }, true},
      {"remove with clean-up", [](Node* n, Action*) { n->removeFromParentAndCleanup(true); }, false},
      {"remove without clean-up", [](Node* n, Action*) { n->removeFromParentAndCleanup(false); }, false},
  };
  for (const Case& c : cases) {
    fired_.clear();
    ProbeLog probe;
    // Taken before the node exists, so that the comparison at the end covers the node, the
    // sequence and all of its steps.
    const long before = Ref::liveCount();
    Node* n = addNode();
    // Declared before the sequence is built because the callback captures the variable by
    // reference and reads it when it fires, by which time it holds the sequence.
    Action* seq = nullptr;
    seq = Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { c.inCall(n, seq); }), mark("after"),
                            Probe::create(0.1f, &probe)});
    n->runAction(seq);
    frames(30);
    EXPECT_TRUE(fired_["after"].empty()) << c.name;
    // The probe is the step after the mark: a zero count shows that the sequence did not even
    // start a later step once the callback had ended it.
    EXPECT_EQ(probe.starts, 0) << c.name;
    // In the removal cases nothing else holds the node, so it has been freed by now and n must not
    // be touched. A node that stays is taken off here so that the count can return to its start.
    if (c.nodeStays) {
      EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
      n->removeFromParent();
    }
    EXPECT_EQ(Ref::liveCount(), before) << c.name << ": node or actions leaked";
  }
}

TEST_F(ActionsTest, RemoveSelfInsideASequence) {
  const long before = Ref::liveCount();
  Node* n = addNode();
  Node* child = Node::create();
  n->addChild(child);
  // The child has a running action of its own, so the clean-up has to reach down the tree for the
  // live count to come back.
  child->runAction(RotateBy::create(1, 10));
  n->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(), mark("after")}));
  // 0.1 s is 6 frames: the node is still there after 5 and gone after the next.
  frames(5);
  EXPECT_EQ(scene()->getChildrenCount(), 1u);
  frames(1);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
  EXPECT_TRUE(fired_["after"].empty());
  EXPECT_EQ(Ref::liveCount(), before) << "the node, its child and every action are freed";
}

TEST_F(ActionsTest, RepeatCounts) {
  struct Case {
    unsigned times;
    int frames;
    int calls;
  };
  // 17 frames are 0.283 s: past the rounds that end at 0.1 and 0.2 s but short of 0.3, so two
  // calls of the five. Zero times must finish without any call.
  const Case cases[] = {{1, 60, 1}, {5, 60, 5}, {5, 17, 2}, {0, 10, 0}};
  for (const Case& c : cases) {
    int calls = 0;
    Node* n = addNode();
    n->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}), c.times));
    runFrames(c.frames);
    EXPECT_EQ(calls, c.calls) << c.times << " times over " << c.frames << " frames";
    // The case cut off at 17 frames still has rounds to go, and its callback refers to this pass's
    // counter. Removing the node ends the repeat before that variable goes out of scope.
    n->removeFromParent();
  }
}

TEST_F(ActionsTest, RepeatRestartsToActionsFromTheirNewStart) {
  Node* n = addNode();
  n->runAction(Repeat::create(MoveBy::create(0.25f, {10, 0}), 4));
  Node* pulse = addNode();
  // Each round has to grow from 1 to 2 and shrink back, so both steps read their start value anew
  // each time. The move likewise adds 10 in each of four rounds to reach 40.
  pulse->runAction(Repeat::create(Sequence::create({ScaleTo::create(0.25f, 2), ScaleTo::create(0.25f, 1)}), 2));
  frames(60);
  EXPECT_NEAR(n->getPositionX(), 40, 1e-3);
  EXPECT_EQ(pulse->getScale(), 1);
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingUntilStopped) {
  int rounds = 0, everyFrame = 0;
  Node* n = addNode();
  n->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; })})));
  // A repeated action that takes no time runs one round per frame here, where a counted Repeat
  // runs all its rounds in one; an endless repeat doing the same would never leave the frame.
  n->runAction(RepeatForever::create(CallFunc::create([&] { ++everyFrame; })));
  // The breathing pulse: two eased scales, repeated forever.
  Node* pulse = addNode();
  pulse->runAction(RepeatForever::create(Sequence::create(
      {EaseSineInOut::create(ScaleTo::create(2, 1.1f)), EaseSineInOut::create(ScaleTo::create(2, 0.9f))})));
  runFrames(600);
  // 600 frames are 10 s, which holds 40 rounds of 0.25 s.
  EXPECT_EQ(rounds, 40);
  EXPECT_EQ(everyFrame, 600);
  // 10 s: two and a half rounds of 4 s, so the grow to 1.1 has just ended.
  EXPECT_NEAR(pulse->getScale(), 1.1f, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  n->stopAllActions();
  runFrames(60);
  EXPECT_EQ(rounds, 40);
  EXPECT_EQ(everyFrame, 600);
}

TEST_F(ActionsTest, ClonesAreFreshAndIndependent) {
  int calls = 0;
  Node* a = addNode();
  auto* original = Sequence::create({MoveBy::create(0.5f, {100, 0}), CallFunc::create([&] { ++calls; })});
  original->setTag(3);
  a->runAction(original);
  // A quarter second in, the original is halfway through its move, so the clone below is taken
  // from an action with progress to leave behind.
  frames(15);
  // A clone of a running action is unstarted and carries the tag.
  Sequence* copy = original->clone();
  EXPECT_EQ(copy->target(), nullptr);
  EXPECT_EQ(copy->tag(), 3);
  EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
  Node* b = addNode({0, 50});
  b->runAction(copy);
  frames(15);
  // The original has done its full 0.5 s while the clone, started 15 frames later, is at half:
  // neither carries the other along.
  EXPECT_NEAR(a->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(b->getPositionX(), 50, 1e-3);
  EXPECT_EQ(calls, 1);
  frames(15);
  EXPECT_NEAR(b->getPositionX(), 100, 1e-3);
  EXPECT_EQ(b->getPositionY(), 50);
  // Both callbacks count into the same variable, so the clone's own call brings it to 2.
  EXPECT_EQ(calls, 2);

  // Every kind clones to the same kind and duration.
  const std::vector<Action*> kinds = {MoveTo::create(1, {}),
                                      MoveBy::create(1, {}),
                                      BezierTo::create(1, {}, {}, {}),
                                      ScaleTo::create(1, 2),
                                      ScaleBy::create(1, 2),
                                      RotateTo::create(1, 2),
                                      RotateBy::create(1, 2),
                                      FadeIn::create(1),
                                      FadeOut::create(1),
                                      FadeTo::create(1, 9),
                                      TintTo::create(1, {}),
                                      DelayTime::create(1),
                                      CallFunc::create([] {}),
                                      Show::create(),
                                      Hide::create(),
                                      RemoveSelf::create(),
                                      Spawn::create({Show::create()}),
                                      Repeat::create(Show::create(), 2),
                                      RepeatForever::create(Show::create()),
                                      EaseSineIn::create(DelayTime::create(1)),
                                      EaseSineOut::create(DelayTime::create(1)),
                                      EaseSineInOut::create(DelayTime::create(1)),
                                      EaseBackOut::create(DelayTime::create(1)),
                                      EaseBackInOut::create(DelayTime::create(1))};
  for (Action* k : kinds) {
    ASSERT_NE(k, nullptr);
    Action* c = k->clone();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, k);
    // Applied to the objects, not the pointers, typeid gives the actual class, so a clone that
    // fell back to a base class is caught.
    EXPECT_EQ(typeid(*c), typeid(*k));
    // Kinds that are not finite-time actions skip the duration check.
    if (auto* f = dynamic_cast<FiniteTimeAction*>(k)) {
      EXPECT_EQ(dynamic_cast<FiniteTimeAction*>(c)->getDuration(), f->getDuration());
    }
  }
}

TEST_F(ActionsTest, OneObjectListedTwiceRunsTwice) {
  int calls = 0;
  DelayTime* wait = DelayTime::create(0.1f);
  CallFunc* call = CallFunc::create([&] { ++calls; });
  Node* n = addNode();
  // Each place in the list has to run with a state of its own: three waits of 0.1 s and a call
  // after each. If the entries shared one run, the duration or the number of calls would fall
  // short.
  auto* seq = Sequence::create({wait, call, wait, call, wait, call});
  ASSERT_NE(seq, nullptr);
  EXPECT_FLOAT_EQ(seq->getDuration(), 0.3f);
  n->runAction(seq);
  runFrames(20);
  EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, ARunningActionCannotRunTwice) {
  Node* a = addNode();
  Node* b = addNode();
  Action* move = MoveBy::create(1, {60, 0});
  a->runAction(move);
  // The second run is refused and the first goes on undisturbed: the target stays a, and only a
  // moves.
  b->runAction(move);
  EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(move->target(), a);
  runFrames(60);
  EXPECT_NEAR(a->getPositionX(), 60, 1e-3);
  EXPECT_EQ(b->getPositionX(), 0);
}

TEST_F(ActionsTest, ShowAndHide) {
  Node* n = addNode();
  n->runAction(Sequence::create({Hide::create(), DelayTime::create(0.1f), Show::create()}));
  frame();
  EXPECT_FALSE(n->isVisible());
  // The Show follows 0.1 s after the start, in frame 6: the one frame above and these five.
  frames(5);
  EXPECT_TRUE(n->isVisible());
}

}  // namespace
