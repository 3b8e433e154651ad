#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "common/ScratchDir.h"
#include "common/TestPaths.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/jni/JavaBridge.h"
#include "platform/jni/RecordingJavaBridge.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/SkeletonAnimation.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "testing/Driver.h"
#include "ui/LayoutLoader.h"

namespace testkit {

// Makes the build's resource folder the resource root; fails with a message
// saying what to do when the folder is missing, so that a test never goes on
// to load assets that are not there.
inline ::testing::AssertionResult useBuiltResources() {
  const std::filesystem::path res = testing_support::resourceDir();
  std::error_code ec;
  if (res.empty() || !std::filesystem::is_directory(res, ec))
    return ::testing::AssertionFailure() << "the build's resource folder '" << res.string()
                                         << "' is missing: build the 'resources' target, or point "
                                            "TESSARY_RESOURCES at a resource folder";
  eng::FileUtils::instance().setResourceRoot(res.string());
  return ::testing::AssertionSuccess();
}

// Which pieces of the process-wide engine state a fixture sets up. Every
// piece is on unless a fixture turns it off, except the build's resource
// folder, which only fixtures that load the game's assets ask for.
struct Parts {
  bool dataFolder = true;  // writable path: the scratch directory
  bool store = true;       // a fresh, empty settings store in it
  bool audio = true;       // the recording audio backend, requests drained
  bool director = true;    // director reset, 540 x 960 window
  bool scene = true;       // design 1125 x 2436 fixed height, an empty running scene
  bool bridge = true;      // the recording Java bridge, calls and answers cleared
  bool log = true;         // log quiet, lines captured in log_
  bool clock = true;       // fixed local time kStartTime and seed kSeed
  bool resources = false;  // resource root: the build's resource folder, which must exist
};

// The engine as a test starts from: a scratch data folder, an empty settings
// store, recorded sound, a fresh director with a running empty scene of the
// phone window (540 x 960 pixels: visible 1370.25 x 2436), the recording Java
// bridge, a quiet log whose lines are kept, and a fixed clock and seed.
//
// TearDown puts every process-wide piece back: the director is reset (no
// node, action, timer or listener leaks into the next test), the caches of
// textures, sprite frames, layouts, skeletons and fonts are purged, search
// paths dropped, the previous bridge and log sink reinstalled, the clock
// follows the system again and the store is closed. When the test failed,
// the captured log lines are printed.
//
// SetUp and TearDown may be called again inside a test to start a case from
// scratch; each SetUp opens a new empty store (the files of the scratch
// folder stay).
class EngineFixture : public ::testing::Test {
 protected:
  using Director = eng::Director;
  static constexpr float kFrame = 1.0f / 60;
  static constexpr float kW = 1370.25f;  // visible width of the 540 x 960 window
  static constexpr float kH = 2436.0f;
  static constexpr const char* kStartTime = "2026-03-01 10:00:00";
  static constexpr unsigned kSeed = 11u;

  explicit EngineFixture(Parts parts = {}) : parts_(parts) {}

  void SetUp() override {
    if (parts_.dataFolder) eng::FileUtils::instance().setWritablePath(dir_.path());
    if (parts_.resources) {
      ASSERT_TRUE(useBuiltResources());
    }
    if (parts_.log) {
      log_.clear();
      eng::setLogQuiet(true);
      eng::LogSink previous = eng::setLogSink([this](std::string_view l) { log_.emplace_back(l); });
      // A second SetUp must not take its own sink for the one to restore.
      if (!sinkInstalled_) previousSink_ = std::move(previous);
      sinkInstalled_ = true;
    }
    if (parts_.store) {
      // A new file for every SetUp: a test that runs SetUp once per case
      // must start each case from an empty store.
      storePath_ =
          dir_ / (stores_++ == 0 ? std::string("settings.sqlite") : "settings-" + std::to_string(stores_) + ".sqlite");
      ASSERT_TRUE(store().open(storePath_)) << storePath_;
    }
    if (parts_.audio) {
      eng::AudioEngine::instance().useRecordingBackend(true);
      eng::AudioEngine::instance().keepRequests(true);
      (void)eng::AudioEngine::instance().takeRequests();
    }
    if (parts_.director) {
      Director& d = Director::instance();
      d.reset();
      d.setFrameSize({540, 960});
      if (parts_.scene) {
        d.setDesignResolutionSize(1125, 2436, eng::ResolutionPolicy::FixedHeight);
        baseline_ = eng::Ref::liveCount();
        scene_ = eng::Scene::create();
        d.runWithScene(scene_);
      }
    }
    if (parts_.clock) {
      eng::Clock::instance().setFixed(*eng::Clock::parse(kStartTime));
      eng::Clock::instance().setSeed(kSeed);
    }
    if (parts_.bridge) {
      if (!bridgeInstalled_) previousBridge_ = &eng::javaBridge();
      bridgeInstalled_ = true;
      eng::setJavaBridge(&bridge());
      bridge().clearCalls();
      bridge().clearResults();
    }
    // What SetUp itself logged is not the test's.
    log_.clear();
  }

  void TearDown() override {
    if (parts_.director) Director::instance().reset();
    scene_ = nullptr;
    // Textures, sprite frames, parsed layouts and skeletons, and the fonts
    // the texts opened.
    eng::ui::purgeLayoutCache();
    eng::SkeletonAnimation::purgeDataCache();
    eng::SpriteFrameCache::instance().removeAll();
    eng::TextureCache::instance().removeAll();
    eng::Label::purgeFontCache();
    eng::FileUtils::instance().clearSearchPaths();
    if (bridgeInstalled_) {
      // The recording bridge is also the default that null stands for.
      eng::setJavaBridge(previousBridge_ == &bridge() ? nullptr : previousBridge_);
      bridge().clearResults();
      bridgeInstalled_ = false;
    }
    if (parts_.audio) eng::AudioEngine::instance().keepRequests(false);
    if (parts_.clock) {
      eng::Clock::instance().useSystem();
      eng::Clock::instance().setSeed(std::nullopt);
    }
    if (parts_.store) store().close();
    if (sinkInstalled_) {
      eng::setLogSink(std::move(previousSink_));
      previousSink_ = {};
      eng::setLogQuiet(false);
      sinkInstalled_ = false;
      if (HasFailure() && !log_.empty()) {
        std::fprintf(stderr, "log of the failed test:\n");
        for (const auto& l : log_) std::fprintf(stderr, "  %s\n", l.c_str());
      }
    }
  }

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
  // The store file this SetUp opened.
  [[nodiscard]] const std::string& storePath() const { return storePath_; }

  static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
  static eng::RecordingJavaBridge& bridge() { return eng::recordingJavaBridge(); }

  // A captured log line contains `part`.
  [[nodiscard]] bool logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Every captured line, one a line, for failure messages.
  [[nodiscard]] std::string logText() const {
    std::string s;
    for (const auto& l : log_) s += l + "\n";
    return s;
  }

  testing_support::ScratchDir dir_;
  eng::testing::Driver driver_;
  std::vector<std::string> log_;

 private:
  Parts parts_;
  eng::Scene* scene_ = nullptr;
  long baseline_ = 0;
  std::string storePath_;
  int stores_ = 0;
  eng::LogSink previousSink_;
  bool sinkInstalled_ = false;
  eng::JavaBridge* previousBridge_ = nullptr;
  bool bridgeInstalled_ = false;
};

}  // namespace testkit
