/*
 * Runs the turns of a game whose tray holds a current and a next tile, leaving the board itself to
 * core_. A turn goes through drop(), postDrop() and finishSlide(), which brings the new pair; a
 * delete enters at beginDelete() and ends in finishSlide() too. The flags dropPending_ and
 * sliding_ make postDrop() and finishSlide() do nothing out of turn.
 */
#include "board/rules/SecondGame.h"

namespace board {

TrayPair SecondGame::newPair() {
  updateBoundsBeforeSpawn(core_.bounds(), core_.board().tiles);
  TrayPair pair;
  pair.current = drawTileValue(core_.bounds());
  // The tile shown as next is the one that comes.
  if (carryValid_) pair.current = carry_;
  carryValid_ = true;
  pair.next = drawTileValue(core_.bounds());
  // Pair (A, B) is followed by (B, C). Undoing A's drop shows (A, B) again, and the next call
  // hands out the stored (B, C) in place of the fresh draws.
  if (restorePair_) {
    restorePair_ = false;
    pair = lastPair_;
  } else {
    lastPair_ = pair;
  }
  carry_ = pair.next;
  tray_ = pair;
  return pair;
}

SecondGame::StartResult SecondGame::start(const SavedBoard* saved, int savedScore) {
  StartResult result;
  result.drawn = newPair();
  if (saved) {
    core_.loadTiles(saved->tiles);
    // The tray of a game that goes on: the tile after the restored current
    // one is the restored next one, and an undo's pair is the restored one.
    if (!core_.board().tiles.empty()) {
      if (saved->left) tray_.current = *saved->left;
      if (saved->right) tray_.next = *saved->right;
      carry_ = tray_.next;
      carryValid_ = true;
      lastPair_ = tray_;
    }
  }
  if (core_.board().tiles.empty()) {
    core_.dealOpening();
    result.dealt = true;
  } else {
    core_.setScore(savedScore);
    result.loaded = true;
  }
  result.scan = core_.scan();
  return result;
}

bool SecondGame::drop(int cellIndex) {
  if (busy() || !core_.canDrop(cellIndex)) return false;
  // Taken before the tile lands, so that an undo gets the board without it.
  core_.saveSnapshot(tray_.current, tray_.next);
  (void)core_.drop(cellIndex, tray_.current);
  dropPending_ = true;
  return true;
}

SecondGame::PlacementResult SecondGame::postDrop() {
  PlacementResult result;
  if (!dropPending_) return result;
  dropPending_ = false;
  result.placed = true;
  result.scan = core_.scan();
  sliding_ = true;
  // Tested after the scan, since a merge frees cells.
  result.gameOver = core_.testOver();
  return result;
}

ScanResult SecondGame::continueChain() {
  return core_.scan();
}

bool SecondGame::beginDelete() {
  if (busy() || over()) return false;
  sliding_ = true;
  return true;
}

const TrayPair* SecondGame::finishSlide() {
  if (!sliding_) return nullptr;
  sliding_ = false;
  // A finished game leaves the slide but gets no new pair.
  if (over()) return nullptr;
  (void)newPair();
  return &tray_;
}

bool SecondGame::undo(bool tutorialDone) {
  if (busy() || over()) return false;
  RestoredState restored;
  if (!core_.restoreSnapshot(tutorialDone, restored)) return false;
  tray_.current = restored.tray[0];
  tray_.next = lastPair_.current;
  restorePair_ = true;
  return true;
}

std::string SecondGame::saveText() const {
  return writeBoardText(tray_.current, tray_.next, core_.board().tiles);
}

}  // namespace board
