#pragma once

#include "board/rules/Board.h"
#include "board/rules/TileDraw.h"

namespace board {

// One tile of an undo snapshot, with the position its node stood at.
struct SnapshotTile {
  Tile tile;
  float x = 0.0f;
  float y = 0.0f;
};

// The single level of undo: the board, the tray, the score and the bounds as
// they were just before the last placement or hammer blow. Replaced whole by
// every snapshot and emptied by an undo; it counts as empty while it holds
// no tile. Owned by the game screen; a plain value of fixed size. `tray`
// holds the left and right tray values (the classic tray) or the current
// tile in tray[0] (the second mode).
struct RollbackSnapshot {
  FixedVector<SnapshotTile, kMaxTiles> tiles;
  TileValue tray[2];
  int score = 0;
  Bounds bounds;

  [[nodiscard]] bool empty() const { return tiles.empty(); }
  void clear() { tiles.clear(); }
};

// Records the board tiles (positions from their cells), the tray values, the
// score and the bounds.
[[nodiscard]] RollbackSnapshot takeSnapshot(const Board& board, TileValue left, TileValue right, int score,
                                            const Bounds& bounds);

// What a restore hands back to the screen besides the board.
struct RestoredState {
  TileValue tray[2];
  int score = 0;
  Bounds bounds;
};

// Puts the snapshot back: clears every cell's flags, replaces the tiles by
// the recorded ones, marks their cells occupied, and empties the snapshot.
// Does nothing and returns false when the snapshot is empty or the tutorial
// has not been completed (`tutorialDone` false).
bool restoreSnapshot(Board& board, RollbackSnapshot& snapshot, bool tutorialDone, RestoredState& out);

}  // namespace board
