#pragma once
#include <gtest/gtest.h>

#include "base/Ref.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace testkit {

// A fresh director with a running, empty scene of the default phone window
// (540 x 960 pixels, design 1125 x 2436 fixed height). The director and the
// autorelease pool are reset before and after every test, so no node,
// action, timer or listener leaks from one test into the next.
class EngineFixture : public ::testing::Test {
 protected:
  using Director = eng::Director;
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    Director& d = Director::instance();
    d.reset();
    d.setFrameSize({540, 960});
    d.setDesignResolutionSize(1125, 2436, eng::ResolutionPolicy::FixedHeight);
    baseline_ = eng::Ref::liveCount();
    scene_ = eng::Scene::create();
    d.runWithScene(scene_);
  }

  void TearDown() override { Director::instance().reset(); }

  // Runs `frames` frames of `dt` seconds each.
  static void runFrames(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) Director::instance().mainLoop(dt);
  }

  // Runs frames until `done` holds (at most `limit` frames); returns how
  // many frames ran, or -1 when it never held.
  template <class F>
  static int framesUntil(F&& done, int limit = 10000, float dt = kFrame) {
    for (int i = 1; i <= limit; ++i) {
      Director::instance().mainLoop(dt);
      if (done()) return i;
    }
    return -1;
  }

  [[nodiscard]] eng::Scene* scene() const { return scene_; }
  // Objects alive before the test made its scene.
  [[nodiscard]] long baseline() const { return baseline_; }

 private:
  eng::Scene* scene_ = nullptr;
  long baseline_ = 0;
};

}  // namespace testkit
