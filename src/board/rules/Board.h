#pragma once

#include "board/rules/Capacity.h"
#include "board/rules/CellList.h"
#include "board/rules/FixedVector.h"

namespace board {

// The value a tile carries: its number and whether it is a tool tile.
// An unresolved tool tile holds number 0; a tool tile that has been given a
// number keeps isTool until its merge clears it.
struct TileValue {
  int number = 0;
  bool isTool = false;

  friend bool operator==(const TileValue&, const TileValue&) = default;
};

// One tile standing on the board: the rule-side record of a `Hexagon`.
// A tile knows its cell only by (i, j). Tray tiles are not Tiles; they are
// plain TileValues held by whoever owns the tray.
struct Tile {
  int i = -1;
  int j = -1;
  int number = 0;
  bool isTool = false;

  [[nodiscard]] TileValue value() const { return {number, isTool}; }
  friend bool operator==(const Tile&, const Tile&) = default;
};

// A list of tiles: the tiles of a board, or a board's tiles and the drag
// preview's probe. Used like a std::vector<Tile>.
using TileList = FixedVector<Tile, kMaxTiles>;

// A board: its cells in their fixed list order (`floors`) and the tiles that
// stand on them in board order (`boardHexagons`; a placed tile is appended).
// Invariant kept by every rule function: at most one tile per cell, and each
// tile stands on a cell of `cells`. The screen that shows the board owns it
// and mirrors `tiles` index for index with its tile nodes. A plain value of
// fixed size: copying a board never allocates.
struct Board {
  CellList cells;
  TileList tiles;

  // Index into `cells` of the first cell with (i, j), or -1.
  [[nodiscard]] int cellIndex(int i, int j) const { return cells.indexOf(i, j); }
  // Index into `tiles` of the tile on (i, j), or -1.
  [[nodiscard]] int tileAt(int i, int j) const;
  // Every cell holds a tile: the game-over condition, tested after a
  // placement and its first merge step.
  [[nodiscard]] bool full() const { return tiles.size() >= cells.size(); }
  // Clears `highlighted` and `occupied` everywhere, then marks the cells of
  // the current tiles occupied.
  void remarkOccupancy();
  // Marks the cell of each current tile occupied, leaving other cells as
  // they are.
  void markOccupied();
};

}  // namespace board
