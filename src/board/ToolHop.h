#pragma once
#include <functional>

namespace eng {
class Node;
}

// The tool buttons' periodic hop on a game screen: every 10 s while it runs,
// `hop` is called (the screen hops the buttons that are not disabled). The
// timer is the host's, under its own key, so removing the host with clean-up
// stops it. start() restarts the 10 s; stop() ends it. Owned by the screen.
class ToolHop {
 public:
  static constexpr float kInterval = 10.0f;
  static constexpr const char* kKey = "toolRunActionUpdate";

  ToolHop(eng::Node* host, std::function<void()> hop) : host_(host), hop_(std::move(hop)) {}

  void start();
  void stop();

 private:
  eng::Node* host_;
  std::function<void()> hop_;
};
