#pragma once

#include <initializer_list>
#include <vector>

#include "board/rules/Board.h"
#include "board/rules/Cells.h"

namespace board::testing {

inline constexpr float kW = 1125.0f;
inline constexpr float kH = 2436.0f;

// A classic 19-cell board holding the given tiles in this board order, with
// their cells marked occupied.
inline Board boardWith(std::initializer_list<Tile> tiles) {
  Board board;
  board.cells = classicCells(kW, kH);
  board.tiles = tiles;
  board.markOccupied();
  return board;
}

inline Tile tile(int i, int j, int number) {
  return {i, j, number, false};
}
inline Tile tool(int i, int j) {
  return {i, j, 0, true};
}

// The occupancy flags must describe exactly the cells that hold tiles.
inline bool occupancyMatches(const Board& board) {
  for (const Cell& cell : board.cells) {
    if (cell.occupied != (board.tileAt(cell.i, cell.j) >= 0)) return false;
  }
  return true;
}

}  // namespace board::testing
