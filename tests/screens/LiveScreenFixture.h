#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/GameFixture.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "platform/UrlOpener.h"
#include "scene/SpriteFrameCache.h"
#include "screens/ScreenCatalog.h"
#include "screens/ScreenRegistry.h"
#include "shell/Keys.h"
#include "ui/Widget.h"

namespace screentest {

// The game fixture on the build's resources (the real layouts, sheets and
// skeletons, found as the game finds them) with the game's screen catalog
// installed, plus what the tests of whole screens look at: the Java calls,
// sounds and addresses made, nodes of the running scene by type or name, and
// taps on them. The registry's openers are put back afterwards.
class LiveScreenFixture : public testkit::GameFixture {
 protected:
  LiveScreenFixture() : GameFixture(withResources()) {}

  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    savedOpeners_ = ScreenRegistry::instance().openers();
    eng::FileUtils& files = eng::FileUtils::instance();
    for (const char* p : {"temp", "spine", "UI", "hexagon"}) files.addSearchPath(p);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    for (int i = 1; i <= 7; ++i) frames.addSpriteFramesWithFile("UI/uiwood" + std::to_string(i) + ".plist");
    frames.addSpriteFramesWithFile("UI/hexagonWood.plist");
    ScreenCatalog::install();
    previousHook_ = eng::setUrlOpenerHook([this](const std::string& url) {
      urls_.push_back(url);
      return true;
    });
    log_.clear();
  }
  void TearDown() override {
    eng::setUrlOpenerHook(previousHook_);
    ScreenRegistry::instance().setOpeners(savedOpeners_);
    GameFixture::TearDown();
  }

  // Opens a screen through the registry, as the game does, and runs one frame.
  eng::Node* open(ScreenId id, eng::Node* host = nullptr, const OpenArgs& args = {}) {
    eng::Node* screen = ScreenRegistry::instance().open(id, host, args);
    runFrames(1);
    return screen;
  }

  static testkit::Parts withResources() {
    testkit::Parts p;
    p.resources = true;
    return p;
  }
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

  std::vector<std::string> urls_;  // addresses opened

 private:
  ScreenRegistry::Openers savedOpeners_;
  eng::UrlOpenerHook previousHook_;
};

}  // namespace screentest
