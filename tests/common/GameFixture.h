#pragma once
#include "common/EngineFixture.h"
#include "shell/RuntimeParam.h"

namespace testkit {

// The engine fixture plus the game's own process-wide state: the run-time
// parameters start every SetUp at their initial values. For tests of game
// code; the engine's tests use EngineFixture alone.
class GameFixture : public EngineFixture {
 protected:
  explicit GameFixture(Parts parts = {}) : EngineFixture(parts) {}

  void SetUp() override {
    EngineFixture::SetUp();
    RuntimeParam::resetForTests();
  }

  static RuntimeParam* rp() { return RuntimeParam::getInstance(); }
};

}  // namespace testkit
