/*
 * Carries one game's state through its moves: a drop appends a tile, then scans resolve tools and
 * merges and add the points to the score. The board, bounds and combo go by reference to the free
 * rule functions, which change them in place.
 */
#include "board/rules/GameCore.h"

#include "board/rules/OpeningBoard.h"
#include "board/rules/Tools.h"

namespace board {

void GameCore::dealOpening() {
  dealOpeningBoard(board_, bounds_);
  score_ = 0;
}

bool GameCore::canDrop(int cellIndex) const {
  if (over_ || cellIndex < 0 || cellIndex >= static_cast<int>(board_.cells.size())) return false;
  const Cell& cell = board_.cells[static_cast<std::size_t>(cellIndex)];
  return !cell.occupied && board_.tileAt(cell.i, cell.j) < 0;
}

bool GameCore::drop(int cellIndex, TileValue value) {
  if (!canDrop(cellIndex)) return false;
  Cell& cell = board_.cells[static_cast<std::size_t>(cellIndex)];
  cell.occupied = true;
  cell.highlighted = false;
  // The scan starts at the last tile, so the dropped tile is the first merge target tried.
  board_.tiles.push_back({cell.i, cell.j, value.number, value.isTool});
  return true;
}

ScanResult GameCore::scan() {
  ScanResult result = scanBoard(board_, bounds_, combo_);
  // Three tiles of number 2 at combo 1 add 1 * (9 * 2 + 12 * 0) = 18.
  if (result.merge) score_ += result.merge->mergeScore;
  return result;
}

void GameCore::saveSnapshot(TileValue trayA, TileValue trayB) {
  snapshot_ = takeSnapshot(board_, trayA, trayB, score_, bounds_);
}

bool GameCore::restoreSnapshot(bool tutorialDone, RestoredState& out) {
  RestoredState restored;
  if (!board::restoreSnapshot(board_, snapshot_, tutorialDone, restored)) return false;
  score_ = restored.score;
  bounds_ = restored.bounds;
  // The undone move's chain ends with it.
  combo_ = 1;
  out = restored;
  return true;
}

bool GameCore::hammerBlow(int index) {
  return board::hammerBlow(board_, index);
}

bool GameCore::testOver() {
  if (board_.full()) over_ = true;
  return over_;
}

}  // namespace board
