#pragma once

#include <climits>
#include <span>

#include "board/rules/Board.h"

namespace board {

// The two run-time bounds that drive the draw of new tile numbers: the
// highest (M) and lowest (m) tile bounds of one mode. They live with the
// mode's run-time parameters; the rules read and change them through this
// record. A new game starts at M = 7, m = 1.
struct Bounds {
  int maxNumber = 7;  // M
  int minNumber = 1;  // m

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// rand() scaled to [0, 1] as a float: rand() * 2^-31. Near RAND_MAX the float
// rounds up to exactly 1.0.
[[nodiscard]] float randUnit();

// Draws the value of a new tile from the bounds with rulesRand() (rand())
// (two calls: the number, then the tool chance). Numbers: 1 or 2 while M < 5;
// 1 .. M - 2 while M <= 10; m .. M - 2 above. Tool tile with probability 0.04
// when M > 6, else 0.05.
[[nodiscard]] TileValue drawTileValue(const Bounds& bounds);

// Lower-bound update made before every new tray tile: a board tile below m
// pulls m down to it; otherwise m = M - 9 once M is above 10.
void updateBoundsBeforeSpawn(Bounds& bounds, std::span<const Tile> tiles);

// The lowest and highest number on a board; INT_MAX and INT_MIN for an empty one.
struct NumberRange {
  int lowest = INT_MAX;
  int highest = INT_MIN;
};
[[nodiscard]] NumberRange numberRange(std::span<const Tile> tiles);

// Update made after every merge check of one board tile: M rises to the
// highest board number; then a board tile below m pulls m down to it;
// otherwise, from M = 11 on, m trails M by 9 (M <= 13), 10 (14..17) or 11.
// Not idempotent: a low tile and the trailing m take turns.
void updateBoundsAfterMergeCheck(Bounds& bounds, std::span<const Tile> tiles);
// The same from the board's number range, for a scan that keeps it.
inline void updateBoundsAfterMergeCheck(Bounds& bounds, const NumberRange& board) {
  if (board.highest > bounds.maxNumber) bounds.maxNumber = board.highest;
  const int M = bounds.maxNumber;
  if (board.lowest < bounds.minNumber) {
    bounds.minNumber = board.lowest;
  } else if (M >= 11) {
    bounds.minNumber = M <= 13 ? M - 9 : M <= 17 ? M - 10 : M - 11;
  }
}

// The tray's memory of its last draw, so that the tile made after an undo
// repeats the one drawn before it instead of re-rolling. Owned by the screen
// with the tray (one per tray).
struct TraySpawner {
  bool repeatNextSpawn = false;
  int lastSpawnNumber = 0;
  bool lastSpawnIsTool = false;

  // Makes the value of one new tray tile: the bounds update, the draw,
  // then the repeat rule (a set repeatNextSpawn is consumed and the last
  // value returned; otherwise the new draw is remembered).
  [[nodiscard]] TileValue spawn(Bounds& bounds, std::span<const Tile> boardTiles);
};

}  // namespace board
