#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "common/ScratchDir.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/jni/JavaBridge.h"
#include "platform/jni/RecordingJavaBridge.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/SkeletonAnimation.h"
#include "scene/TextureCache.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "testing/Driver.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

namespace screentest {


// A fresh data directory and settings store, a director running an empty
// scene in the 540 x 960 window (visible 1370.25 x 2436), recorded sound, a
// recording platform bridge, the log captured, a fixed clock and seed, and
// the run-time parameters at their initial values.
class ScreenFixture : public ::testing::Test {
 protected:
  static constexpr float kW = 1370.25f;
  static constexpr float kH = 2436.0f;

  void SetUp() override {
    eng::FileUtils::instance().setWritablePath(dir_.path());
    ASSERT_TRUE(eng::SettingsStore::instance().open(dir_ / "settings.sqlite"));
    eng::AudioEngine::instance().useRecordingBackend(true);
    (void)eng::AudioEngine::instance().takeRequests();
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setFrameSize({540, 960});
    d.setDesignResolutionSize(1125, 2436, eng::ResolutionPolicy::FixedHeight);
    scene_ = eng::Scene::create();
    d.runWithScene(scene_);
    RuntimeParam::resetForTests();
    eng::Clock::instance().setFixed(*eng::Clock::parse("2026-03-01 10:00:00"));
    eng::Clock::instance().setSeed(11u);
    previousBridge_ = &eng::javaBridge();
    eng::setJavaBridge(&eng::recordingJavaBridge());
    bridge().clearCalls();
    bridge().clearResults();
    eng::setLogQuiet(true);
    eng::setLogSink([this](std::string_view l) { log_.emplace_back(l); });
  }

  void TearDown() override {
    eng::Director::instance().reset();
    eng::ui::purgeLayoutCache();
    eng::SkeletonAnimation::purgeDataCache();
    eng::TextureCache::instance().removeAll();
    eng::Label::purgeFontCache();
    eng::setJavaBridge(previousBridge_ == &eng::recordingJavaBridge() ? nullptr : previousBridge_);
    bridge().clearResults();
    eng::setLogSink({});
    eng::setLogQuiet(false);
    eng::Clock::instance().setSeed(std::nullopt);
    eng::Clock::instance().useSystem();
    eng::SettingsStore::instance().close();
  }

  static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
  static RuntimeParam* rp() { return RuntimeParam::getInstance(); }
  static eng::RecordingJavaBridge& bridge() { return eng::recordingJavaBridge(); }
  static eng::Director& director() { return eng::Director::instance(); }

  // The names of the Java methods called since the last take, in order.
  static std::vector<std::string> javaCalls() {
    std::vector<std::string> out;
    for (const auto& c : bridge().takeCalls()) out.push_back(c.method);
    return out;
  }
  // Effects played since the last call, as file names without "Ogg/".
  static std::vector<std::string> effects() {
    std::vector<std::string> out;
    for (const auto& r : eng::AudioEngine::instance().takeRequests()) {
      if (r.kind == "effect") out.push_back(r.path.substr(r.path.rfind('/') + 1));
    }
    return out;
  }
  // Every audio request since the last call, "kind path".
  static std::vector<std::string> audio() {
    std::vector<std::string> out;
    for (const auto& r : eng::AudioEngine::instance().takeRequests()) out.push_back(r.kind + " " + r.path);
    return out;
  }

  // Depth-first search of the running scene, or under `root`.
  static eng::Node* find(const std::function<bool(eng::Node*)>& match, eng::Node* root = nullptr) {
    if (!root) root = eng::Director::instance().getRunningScene();
    if (!root) return nullptr;
    if (match(root)) return root;
    for (eng::Node* child : root->getChildren())
      if (eng::Node* found = find(match, child)) return found;
    return nullptr;
  }
  static eng::Node* byType(const std::string& type, eng::Node* root = nullptr) {
    return find([&](eng::Node* n) { return type == n->typeName(); }, root);
  }
  static eng::Node* byName(const std::string& name, eng::Node* root = nullptr) {
    return find([&](eng::Node* n) { return n->getName() == name; }, root);
  }
  static int count(const std::string& type, eng::Node* root = nullptr) {
    if (!root) root = eng::Director::instance().getRunningScene();
    if (!root) return 0;
    int n = type == root->typeName() ? 1 : 0;
    for (eng::Node* child : root->getChildren()) n += count(type, child);
    return n;
  }

  // A release over the centre of `node`, after one frame with the finger down.
  void tap(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    const eng::Size s = node->getContentSize();
    const eng::Vec2 c = node->convertToWorldSpace({s.width / 2, s.height / 2});
    driver_.tap(c.x, c.y);
  }
  // Taps the topmost tappable node of that name, as a script would.
  void tap(const std::string& name) { ASSERT_TRUE(driver_.tapNode(name)) << "no tappable " << name; }

  [[nodiscard]] bool logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  testing_support::ScratchDir dir_;
  eng::testing::Driver driver_;
  eng::Scene* scene_ = nullptr;
  std::vector<std::string> log_;
  eng::JavaBridge* previousBridge_ = nullptr;
};

}  // namespace screentest
