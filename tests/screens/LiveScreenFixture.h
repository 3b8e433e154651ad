#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/GameFixture.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "shell/Keys.h"
#include "ui/Widget.h"

namespace screentest {

// The game fixture on the build's resources (the real layouts, pictures and
// skeletons), plus what the tests of whole screens look at: the Java calls
// and sounds made, nodes of the running scene by type or name, and taps on
// them.
class LiveScreenFixture : public testkit::GameFixture {
 protected:
  LiveScreenFixture() : GameFixture(withResources()) {}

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
};

}  // namespace screentest
