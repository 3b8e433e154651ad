#pragma once

#include "board/rules/Board.h"
#include "board/rules/TileDraw.h"

namespace board {

// Number of tiles of the opening board.
inline constexpr int kOpeningTileCount = 7;

// Deals the opening board onto an empty board with rulesRand() (rand()):
// seven distinct cells drawn uniformly, numbers 1..6, the first tile a 7,
// then one pass that re-rolls the third tile of every triple of equal
// numbers. Marks the tiles' cells occupied and sets the bounds to m = 1,
// M = 7. On a board with fewer than seven cells every cell gets a tile.
// The caller saves the board afterwards.
void dealOpeningBoard(Board& board, Bounds& bounds);

// Picks a position in a list of `entries` entries from one rand() call:
// the integer part of float(rand() * 2^-31) * entries. The float can round up
// to 1.0, so the pick is clamped to the last entry.
[[nodiscard]] int pickEntry(int entries);
// The same pick from an already drawn unit value in [0, 1].
[[nodiscard]] int pickEntry(float unit, int entries);

}  // namespace board
