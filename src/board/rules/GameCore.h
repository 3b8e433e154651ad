#pragma once

#include "board/rules/Board.h"
#include "board/rules/Merge.h"
#include "board/rules/Rollback.h"
#include "board/rules/TileDraw.h"

namespace board {

// What every mode with a board plays by, whatever its tray: the board, the
// spawn bounds, the combo of the chain in progress, the score, the single
// undo snapshot and the over flag, with the moves that change them (a tile
// joins the board, the scan and its chain, the hammer blow, the opening
// board, undo). The tray is the mode's own: the classic game keeps two
// slots, the second mode a current and a next tile, the tutorial one tile;
// each mode builds its rules on one GameCore and hands it the tray values
// its undo snapshot keeps.
//
// Invariants: the board's tiles stand on distinct cells of its cells, and
// each cell's `occupied` says whether a tile stands on it. The core draws
// nothing but the opening board (seven cell picks, seven numbers, the
// re-rolls); new tray tiles are drawn by the mode.
//
// A plain value, owned by its mode; no timers, no drawing, not thread-safe.
class GameCore {
 public:
  // `cells`: any range of Cell (the classic 19, the tutorial's row).
  template <class Cells>
  explicit GameCore(const Cells& cells) {
    for (const Cell& cell : cells) board_.cells.push_back(cell);
  }

  // Puts saved tiles back in board order on an empty board and marks their
  // cells. A tile on a cell that holds one already, or on no cell, is left
  // out (a saved board is checked before it comes here).
  template <class Tiles>
  void loadTiles(const Tiles& tiles) {
    for (const Tile& tile : tiles) {
      if (board_.cellIndex(tile.i, tile.j) < 0 || board_.tileAt(tile.i, tile.j) >= 0) continue;
      board_.tiles.push_back(tile);
    }
    board_.markOccupied();
  }

  // Deals the opening board onto the empty board (bounds m = 1, M = 7) and
  // starts the score at 0: a game without a saved board is a new game.
  void dealOpening();

  // Whether a tile may be put on cells[cellIndex]: it exists, it is free and
  // the game is not over.
  [[nodiscard]] bool canDrop(int cellIndex) const;
  // A tile joins the board on cells[cellIndex] (last in board order) and
  // marks its cell. False, changing nothing, when canDrop() is false.
  bool drop(int cellIndex, TileValue value);

  // The scan of the post-drop step and of every chain step: resolves a
  // tool tile, merges the first group found, adds its points to the score.
  ScanResult scan();

  // Records the undo snapshot: the board, the tray values the mode hands
  // in, the score and the bounds.
  void saveSnapshot(TileValue trayA, TileValue trayB);
  // Puts the snapshot back (board, score, bounds) and ends the chain in
  // progress. False, changing nothing, when the snapshot is empty or the
  // tutorial is not done; `out` then stays as it was.
  bool restoreSnapshot(bool tutorialDone, RestoredState& out);

  // Smashes tiles[index] (the mode takes the snapshot first). False for a
  // bad index.
  bool hammerBlow(int index);

  // Marks the game over when every cell holds a tile; returns the flag.
  bool testOver();

  [[nodiscard]] const Board& board() const { return board_; }
  // The bounds live with the mode's run-time parameters: the mode hands them
  // in before a game and reads them back after each move.
  [[nodiscard]] Bounds& bounds() { return bounds_; }
  [[nodiscard]] const Bounds& bounds() const { return bounds_; }
  [[nodiscard]] const int& score() const { return score_; }
  void setScore(int score) { score_ = score; }
  [[nodiscard]] const int& combo() const { return combo_; }
  [[nodiscard]] const RollbackSnapshot& snapshot() const { return snapshot_; }
  [[nodiscard]] bool over() const { return over_; }

 private:
  Board board_;
  Bounds bounds_;
  RollbackSnapshot snapshot_;
  int score_ = 0;
  int combo_ = 1;
  bool over_ = false;
};

}  // namespace board
