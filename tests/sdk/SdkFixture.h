#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "common/ScratchDir.h"
#include "io/SettingsStore.h"
#include "platform/jni/JavaBridge.h"
#include "platform/jni/RecordingJavaBridge.h"
#include "sdk/MySdkTool.h"
#include "shell/RuntimeParam.h"

// A fresh empty settings store, the run-time parameters the SDK code touches
// back at their initial values, the facade created (handlers installed, product
// ids filled), Java calls going to the recording bridge and sound recorded.
class SdkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new file on every call: some tests run SetUp once per case.
    ASSERT_TRUE(eng::SettingsStore::instance().open(dir_ / ("settings-" + std::to_string(++stores_) + ".sqlite")));

    RuntimeParam* rp = RuntimeParam::getInstance();
    rp->canShowATT = false;
    rp->gameMode = 0;
    rp->rewardPurpose = 0;
    rp->coinPackPending = {};
    rp->waitingForAd = false;
    rp->beforeOverRewardDone = false;
    rp->coinsGiftDoublePending = false;
    rp->overDoublePending = false;
    rp->giftBoxRewardPending = false;
    rp->storeVideoRewardPending = false;
    rp->productPrices = {"$0.99", "$2.99", "$4.99", "$9.99", "$16.99", "$2.99", "$1.99"};
    rp->classicMaxNumber = 7;
    rp->singleMaxNumber = 7;
    rp->classicLaunchBest = 0;
    rp->singleLaunchBest = 0;

    eng::setLogQuiet(true);
    eng::setLogSink([this](std::string_view l) { log_.emplace_back(l); });
    eng::AudioEngine::instance().useRecordingBackend(true);
    (void)eng::AudioEngine::instance().takeRequests();
    previousBridge_ = &eng::javaBridge();
    eng::setJavaBridge(&eng::recordingJavaBridge());
    tool_ = MySdkTool::getMySdkTool();
    tool_->attState = 0;
    tool_->shareIdle = true;
    MySdkTool::IsGetGDPRCallBack = false;
    tool_->myInitWithPlacement(false);
    bridge().clearCalls();
    bridge().clearResults();
    log_.clear();
  }

  void TearDown() override {
    eng::setJavaBridge(previousBridge_ == &eng::recordingJavaBridge() ? nullptr : previousBridge_);
    bridge().clearResults();
    eng::setLogSink({});
    eng::setLogQuiet(false);
    eng::SettingsStore::instance().close();
  }

  static eng::RecordingJavaBridge& bridge() { return eng::recordingJavaBridge(); }
  static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
  static RuntimeParam* rp() { return RuntimeParam::getInstance(); }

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
  bool logged(const std::string& part) const {
    for (const auto& l : log_) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  MySdkTool* tool_ = nullptr;
  std::vector<std::string> log_;

 private:
  testing_support::ScratchDir dir_;
  int stores_ = 0;
  eng::JavaBridge* previousBridge_ = nullptr;
};
