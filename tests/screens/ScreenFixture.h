#pragma once
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "common/GameFixture.h"
#include "io/FileUtils.h"

namespace screenstest {

// The shared game fixture, with resources looked up in the scratch
// directory, where a test puts the layouts it needs.
class ScreenFixture : public testkit::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    previousRoot_ = eng::FileUtils::instance().resourceRoot();
    eng::FileUtils::instance().setResourceRoot(dir_.path());
  }
  void TearDown() override {
    GameFixture::TearDown();
    eng::FileUtils::instance().setResourceRoot(previousRoot_);
  }

  // Sound effects asked for since the last call.
  static std::vector<std::string> effects() {
    std::vector<std::string> out;
    for (const auto& r : eng::AudioEngine::instance().takeRequests())
      if (r.kind == "effect") out.push_back(r.path);
    return out;
  }

 private:
  std::string previousRoot_;
};

}  // namespace screenstest
