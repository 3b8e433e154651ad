#pragma once

#include <array>
#include <span>

#include "board/rules/Board.h"

namespace board {

// Board dimensions shared by every game screen, in design units.
inline constexpr float hexagonHalfWidth = 97.0f;  // a
inline constexpr float hexagonGap = 10.0f;        // b
inline constexpr int firstRowLength = 3;
inline constexpr int rowCount = 5;
inline constexpr float kTileWidth = 194.0f;
inline constexpr float kTileHeight = 226.0f;
inline constexpr int kClassicCellCount = 19;
static_assert(kClassicCellCount <= static_cast<int>(kMaxCells));

// Offsets (di, dj) of the six neighbour slots, in slot order: up-left,
// up-right, left, right, down-left, down-right.
inline constexpr std::array<std::array<int, 2>, 6> kNeighbourOffsets{{
    {{1, 0}},
    {{1, 1}},
    {{0, -1}},
    {{0, 1}},
    {{-1, -1}},
    {{-1, 0}},
}};

// Neighbour links of each tile of a list: slot -> index into the same list,
// or -1 for an empty slot. Recomputed before every use, never kept across a
// change of the list.
using Links = FixedVector<std::array<int, 6>, kMaxTiles>;

// The (i, j) of the cells of the 19-cell board in their fixed order: row by
// row from the bottom, inside a row by increasing j.
[[nodiscard]] FixedVector<std::array<int, 2>, kMaxCells> classicCellCoordinates();

// The 19 cells of the board for a visible size W x H, with their lower-left
// corners: x = W/2 - 3a - b + (2j - i)(a + b/2), y = H/2 - 2.5a + i*sqrt(3)*(a + b/2)
// (the row step added once per row in double precision, stored as float).
[[nodiscard]] CellList classicCells(float W, float H);

// A single row of `count` cells (at most kMaxCells) in row 0 at height y (the
// tutorial's board): x = W/2 - 3a - b + 2 * column * (b/2 + a).
[[nodiscard]] CellList rowCells(float W, float y, int count);

// Links the tiles of a list (at most kMaxTiles) to each other by their
// coordinates. A slot stays empty when no tile of the list stands on that
// neighbour cell; of two tiles on one cell the later one is linked. The scan
// does not need this: it reads the links off the board's neighbour table.
[[nodiscard]] Links linkNeighbours(std::span<const Tile> tiles);

// Half size of the drop window: a tile is over a cell when both |dx| and |dy|
// between their lower-left corners are below a/2 * sqrt(3).
[[nodiscard]] float dropWindow();
[[nodiscard]] bool overCell(float tileX, float tileY, const Cell& cell);

// The drop target for a dragged tile at lower-left (x, y): the first free cell
// in list order whose drop window holds the tile, or -1.
[[nodiscard]] int findDropTarget(std::span<const Cell> cells, float x, float y);

// The tray line: a dragged tile never sinks below it.
inline constexpr float kTrayLineY = 475.0f;
[[nodiscard]] inline float clampToTrayLine(float y) {
  return y < kTrayLineY ? kTrayLineY : y;
}

// Tiny movements (under 0.25 units in both axes) are ignored by a drag.
[[nodiscard]] inline bool isJitter(float dx, float dy) {
  return dx > -0.25f && dx < 0.25f && dy > -0.25f && dy < 0.25f;
}

// The classic tray's slot positions for a visible width W (lower-left corners).
struct TraySlots {
  float leftX, rightX, middleX, y;
};
[[nodiscard]] TraySlots traySlots(float W);

}  // namespace board
