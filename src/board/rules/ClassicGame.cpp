/*
 * Plays the classic mode's moves on one GameCore, adding the tray, its spawner and the slot of a
 * drop in progress. A placement passes through drop(), which records its slot, and postDrop(),
 * which scans, refills that slot and tests for the end. Until postDrop() runs, further drops,
 * hammer blows and undo are refused.
 */
#include "board/rules/ClassicGame.h"

namespace board {

TileValue ClassicGame::newTrayTile(int slot) {
  const int s = slot == 0 ? 0 : 1;
  tray_[s] = spawner_.spawn(core_.bounds(), core_.board().tiles);
  return tray_[s];
}

void ClassicGame::saveRollback() {
  core_.saveSnapshot(tray_[0], tray_[1]);
}

ClassicGame::StartResult ClassicGame::start(const SavedBoard* saved, int savedScore) {
  StartResult result;
  result.firstTray[0] = newTrayTile(0);
  result.firstTray[1] = newTrayTile(1);
  if (saved) {
    // A saved tray record makes a new tile for its slot, whose drawn value
    // the saved one replaces.
    if (saved->left) {
      (void)newTrayTile(0);
      tray_[0] = *saved->left;
      result.remade[0] = true;
    }
    if (saved->right) {
      (void)newTrayTile(1);
      tray_[1] = *saved->right;
      result.remade[1] = true;
    }
    core_.loadTiles(saved->tiles);
  }
  // A saved board without tiles is dealt the opening board as well: savedScore is then ignored,
  // but its saved tray values stay.
  if (core_.board().tiles.empty()) {
    core_.dealOpening();
    result.dealt = true;
  } else {
    // Set before the scan, which adds its merge points on top.
    core_.setScore(savedScore);
    result.loaded = true;
  }
  result.scan = core_.scan();
  if (result.loaded) result.gameOver = core_.testOver();
  return result;
}

bool ClassicGame::drop(int slot, int cellIndex) {
  // Refusals come before the snapshot, so a rejected drop keeps the earlier undo state.
  if (dropPending() || (slot != 0 && slot != 1) || !core_.canDrop(cellIndex)) return false;
  saveRollback();
  (void)core_.drop(cellIndex, tray_[slot]);
  pendingSlot_ = slot;
  return true;
}

ClassicGame::PlacementResult ClassicGame::postDrop() {
  PlacementResult result;
  if (!dropPending()) return result;
  const int slot = pendingSlot_;
  pendingSlot_ = -1;
  result.placed = true;
  result.slot = slot;
  result.scan = core_.scan();
  // Drawn after the scan, so the spawner sees the bounds and tiles the merge left.
  result.newTrayTile = newTrayTile(slot);
  result.gameOver = core_.testOver();
  return result;
}

ClassicGame::PlacementResult ClassicGame::place(int slot, int cellIndex) {
  if (!drop(slot, cellIndex)) return {};
  return postDrop();
}

ScanResult ClassicGame::continueChain() {
  return core_.scan();
}

bool ClassicGame::hammer(int index) {
  if (over() || dropPending()) return false;
  if (index < 0 || index >= static_cast<int>(core_.board().tiles.size())) return false;
  saveRollback();
  return core_.hammerBlow(index);
}

bool ClassicGame::undo(bool tutorialDone) {
  if (over() || dropPending()) return false;
  RestoredState restored;
  if (!core_.restoreSnapshot(tutorialDone, restored)) return false;
  // Set only once the restore has succeeded, so a refused undo leaves the spawner as it was.
  spawner_.repeatNextSpawn = true;
  tray_[0] = restored.tray[0];
  tray_[1] = restored.tray[1];
  return true;
}

std::string ClassicGame::saveText() const {
  return writeBoardText(tray_[0], tray_[1], core_.board().tiles);
}

ClassicGame ClassicGame::settled() const {
  // Works on a copy, so the running game keeps its board, combo and score.
  ClassicGame end = *this;
  // Each step that merges takes a tile off the board, so this ends. At rest
  // the scan finds nothing: the last one found nothing and no move came.
  if (!end.over() && !end.dropPending()) {
    while (end.continueChain().merge) {
    }
  }
  return end;
}

}  // namespace board
