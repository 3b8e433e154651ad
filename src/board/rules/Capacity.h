#pragma once

#include <cstddef>

namespace board {

// How much one board can hold, for the fixed lists of the rules. The classic
// board and the second mode's board have 19 cells, the tutorial's row three;
// a larger board means raising kMaxCells here and nothing else.
inline constexpr std::size_t kMaxCells = 19;

// Tiles of one list: a full board, plus the probe tile the drag preview puts
// on the free cell under the finger.
inline constexpr std::size_t kMaxTiles = kMaxCells + 1;

// Numbers a tool tile is tried with: one per neighbour slot.
inline constexpr std::size_t kNeighbourSlots = 6;

}  // namespace board
