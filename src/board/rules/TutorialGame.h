#pragma once

#include <array>

#include "board/rules/Board.h"
#include "board/rules/CellList.h"
#include "board/rules/GameCore.h"
#include "board/rules/Merge.h"
#include "board/rules/TileDraw.h"

namespace board {

// The tutorial's board: one row of three cells, columns 0 to 2.
inline constexpr int kTutorialCells = 3;
inline constexpr int kTutorialSteps = 3;

// One scripted step: the two tiles laid out on the row, the tray tile, the
// one cell the tray tile must go to, and the cell the arrow points at (-1:
// no arrow). Cells are indices into the row, which are its columns.
struct TutorialStep {
  std::array<Tile, 2> tiles;
  TileValue tray;
  int target = 0;
  int arrowOver = -1;
};

// The step table: a 1 that completes three 1s; a tool tile beside two
// equal tiles, which takes their number and merges; a tool tile beside two
// unequal tiles, which finds no group and fizzles. What each drop does is
// left to the ordinary rules. `step` is 0 .. kTutorialSteps - 1.
[[nodiscard]] const TutorialStep& tutorialStep(int step);

// The tutorial's rules: a GameCore on the row (merges and tool tiles act as
// in every mode) walked through the step table. Each step starts from a
// fresh board holding only the step's tiles, so the target is the one free
// cell; a drop anywhere else is refused and changes nothing. Points are
// counted by the core but mean nothing here; nothing is saved.
//
// The bounds are the classic game's (the screen hands them in and reads
// them back), carried from step to step. A plain value owned by the
// tutorial screen; no timers, no drawing, not thread-safe.
class TutorialGame {
 public:
  // `cells`: the row of kTutorialCells cells (rowCells).
  explicit TutorialGame(const CellList& cells);

  // The board of the current step: its two tiles on a fresh row. Called
  // for step 0 by the constructor and again after each accepted drop once
  // the step's animation is over. Nothing once every step is done.
  void layOut();

  // The drop of the tray tile on cells[cellIndex]: accepted only on the
  // step's target while the step waits for its drop; the tile then joins
  // the board (last in board order) and the tutorial moves on to the next
  // step (the screen scans and later lays it out). False, changing
  // nothing, for any other cell, a second drop, or after the last step.
  bool drop(int cellIndex);

  // The scan after an accepted drop and each re-scan of a chain.
  ScanResult scan() { return core_.scan(); }

  // The step being shown, 0 .. 2; kTutorialSteps once the last drop was
  // accepted.
  [[nodiscard]] const int& step() const { return step_; }
  [[nodiscard]] bool finished() const { return step_ >= kTutorialSteps; }
  // The step whose board is laid out (the one just finished, between an
  // accepted drop and the next layOut()).
  [[nodiscard]] const TutorialStep& shownStep() const { return tutorialStep(shown_); }
  // The tray tile of the step laid out.
  [[nodiscard]] TileValue tray() const { return shownStep().tray; }
  // A drop was accepted and the next step is not laid out yet.
  [[nodiscard]] bool dropped() const { return dropped_; }

  [[nodiscard]] const Board& board() const { return core_.board(); }
  [[nodiscard]] const Bounds& bounds() const { return core_.bounds(); }
  void setBounds(const Bounds& bounds) { core_.bounds() = bounds; }

 private:
  CellList cells_;
  GameCore core_;
  int step_ = 0;
  int shown_ = 0;
  bool dropped_ = false;
};

}  // namespace board
