#include "board/rules/ClassicGame.h"

#include <utility>

#include "board/rules/OpeningBoard.h"
#include "board/rules/Tools.h"

namespace board {

ClassicGame::ClassicGame(std::vector<Cell> cells) {
  board_.cells = std::move(cells);
}

void ClassicGame::applyScan(const ScanResult& scan) {
  if (scan.merge) score_ += scan.merge->mergeScore;
}

ClassicGame::StartResult ClassicGame::start(const SavedBoard* saved, int savedScore) {
  StartResult result;
  score_ = savedScore;
  tray_[0] = spawner_.spawn(bounds_, board_.tiles);
  tray_[1] = spawner_.spawn(bounds_, board_.tiles);
  if (saved) {
    // A saved tray record makes a new tile for its slot, whose drawn value
    // the saved one replaces.
    if (saved->left) {
      (void)spawner_.spawn(bounds_, board_.tiles);
      tray_[0] = *saved->left;
    }
    if (saved->right) {
      (void)spawner_.spawn(bounds_, board_.tiles);
      tray_[1] = *saved->right;
    }
    for (const Tile& tile : saved->tiles) board_.tiles.push_back(tile);
    board_.markOccupied();
  }
  if (board_.tiles.empty()) {
    dealOpeningBoard(board_, bounds_);
    result.dealt = true;
  } else {
    result.loaded = true;
  }
  result.scan = scanBoard(board_, bounds_, combo_);
  applyScan(result.scan);
  return result;
}

ClassicGame::PlacementResult ClassicGame::place(int slot, int cellIndex) {
  PlacementResult result;
  if (over_ || (slot != 0 && slot != 1)) return result;
  if (cellIndex < 0 || cellIndex >= static_cast<int>(board_.cells.size())) return result;
  Cell& cell = board_.cells[cellIndex];
  if (cell.occupied || board_.tileAt(cell.i, cell.j) >= 0) return result;

  snapshot_ = takeSnapshot(board_, tray_[0], tray_[1], score_, bounds_);
  const TileValue placed = tray_[slot];
  cell.occupied = true;
  cell.highlighted = false;
  board_.tiles.push_back({cell.i, cell.j, placed.number, placed.isTool});
  result.placed = true;

  result.scan = scanBoard(board_, bounds_, combo_);
  applyScan(result.scan);
  tray_[slot] = spawner_.spawn(bounds_, board_.tiles);
  result.newTrayTile = tray_[slot];
  if (board_.full()) {
    over_ = true;
    result.gameOver = true;
  }
  return result;
}

ScanResult ClassicGame::continueChain() {
  ScanResult scan = scanBoard(board_, bounds_, combo_);
  applyScan(scan);
  return scan;
}

bool ClassicGame::hammer(int index) {
  if (index < 0 || index >= static_cast<int>(board_.tiles.size())) return false;
  snapshot_ = takeSnapshot(board_, tray_[0], tray_[1], score_, bounds_);
  return hammerBlow(board_, index);
}

bool ClassicGame::undo(bool tutorialDone) {
  RestoredState restored;
  if (!restoreSnapshot(board_, snapshot_, tutorialDone, restored)) return false;
  spawner_.repeatNextSpawn = true;
  tray_[0] = restored.tray[0];
  tray_[1] = restored.tray[1];
  score_ = restored.score;
  bounds_ = restored.bounds;
  // The undone move's chain ends with it.
  combo_ = 1;
  return true;
}

std::string ClassicGame::saveText() const {
  return writeBoardText(tray_[0], tray_[1], board_.tiles);
}

}  // namespace board
