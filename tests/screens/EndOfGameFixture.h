#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"
#include "scene/Director.h"
#include "screens/LiveScreenFixture.h"
#include "screens/ZOrder.h"
#include "shell/RuntimeParam.h"
#include "ui/Text.h"

namespace screentest {

// The live screens with a finished game in the run-time parameters, as the
// game screens leave them at game over, and the tools the end-of-game tests
// share: the coins in the store, a frame clock that notes when things first
// happen, and a board one placement away from game over.
class EndOfGameFixture : public LiveScreenFixture {
 protected:
  void SetUp() override {
    LiveScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    store().setBool(kKeyJiaocheng, true);
    store().setBool(kKeyRollbackHelp, true);
    store().setBool(kKeyChuiziHelp, true);
  }

  // A classic game that ended with this highest tile and score.
  static void finishedGame(int mode, int maxNumber, int score) {
    RuntimeParam* p = rp();
    p->gameMode = mode;
    if (mode == 1) {
      p->singleMaxNumber = maxNumber;
      p->singleFinalScore = score;
    } else {
      p->classicMaxNumber = maxNumber;
      p->classicFinalScore = score;
    }
  }
  static void setVideoReady(bool ready) { bridge().setResult("iCSRVG", std::int32_t{ready ? 1 : 0}); }
  static int money() { return store().getInt(kKeyMoney); }

  template <class T>
  T* openAs(ScreenId id, const OpenArgs& args = {}) {
    return static_cast<T*>(open(id, nullptr, args));
  }

  // A text's string, "<none>" without it.
  template <class S>
  static std::string textOf(const S* screen, std::string_view path) {
    const auto* t = screen ? screen->template find<eng::ui::Text>(path) : nullptr;
    return t ? t->getString() : "<none>";
  }

  // The test's clock: startClock() sets it (to the time already run since
  // the screen under test was built), runFor() runs frames for `seconds`
  // and calls `probe(t)` after each with the clock's time.
  void startClock(float at = 0) { clock_ = at; }
  void runFor(float seconds, const std::function<void(float)>& probe = {}) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int f = 0; f < frames; ++f) {
      runFrames(1);
      clock_ += kFrame;
      if (probe) probe(clock_);
    }
  }
  // When each named condition first held on the test's clock; -1 when it
  // never did.
  class FirstTimes {
   public:
    void note(const std::string& what, bool holds, float t) {
      if (holds && !times_.count(what)) times_[what] = t;
    }
    [[nodiscard]] float at(const std::string& what) const {
      auto it = times_.find(what);
      return it == times_.end() ? -1.0f : it->second;
    }

   private:
    std::map<std::string, float> times_;
  };
  // A classic board with every cell but the centre (2, 2) taken by tiles
  // that can never merge (no two neighbours equal), and the left tray tile
  // a 1: placing it on the centre ends the game.
  void saveNearlyFullBoard() {
    std::vector<board::Tile> tiles;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        if (std::abs(i - j) > 2 || (i == 2 && j == 2)) continue;
        // (i - 2j) mod 3 differs between any two neighbours.
        tiles.push_back({i, j, 2 + ((i - 2 * j) % 3 + 3) % 3, false});
      }
    dir_.put(RuntimeParam::kClassicBoardFile, board::writeBoardText({1, false}, {1, false}, tiles));
  }
  // Drags the left tray tile onto the centre cell and waits for the
  // post-drop step.
  void placeLastTile() {
    const eng::Size v = eng::Director::instance().getVisibleSize();
    const board::TraySlots slots = board::traySlots(v.width);
    for (const board::Cell& c : board::classicCells(v.width, v.height)) {
      if (c.i != 2 || c.j != 2) continue;
      const float fx = slots.leftX + board::kTileWidth / 2, fy = slots.y + board::kTileHeight / 2;
      // The lifted tile's centre rides 0.8 tile heights above the finger.
      driver_.drag(fx, fy, c.x + board::kTileWidth / 2, c.y + board::kTileHeight / 2 - 0.8f * board::kTileHeight, 0.3f);
    }
    driver_.wait(0.1f);
  }

 private:
  float clock_ = 0;
};

}  // namespace screentest
