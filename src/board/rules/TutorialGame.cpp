/*
 * Walks a GameCore through a fixed table of steps. drop() accepts a step's one scripted move and
 * advances step_, while shown_ keeps naming the finished step until layOut() sets up the next.
 */
#include "board/rules/TutorialGame.h"

namespace board {

namespace {

constexpr TileValue kTool{0, true};

// Row 0, by column.
constexpr Tile at(int column, int number) {
  return {0, column, number, false};
}

constexpr TutorialStep kSteps[kTutorialSteps] = {
    {{at(0, 1), at(2, 1)}, {1, false}, 1, -1},
    {{at(0, 1), at(1, 1)}, kTool, 2, 0},
    {{at(1, 1), at(2, 2)}, kTool, 0, 1},
};

}  // namespace

const TutorialStep& tutorialStep(int step) {
  if (step < 0) step = 0;
  if (step >= kTutorialSteps) step = kTutorialSteps - 1;
  return kSteps[step];
}

TutorialGame::TutorialGame(const CellList& cells) : cells_(cells), core_(cells) {
  layOut();
}

void TutorialGame::layOut() {
  if (finished()) return;
  // The new core replaces the old one together with its bounds, so the current values are kept
  // aside and written back.
  const Bounds bounds = core_.bounds();
  core_ = GameCore(cells_);
  core_.bounds() = bounds;
  core_.loadTiles(tutorialStep(step_).tiles);
  shown_ = step_;
  dropped_ = false;
}

bool TutorialGame::drop(int cellIndex) {
  if (finished() || dropped_ || cellIndex != shownStep().target) return false;
  if (!core_.drop(cellIndex, shownStep().tray)) return false;
  dropped_ = true;
  ++step_;
  return true;
}

}  // namespace board
