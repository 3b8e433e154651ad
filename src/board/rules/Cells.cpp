/*
 * Holds the geometry of the boards and the matching of tiles to cells by (i, j). The layout
 * functions build cell lists with screen corners, the Board methods carry tile positions over into
 * the cells' `occupied` flags, and findDropTarget() relies on those flags to pass over taken
 * cells. linkNeighbours() works on a bare tile list and needs no board.
 */
#include "board/rules/Cells.h"

#include <cmath>

namespace board {

int Board::tileAt(int i, int j) const {
  for (size_t t = 0; t < tiles.size(); ++t) {
    if (tiles[t].i == i && tiles[t].j == j) return static_cast<int>(t);
  }
  return -1;
}

void Board::remarkOccupancy() {
  for (Cell& cell : cells) {
    cell.highlighted = false;
    cell.occupied = false;
  }
  // markOccupied() only sets flags, so the old ones have to be cleared first or a cell whose tile
  // has gone would stay occupied.
  markOccupied();
}

void Board::markOccupied() {
  for (Cell& cell : cells) {
    for (const Tile& tile : tiles) {
      if (tile.i == cell.i && tile.j == cell.j) {
        cell.occupied = true;
        break;
      }
    }
  }
}

FixedVector<std::array<int, 2>, kMaxCells> classicCellCoordinates() {
  FixedVector<std::array<int, 2>, kMaxCells> out;
  // Row 0 spans j = 0 .. firstRowLength - 1; rows below firstRowLength grow
  // by one cell on the right, the others lose their first cell and end at
  // rowCount - 1.
  int first = 0;
  int last = firstRowLength - 1;
  // With 3 and 5 the rows span j = 0..2, 0..3, 0..4, 1..4 and 2..4, which makes 3 + 4 + 5 + 4 + 3
  // = 19 cells.
  for (int i = 0; i < rowCount; ++i) {
    if (i > 0) {
      if (i < firstRowLength) {
        last += 1;
      } else {
        first += 1;
        last = rowCount - 1;
      }
    }
    for (int j = first; j <= last; ++j) out.push_back({i, j});
  }
  return out;
}

CellList classicCells(float W, float H) {
  const float a = hexagonHalfWidth;
  const float b = hexagonGap;
  const float s = a + b / 2.0f;
  const float x0 = W / 2.0f - 3.0f * a - b;
  const double rowStep = std::sqrt(3.0) * static_cast<double>(s);

  CellList cells;
  int row = -1;
  double y = 0.0;
  for (const auto& [i, j] : classicCellCoordinates()) {
    // Relies on the coordinates coming row by row; `row` starts at -1 so that the first cell sets
    // the base height.
    if (i != row) {
      // The row step is added once per row, in double precision.
      y = (row < 0) ? static_cast<double>(H / 2.0f - 2.5f * a) : y + rowStep;
      row = i;
    }
    Cell cell;
    cell.i = i;
    cell.j = j;
    // s is 102, so a step in j moves 204 to the right and a step in i moves 102 to the left. Cell
    // (2, 2) gets W/2 - 301 + 204 = W/2 - 97, which puts its centre at W/2.
    cell.x = x0 + static_cast<float>(2 * j - i) * s;
    cell.y = static_cast<float>(y);
    cells.push_back(cell);
  }
  return cells;
}

CellList rowCells(float W, float y, int count) {
  const float a = hexagonHalfWidth;
  const float b = hexagonGap;
  CellList cells;
  for (int column = 0; column < count; ++column) {
    Cell cell;
    cell.i = 0;
    cell.j = column;
    // Columns are 204 apart, as in a classic row; with three cells the middle one is centred on
    // W/2. A count of zero or less gives an empty list.
    cell.x = W / 2.0f - 3.0f * a - b + 2.0f * static_cast<float>(column) * (b / 2.0f + a);
    cell.y = y;
    cells.push_back(cell);
  }
  return cells;
}

Links linkNeighbours(std::span<const Tile> tiles) {
  Links links;
  links.resize(tiles.size());
  for (auto& slots : links) slots.fill(-1);

  // Boards keep their cells within a small grid; a lookup table makes the
  // linking linear. Tiles outside it (never on a real board) take the
  // quadratic walk.
  constexpr int kGrid = 8;
  bool inGrid = true;
  for (const Tile& t : tiles) {
    if (t.i < 0 || t.i >= kGrid || t.j < 0 || t.j >= kGrid) {
      inGrid = false;
      break;
    }
  }
  if (inGrid) {
    std::array<int, kGrid * kGrid> at;
    at.fill(-1);
    // A later tile on the same cell wins, as in the walk below.
    for (size_t t = 0; t < tiles.size(); ++t) at[tiles[t].i * kGrid + tiles[t].j] = static_cast<int>(t);
    for (size_t t = 0; t < tiles.size(); ++t) {
      for (int slot = 0; slot < 6; ++slot) {
        const int ni = tiles[t].i + kNeighbourOffsets[slot][0];
        const int nj = tiles[t].j + kNeighbourOffsets[slot][1];
        // Without this test a neighbour off the grid could read another row's square: (0, 8) would
        // give index 8, which belongs to (1, 0).
        if (ni < 0 || ni >= kGrid || nj < 0 || nj >= kGrid) continue;
        links[t][slot] = at[ni * kGrid + nj];
      }
    }
    return links;
  }

  for (size_t t = 0; t < tiles.size(); ++t) {
    for (size_t o = 0; o < tiles.size(); ++o) {
      if (o == t) continue;
      for (int slot = 0; slot < 6; ++slot) {
        if (tiles[o].i == tiles[t].i + kNeighbourOffsets[slot][0] &&
            tiles[o].j == tiles[t].j + kNeighbourOffsets[slot][1]) {
          links[t][slot] = static_cast<int>(o);
        }
      }
    }
  }
  return links;
}

float dropWindow() {
  // About 84 units. Corners of classic cells are 204 apart within a row and about 176.7 in height
  // between rows, both more than two half sizes (168), so their drop windows do not overlap.
  return hexagonHalfWidth / 2.0f * std::sqrt(3.0f);
}

bool overCell(float tileX, float tileY, const Cell& cell) {
  const float w = dropWindow();
  return std::fabs(tileX - cell.x) < w && std::fabs(tileY - cell.y) < w;
}

int findDropTarget(std::span<const Cell> cells, float x, float y) {
  for (size_t c = 0; c < cells.size(); ++c) {
    // Only the flag is tested, not the tiles, so occupancy must be marked afresh after tiles
    // change.
    if (cells[c].occupied) continue;
    if (overCell(x, y, cells[c])) return static_cast<int>(c);
  }
  return -1;
}

TraySlots traySlots(float W) {
  // 155.5 = 1.5a + b, computed in double precision.
  const double offset = 1.5 * static_cast<double>(hexagonHalfWidth) + static_cast<double>(hexagonGap);
  const double middle = static_cast<double>(W) / 2.0 - static_cast<double>(hexagonHalfWidth);
  // The values follow the field order of TraySlots: left, right, middle. For W = 1080 they are
  // 287.5, 598.5 and 443.
  return {static_cast<float>(middle - offset), static_cast<float>(middle + offset), static_cast<float>(middle),
          kTrayLineY};
}

}  // namespace board
