/*
 * Tests the Director's mapping from window to design units, its scene switching, its stop and
 * start, and the draw list it builds per frame. Time moves only when a test runs frames, so
 * results can be stated as exact frame numbers. The scene tests use LoggedScene, which writes its
 * enter and exit with the current frame number into a log owned by the fixture; comparing that
 * whole log checks order, timing and the absence of extra calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/Actions.h"
#include "base/Create.h"
#include "common/EngineFixture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {

using namespace eng;
using testkit::EngineFixture;

class DirectorTest : public EngineFixture {};

// The design height of 2436 always fills the window, so scale is h / 2436 and the visible width is
// w / scale. For 540 x 960 that is 540 * 2436 / 960 = 1370.25. A tall 1080 x 2400 window shows
// 1096.2, less than the design width of 1125.
TEST_F(DirectorTest, FixedHeightMetrics) {
  struct Case {
    float w, h;
    float visibleWidth;
    float scale;  // window pixels per design unit
  };
  const Case cases[] = {
      {540, 960, 1370.25f, 960.0f / 2436},
      {1080, 2400, 1096.2f, 2400.0f / 2436},
      {768, 1024, 1827.0f, 1024.0f / 2436},
      {1125, 2436, 1125.0f, 1.0f},
  };
  Director& d = Director::instance();
  for (const Case& c : cases) {
    d.setFrameSize({c.w, c.h});
    const Size v = d.getVisibleSize();
    EXPECT_NEAR(v.width, c.visibleWidth, 1e-2) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, 2436) << c.w << "x" << c.h;
    EXPECT_NEAR(d.getScale(), c.scale, 1e-6) << c.w << "x" << c.h;
    EXPECT_EQ(d.getVisibleOrigin(), Vec2(0, 0));
    // Window corners (origin top-left, y down) to design units (y up).
    const Vec2 topLeft = d.convertWindowToDesign({0, 0});
    const Vec2 bottomRight = d.convertWindowToDesign({c.w, c.h});
    const Vec2 centre = d.convertWindowToDesign({c.w / 2, c.h / 2});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 2436, 1e-2);
    EXPECT_NEAR(bottomRight.x, c.visibleWidth, 1e-2);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    EXPECT_NEAR(centre.x, c.visibleWidth / 2, 1e-2);
    EXPECT_NEAR(centre.y, 1218, 1e-2);
  }
}

// A scene that logs the frame of its onEnter and onExit.
struct LoggedScene : Scene {
  // The scene borrows both pointers, so the log and the counter must outlive it. The hooks use
  // them without a null check, so a scene has to be made here before it is entered.
  static LoggedScene* create(const std::string& name, std::vector<std::string>* log, const int* frame) {
    LoggedScene* s = eng::create<LoggedScene>();
    s->setName(name);
    s->log_ = log;
    s->frame_ = frame;
    return s;
  }
  void onEnter() override {
    Scene::onEnter();
    log_->push_back(name_ + " enter " + std::to_string(*frame_));
  }
  void onExit() override {
    log_->push_back(name_ + " exit " + std::to_string(*frame_));
    Scene::onExit();
  }
  std::vector<std::string>* log_ = nullptr;
  const int* frame_ = nullptr;
};

class SceneSwitchTest : public EngineFixture {
 protected:
  // The counter goes up before the loop runs, so what happens during the first frame is logged as
  // frame 1.
  void frame() {
    ++frame_;
    Director::instance().mainLoop(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  LoggedScene* scene(const std::string& name) { return LoggedScene::create(name, &log_, &frame_); }

  std::vector<std::string> log_;
  int frame_ = 0;
};

// replaceScene only queues the scene; the switch is made inside the next mainLoop. The old scene
// exits before the new one enters, both within frame 2.
TEST_F(SceneSwitchTest, PlainReplaceHappensAtTheNextFrame) {
  Director& d = Director::instance();
  LoggedScene* a = scene("A");
  d.replaceScene(a);
  EXPECT_NE(d.getRunningScene(), a);
  frame();
  EXPECT_EQ(d.getRunningScene(), a);
  d.replaceScene(scene("B"));
  frame();
  EXPECT_EQ(log_, (std::vector<std::string>{"A enter 1", "A exit 2", "B enter 2"}));
}

TEST_F(SceneSwitchTest, FadeSwapsAtTheMidpoint) {
  Director& d = Director::instance();
  // Held by the test so that isRunning() can still be asked after the Director has let the scene
  // go.
  RefPtr<LoggedScene> a(scene("A"));
  d.replaceScene(a.get());
  frame();
  RefPtr<LoggedScene> b(scene("B"));
  // Frame 2 installs the fade; its clock runs from frame 3. At 1/60 s the
  // 0.2 s midpoint falls 12 frames later (frame 14), the end 24 frames later.
  d.replaceScene(TransitionFade::create(0.4f, b.get()));
  frame();
  EXPECT_NE(dynamic_cast<TransitionFade*>(d.getRunningScene()), nullptr);
  // Frames 3 to 13, one short of the midpoint. The single frame() after the checks is frame 14,
  // where the scenes swap.
  frames(11);
  EXPECT_TRUE(a->isRunning()) << "the old scene shows during the first half";
  EXPECT_FALSE(b->isRunning());
  frame();
  EXPECT_FALSE(a->isRunning());
  EXPECT_TRUE(b->isRunning());
  EXPECT_NE(d.getRunningScene(), b.get()) << "the fade still runs";
  // Runs up to frame 25; the next one, 26, ends the fade and makes B itself the running scene.
  frames(11);
  EXPECT_NE(d.getRunningScene(), b.get());
  frame();
  EXPECT_EQ(d.getRunningScene(), b.get());
  // Ten more frames show that B is not entered a second time when the fade hands over.
  frames(10);
  EXPECT_EQ(log_, (std::vector<std::string>{"A enter 1", "A exit 14", "B enter 14"}));
}

TEST_F(SceneSwitchTest, FadeReplacedHalfwayLeavesNothingBehind) {
  Director& d = Director::instance();
  d.replaceScene(scene("A"));
  frame();
  RefPtr<LoggedScene> b(scene("B"));
  d.replaceScene(TransitionFade::create(0.4f, b.get()));
  // These are frames 2 to 21, so the swap at frame 14 is done and the fade's end at frame 26 is
  // still ahead.
  frames(20);  // past the midpoint: B entered, the fade still runs
  ASSERT_TRUE(b->isRunning());
  LoggedScene* c = scene("C");
  d.replaceScene(c);
  // Runs to frame 52, well past frame 26, where the fade would have made B the running scene. B
  // must exit at frame 22 although it was running inside the fade, not as the Director's own
  // scene.
  frames(30);
  EXPECT_EQ(d.getRunningScene(), c) << "the abandoned fade never takes over";
  EXPECT_FALSE(b->isRunning());
  EXPECT_EQ(log_, (std::vector<std::string>{"A enter 1", "A exit 14", "B enter 14", "B exit 22", "C enter 22"}));
}

// Null requests are dropped without disturbing the running scene, and a fade with no target scene
// is not created at all.
TEST_F(SceneSwitchTest, NullScenesAreIgnored) {
  Director& d = Director::instance();
  Scene* running = d.getRunningScene();
  d.runWithScene(nullptr);
  d.replaceScene(nullptr);
  frame();
  EXPECT_EQ(d.getRunningScene(), running);
  EXPECT_EQ(TransitionFade::create(0.4f, nullptr), nullptr);
}

TEST_F(DirectorTest, StopAndStartAnimation) {
  Director& d = Director::instance();
  Node* n = Node::create();
  scene()->addChild(n);
  // 60 units in 1 s is one unit per frame at 1/60 s, so the position counts the frames in which
  // actions ran. The tick, with interval 0, counts those in which the scheduler ran.
  n->runAction(MoveBy::create(1, {60, 0}));
  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, 0, "tick");
  runFrames(10);
  d.stopAnimation();
  EXPECT_FALSE(d.isAnimating());
  const unsigned long total = d.getTotalFrames();
  // Taken before the spare node is created. The count can match again later only if that node has
  // been freed by the stopped frames.
  const long live = Ref::liveCount();
  Node::create();  // the pool still drains while stopped
  runFrames(30);
  EXPECT_EQ(d.getTotalFrames(), total);
  EXPECT_EQ(ticks, 10);
  EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
  EXPECT_EQ(Ref::liveCount(), live);
  d.startAnimation();
  // Movement and ticks go on from 10 to 20; the 30 stopped frames are not caught up.
  runFrames(10);
  EXPECT_EQ(ticks, 20);
  EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
  EXPECT_EQ(d.getTotalFrames(), total + 10);
}

TEST_F(DirectorTest, EveryFrameBuildsTheDrawList) {
  scene()->addChild(LayerColor::create({10, 20, 30, 255}, 100, 100));
  auto* hidden = LayerColor::create({10, 20, 30, 255}, 100, 100);
  hidden->setVisible(false);
  scene()->addChild(hidden);
  runFrames(1);
  // Two triangles are the visible layer's quad; the hidden layer adds none.
  EXPECT_EQ(Director::instance().renderer().triangleCount(), 2u);
  int presented = 0;
  Director::instance().setFramePresenter([&](const Renderer& r) { presented += static_cast<int>(r.triangleCount()); });
  runFrames(3);
  // The presenter refers to a local variable, so it must be removed before the test returns.
  Director::instance().setFramePresenter(nullptr);
  // Three frames of 2 triangles. A list that was not rebuilt from empty would give a larger sum.
  EXPECT_EQ(presented, 6);
}

}  // namespace
