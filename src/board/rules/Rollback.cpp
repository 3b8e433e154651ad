/*
 * Copies the state of play into a snapshot by value and writes it back on undo, so later moves
 * cannot alter what was recorded. Tiles return straight to the board, while the caller must apply
 * the tray, score and bounds handed back in `out`.
 */
#include "board/rules/Rollback.h"

namespace board {

RollbackSnapshot takeSnapshot(const Board& board, TileValue left, TileValue right, int score, const Bounds& bounds) {
  RollbackSnapshot snapshot;
  snapshot.tiles.resize(board.tiles.size());
  for (size_t t = 0; t < board.tiles.size(); ++t) {
    SnapshotTile& entry = snapshot.tiles[t];
    entry.tile = board.tiles[t];
    const int c = board.cellIndex(entry.tile.i, entry.tile.j);
    if (c >= 0) {
      entry.x = board.cells[c].x;
      entry.y = board.cells[c].y;
    }
  }
  snapshot.tray[0] = left;
  snapshot.tray[1] = right;
  snapshot.score = score;
  snapshot.bounds = bounds;
  return snapshot;
}

bool restoreSnapshot(Board& board, RollbackSnapshot& snapshot, bool tutorialDone, RestoredState& out) {
  if (snapshot.empty() || !tutorialDone) return false;
  board.tiles.clear();
  for (const SnapshotTile& entry : snapshot.tiles) board.tiles.push_back(entry.tile);
  board.remarkOccupancy();
  out.tray[0] = snapshot.tray[0];
  out.tray[1] = snapshot.tray[1];
  out.score = snapshot.score;
  out.bounds = snapshot.bounds;
  // Comes last, once everything is copied out; a second undo then returns false.
  snapshot.clear();
  return true;
}

}  // namespace board
