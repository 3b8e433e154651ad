#pragma once

#include <string>

#include "board/rules/Board.h"
#include "board/rules/GameCore.h"
#include "board/rules/Merge.h"
#include "board/rules/Rollback.h"
#include "board/rules/SavedBoard.h"
#include "board/rules/TileDraw.h"

namespace board {

// The classic mode's rules: a GameCore (board, bounds, combo, score, undo
// snapshot, over flag) with the classic tray of two slots, 0 left and 1
// right, and its spawner (the repeat after an undo). No timers, no drawing.
// The classic screen owns one and mirrors its records with nodes; the
// headless simulator and the replays run it directly. A plain value owned by
// its user; not thread-safe.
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
// Timing is the caller's as well. A placement is a drop, then (the screen
// waits 0.03 s) the post-drop step; place() does both at once. After a scan
// that merged, call continueChain() `merge->chainDelay` seconds later, and
// again after each step that merged; a placement in between starts a new
// scan instead, and the pending re-scan is then dropped by the caller.
class ClassicGame {
 public:
  // `cells`: any range of Cell; the classic game plays on classicCells().
  template <class Cells>
  explicit ClassicGame(const Cells& cells) : core_(cells) {}

  struct StartResult {
    bool loaded = false;  // a saved board with at least one tile was put back
    bool dealt = false;   // the opening board was dealt (the score starts at 0)
    // The tray tiles start-up made first, before a saved tray record made
    // another one for its slot (`remade`).
    TileValue firstTray[2];
    bool remade[2] = {false, false};
    ScanResult scan;  // the first scan, which finishes any merge left
    // A loaded board that is still full after its first scan: the game
    // ended there (the end of a game cut short), as after a placement.
    bool gameOver = false;
  };
  // Start-up, in the order above: the tray, the saved game (`saved` may be
  // null; its board must have been checked by parseBoardText) with its
  // score, or else the opening board at score 0, then the first scan. The
  // bounds are the ones set before (setBounds).
  StartResult start(const SavedBoard* saved, int savedScore);

  struct PlacementResult {
    bool placed = false;    // false: nothing changed (see drop)
    int slot = -1;          // the slot the placed tile came from
    ScanResult scan;        // the post-drop scan
    TileValue newTrayTile;  // the tile now in the used slot
    bool gameOver = false;  // every cell holds a tile after the first merge step
  };
  // The drop: takes the undo snapshot and puts the tray tile of `slot` on
  // cells[cellIndex]; the slot keeps its value until the post-drop step.
  // False, changing nothing, when the game is over, a drop is pending, the
  // slot does not exist or the cell is not free.
  bool drop(int slot, int cellIndex);
  // The post-drop step of the pending drop: the scan, a new tray tile for
  // the used slot, then the game-over test. `placed` false without a
  // pending drop.
  PlacementResult postDrop();
  // drop() and postDrop() at once. The caller then saves the board.
  PlacementResult place(int slot, int cellIndex);
  [[nodiscard]] bool dropPending() const { return pendingSlot_ >= 0; }

  // The delayed re-scan of a chain.
  ScanResult continueChain();

  // A hammer blow on tiles[index], after an undo snapshot. Coins are the
  // caller's. False for a bad index, during a pending drop and once the
  // game is over.
  bool hammer(int index);

  // Undoes the last placement or hammer blow and ends the chain in progress.
  // False, changing nothing, when there is nothing to undo, the tutorial is
  // not done, a drop is pending or the game is over; only then may the
  // caller leave the price uncharged. On success the next tray tile repeats
  // the last one drawn.
  bool undo(bool tutorialDone);

  // A new tray tile for `slot`, drawn now (the post-drop step calls it).
  TileValue newTrayTile(int slot);
  // Takes the undo snapshot of the current board, tray, score and bounds
  // (drops and hammer blows call it).
  void saveRollback();

  // The saved-board text of the current state.
  [[nodiscard]] std::string saveText() const;
  // Where the chain in progress ends when nothing interrupts it: a copy
  // that runs every chain step still to come at once (none at rest). Saves
  // hold this state, so a restart in the middle of a chain finds its end
  // with every step's points, combo included, instead of replaying the rest
  // of it from combo 1.
  [[nodiscard]] ClassicGame settled() const;

  [[nodiscard]] const Board& board() const { return core_.board(); }
  [[nodiscard]] TileValue tray(int slot) const { return tray_[slot == 0 ? 0 : 1]; }
  [[nodiscard]] const int& score() const { return core_.score(); }
  [[nodiscard]] const int& combo() const { return core_.combo(); }
  [[nodiscard]] const Bounds& bounds() const { return core_.bounds(); }
  [[nodiscard]] const RollbackSnapshot& snapshot() const { return core_.snapshot(); }
  [[nodiscard]] const TraySpawner& spawner() const { return spawner_; }
  [[nodiscard]] bool over() const { return core_.over(); }

  // The bounds live with the mode's run-time parameters; the screen hands
  // them in before start().
  void setBounds(const Bounds& bounds) { core_.bounds() = bounds; }

 private:
  GameCore core_;
  TileValue tray_[2];
  TraySpawner spawner_;
  int pendingSlot_ = -1;
};

}  // namespace board
