#pragma once

#include <string>

#include "board/rules/Board.h"
#include "board/rules/GameCore.h"
#include "board/rules/Merge.h"
#include "board/rules/Rollback.h"
#include "board/rules/SavedBoard.h"
#include "board/rules/TileDraw.h"

namespace board {

// The current and the next tile of the second mode's tray.
struct TrayPair {
  TileValue current;
  TileValue next;

  friend bool operator==(const TrayPair&, const TrayPair&) = default;
};

// The second mode's rules: a GameCore (board, bounds, combo, score, undo
// snapshot, over flag) with a tray of one current tile and a preview of the
// next. After every placement and every deletion the next tile becomes the
// current one and a new next tile is drawn. No timers, no drawing, no coins:
// the screen owns one, mirrors it with nodes and pays for the tools; tests
// and the simulator run it alone. A plain value owned by its user; not
// thread-safe.
//
// The tray's memory:
//   - the carry: the next tile's value, which the following current tile
//     takes (valid from the first new pair on);
//   - `lastPair`: the pair as it stood after the last new pair;
//   - `restorePair`: set by an undo, so that the following new pair is
//     `lastPair` again and placing the same tile again brings back the same
//     two tiles.
//
// The draws. Each new pair is the lower-bound update, then two tile draws
// (number and tool chance each): the current tile's, which the carry then
// replaces, and the next tile's. Start-up makes one new pair, then puts back
// a saved game's tray over it, or deals the opening board. Tiles of known
// value draw nothing. Seeding is the caller's.
//
// Timing is the caller's. A placement is drop(), postDrop() (0.03 s later:
// the scan and the game-over test) and, when the next tile's slide has
// ended, finishSlide() (the new pair). A deletion is beginDelete() and, 0.6
// s later, finishSlide(). While a drop or a slide is pending, and once the
// game is over, the tools refuse: undo and delete change nothing then, and
// the slide of the move that ended the game brings no new pair.
class SecondGame {
 public:
  template <class Cells>
  explicit SecondGame(const Cells& cells) : core_(cells) {}

  struct StartResult {
    bool loaded = false;  // a saved board with at least one tile was put back
    bool dealt = false;   // the opening board was dealt (the score starts at 0)
    TrayPair drawn;       // the pair start-up drew, before a saved tray replaced it
    ScanResult scan;      // the first scan, which finishes any merge left
  };
  // Start-up: a new pair, then the saved game (`saved` may be null; it must
  // have been checked by parseBoardText) whose tray records replace the
  // drawn tiles and set the carry and `lastPair`, with its score; without a
  // saved board tile, the opening board at score 0. Then the first scan.
  StartResult start(const SavedBoard* saved, int savedScore);

  // The new pair of the tray, with its draws (see above).
  TrayPair newPair();

  // The drop of the current tile on cells[cellIndex], after the undo
  // snapshot (board, current tile, score, bounds). False, changing nothing,
  // while busy, once over, or on a cell that is not free.
  bool drop(int cellIndex);

  struct PlacementResult {
    bool placed = false;  // false: there was no pending drop
    ScanResult scan;      // the post-drop scan
    bool gameOver = false;
  };
  // The post-drop step of the pending drop: the scan, then the game-over
  // test. The slide then runs until finishSlide().
  PlacementResult postDrop();

  // The delayed re-scan of a chain.
  ScanResult continueChain();

  // Throws the current tile away; the slide then runs until finishSlide().
  // No snapshot is taken. False while busy or once over.
  bool beginDelete();

  // The end of the next tile's slide: the new pair. Null (nothing changes)
  // when no slide runs or the game ended meanwhile.
  [[nodiscard]] const TrayPair* finishSlide();

  // Undoes the last placement: board, score and bounds from the snapshot,
  // the placed tile current again and, as next, the tile that was next
  // before it (`lastPair.current`); the following new pair repeats
  // `lastPair`. False, changing nothing, when the snapshot is empty, the
  // tutorial is not done, busy, or over.
  bool undo(bool tutorialDone);

  // The saved-board text: the current tile as record 1000, the next as
  // 1001, then the board.
  [[nodiscard]] std::string saveText() const;

  [[nodiscard]] const Board& board() const { return core_.board(); }
  [[nodiscard]] const TrayPair& tray() const { return tray_; }
  [[nodiscard]] const TrayPair& lastPair() const { return lastPair_; }
  [[nodiscard]] bool restorePair() const { return restorePair_; }
  [[nodiscard]] TileValue carry() const { return carry_; }
  [[nodiscard]] bool carryValid() const { return carryValid_; }
  [[nodiscard]] const int& score() const { return core_.score(); }
  [[nodiscard]] const int& combo() const { return core_.combo(); }
  [[nodiscard]] const Bounds& bounds() const { return core_.bounds(); }
  [[nodiscard]] const RollbackSnapshot& snapshot() const { return core_.snapshot(); }
  [[nodiscard]] bool over() const { return core_.over(); }
  [[nodiscard]] bool dropPending() const { return dropPending_; }
  [[nodiscard]] bool sliding() const { return sliding_; }
  // A drop or a slide is pending: the tools refuse.
  [[nodiscard]] bool busy() const { return dropPending_ || sliding_; }

  // The bounds live with the mode's run-time parameters; the screen hands
  // them in before start().
  void setBounds(const Bounds& bounds) { core_.bounds() = bounds; }

 private:
  GameCore core_;
  TrayPair tray_;
  TrayPair lastPair_;
  TileValue carry_;
  bool carryValid_ = false;
  bool restorePair_ = false;
  bool dropPending_ = false;
  bool sliding_ = false;
};

}  // namespace board
