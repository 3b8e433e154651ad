#pragma once

#include <string>
#include <vector>

#include "board/rules/Board.h"
#include "board/rules/Merge.h"
#include "board/rules/Rollback.h"
#include "board/rules/SavedBoard.h"
#include "board/rules/TileDraw.h"

namespace board {

// The classic mode's rules as one state machine over plain records: the
// board, the two tray tiles, the score, the combo, the spawn bounds and the
// undo snapshot, with no timers and no drawing. The classic screen drives it
// (and mirrors its records with nodes); the headless simulator runs it
// directly. Randomness comes only from the C library's rand(), seeded by
// whoever owns the clock. Owned by value by its user; not thread-safe.
//
// The draws. The model makes every rand() draw of a game, each once, here
// and nowhere else (tiles on screen take their values from the model and
// draw nothing), in this order, so that one seed gives one game in a test,
// on the screen and in the simulator:
//   - each new tray tile: the lower-bound update, then the number draw, then
//     the tool-chance draw (TraySpawner::spawn), then the repeat-after-undo
//     rule;
//   - start-up: the left tray tile, then the right one; then, for a saved
//     game, each tray record (1000, then 1001) makes a new tray tile for its
//     slot whose drawn value the saved one replaces; then, when no board tile
//     was loaded, the opening board (seven cell picks, seven numbers, then
//     the re-rolls);
//   - a placement: the new tray tile of the used slot, after the post-drop
//     scan.
// Tiles made for a known value (saved board tiles, undo, the fizzle ghost,
// the drag preview's probe, the opening board's tiles) draw nothing. Seeding
// is the caller's, before start().
//
// Timing is the caller's: after a step that merged, call continueChain()
// `merge->chainDelay` seconds later; a placement in between starts a new scan
// instead (the pending re-scan is then dropped by the caller).
class ClassicGame {
 public:
  explicit ClassicGame(std::vector<Cell> cells);

  struct StartResult {
    bool loaded = false;  // a saved board with at least one tile was put back
    bool dealt = false;   // the opening board was dealt: save it
    ScanResult scan;      // the first scan, which finishes any merge left
  };
  // Start-up: makes the left, then the right tray tile; puts back the saved
  // game (`saved` may be null) or deals the opening board; runs the first scan.
  StartResult start(const SavedBoard* saved, int savedScore);

  struct PlacementResult {
    bool placed = false;    // false: game over, bad slot, or no free cell there; nothing changed
    ScanResult scan;        // the post-drop scan
    TileValue newTrayTile;  // the tile now in the used slot
    bool gameOver = false;  // every cell holds a tile after the first merge step
  };
  // Places the tray tile of `slot` (0 left, 1 right) on cells[cellIndex]:
  // undo snapshot, the tile joins the board, the scan, a new tray tile for
  // that slot, then the game-over test. The caller then saves the board.
  PlacementResult place(int slot, int cellIndex);

  // The delayed re-scan of a chain.
  ScanResult continueChain();

  // A hammer blow on tiles[index], after an undo snapshot. Coins are the
  // caller's. False for a bad index.
  bool hammer(int index);

  // Undoes the last placement or hammer blow. False, changing nothing, when
  // there is nothing to undo or the tutorial is not done; only then may the
  // caller leave the price uncharged. On success the next tray tile repeats
  // the last one drawn.
  bool undo(bool tutorialDone);

  // The saved-board text of the current state.
  [[nodiscard]] std::string saveText() const;

  [[nodiscard]] const Board& board() const { return board_; }
  [[nodiscard]] TileValue tray(int slot) const { return tray_[slot == 0 ? 0 : 1]; }
  [[nodiscard]] int score() const { return score_; }
  [[nodiscard]] int combo() const { return combo_; }
  [[nodiscard]] const Bounds& bounds() const { return bounds_; }
  [[nodiscard]] const RollbackSnapshot& snapshot() const { return snapshot_; }
  [[nodiscard]] const TraySpawner& spawner() const { return spawner_; }
  [[nodiscard]] bool over() const { return over_; }

  // The bounds live with the mode's run-time parameters; the screen may
  // hand them in before start().
  void setBounds(const Bounds& bounds) { bounds_ = bounds; }

 private:
  void applyScan(const ScanResult& scan);

  Board board_;
  TileValue tray_[2];
  TraySpawner spawner_;
  Bounds bounds_;
  RollbackSnapshot snapshot_;
  int score_ = 0;
  int combo_ = 1;
  bool over_ = false;
};

}  // namespace board
