#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "common/GameFixture.h"
#include "sdk/MySdkTool.h"
#include "shell/RuntimeParam.h"

// The shared game fixture (a fresh empty store on every SetUp, the run-time
// parameters at their initial values, Java calls going to the recording
// bridge, sound recorded, the log captured) with the facade created: its
// handlers installed and its product ids filled.
class SdkFixture : public testkit::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    tool_ = MySdkTool::getMySdkTool();
    tool_->attState = 0;
    tool_->shareIdle = true;
    MySdkTool::IsGetGDPRCallBack = false;
    tool_->myInitWithPlacement(false);
    bridge().clearCalls();
    bridge().clearResults();
    log_.clear();
  }

  // The Java methods called since the last take, as "method" names.
  static std::vector<std::string> javaMethods() {
    std::vector<std::string> out;
    for (const auto& c : bridge().takeCalls()) out.push_back(c.method);
    return out;
  }
  // The kinds of sound requests since the last take ("pause", "resume", ...).
  static std::vector<std::string> soundRequests() {
    std::vector<std::string> out;
    for (const auto& r : eng::AudioEngine::instance().takeRequests()) out.push_back(r.kind);
    return out;
  }

  MySdkTool* tool_ = nullptr;
};
