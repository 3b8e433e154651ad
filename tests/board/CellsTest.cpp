/*
 * Pins down the board's geometry and the helpers built on it. The first tests fix the order and
 * screen position of the cells, which later ones rely on when they name a cell by its list index.
 * The next group checks how tiles are linked to their neighbours, and the rest covers dragging:
 * the drop window, the choice of a target cell, the tray line and the jitter limit. Occupancy is
 * kept as flags on the cells, apart from the tiles, so it has to be rebuilt when the tiles are
 * changed directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board/BoardFixtures.h"
#include "board/rules/Cells.h"

namespace {

using namespace board;
using namespace board::testing;

TEST(Cells, ListOrderIsRowByRowFromTheBottom) {
  // Rows hold 3, 4, 5, 4 and 3 cells, 19 in all. Above the middle row the first column moves up as
  // well, so row 3 starts at j = 1 and row 4 at j = 2.
  const std::vector<std::array<int, 2>> expected{
      {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2},
      {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4},
  };
  EXPECT_EQ(classicCellCoordinates(), expected);
  const std::vector<Cell> cells = classicCells(kW, kH);
  ASSERT_EQ(cells.size(), expected.size());
  for (size_t c = 0; c < cells.size(); ++c) {
    EXPECT_EQ(cells[c].i, expected[c][0]) << c;
    EXPECT_EQ(cells[c].j, expected[c][1]) << c;
    EXPECT_FALSE(cells[c].occupied);
    EXPECT_FALSE(cells[c].highlighted);
  }
}

TEST(Cells, PositionsFollowTheHexagonalGrid) {
  const float W = 1370.25f;
  const std::vector<Cell> cells = classicCells(W, kH);
  const Board b{cells, {}};
  const Cell& middle = cells[b.cellIndex(2, 2)];
  // The middle cell's centre lies on the screen's vertical centre line.
  EXPECT_FLOAT_EQ(middle.x + 97.0f, W / 2.0f);
  // A cell's x is 97 left of its centre, and (0, 0) lies 204 left of (2, 2): two columns right
  // less two half steps, 408 - 204. Together that makes 301, so here x is 685.125 - 301 = 384.125.
  EXPECT_FLOAT_EQ(cells[0].x, W / 2.0f - 301.0f);
  EXPECT_FLOAT_EQ(cells[0].y, kH / 2.0f - 242.5f);
  const double step = std::sqrt(3.0) * 102.0;
  struct Case {
    int i, j;
    float dx;
    double dy;
  };
  // Offsets of each cell from (0, 0): 204 per column, half a step left and
  // sqrt(3) * 102 up per row.
  for (const Case& c :
       {Case{0, 1, 204, 0}, Case{1, 0, -102, step}, Case{2, 4, 612, 2 * step}, Case{4, 4, 408, 4 * step}}) {
    // For (2, 4), four columns give 816 and two rows take back 204, which leaves 612.
    const Cell& cell = cells[b.cellIndex(c.i, c.j)];
    EXPECT_FLOAT_EQ(cell.x - cells[0].x, c.dx) << c.i << "," << c.j;
    EXPECT_NEAR(cell.y - cells[0].y, c.dy, 1e-3) << c.i << "," << c.j;
  }
}

TEST(Cells, TutorialRowSitsOnOneLine) {
  const std::vector<Cell> cells = rowCells(kW, 1218.0f, 3);
  ASSERT_EQ(cells.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(cells[c].i, 0);
    EXPECT_EQ(cells[c].j, c);
    EXPECT_FLOAT_EQ(cells[c].x, kW / 2 - 301 + 204.0f * c);
    EXPECT_FLOAT_EQ(cells[c].y, 1218.0f);
  }
}

TEST(Cells, NeighbourSlotsFollowTheFixedOrder) {
  // A tile on (2, 2) with a tile on each neighbour cell, listed in an order
  // that differs from the slot order so that slots are found by cell.
  const std::vector<Tile> tiles{tile(2, 2, 1), tile(1, 1, 2), tile(3, 2, 3), tile(2, 3, 4),
                                tile(3, 3, 5), tile(2, 1, 6), tile(1, 2, 7)};
  const Links links = linkNeighbours(tiles);
  // slots: (i+1, j) (i+1, j+1) (i, j-1) (i, j+1) (i-1, j-1) (i-1, j)
  const std::array<int, 6> expected{2, 4, 5, 3, 1, 6};
  EXPECT_EQ(links[0], expected);
}

TEST(Cells, LinksOnlyJoinTilesOfTheList) {
  struct Case {
    const char* name;
    std::vector<Tile> tiles;
    int index;
    std::array<int, 6> expected;
  };
  // Tile numbers play no part in linking, and -1 marks an empty slot. When two tiles share a cell
  // the later one wins, unlike CellList::indexOf, which gives the first.
  const std::vector<Case> cases{
      {"single tile", {tile(2, 2, 1)}, 0, {-1, -1, -1, -1, -1, -1}},
      {"(1,1) sees (2,1) up-left", {tile(1, 1, 1), tile(2, 1, 1)}, 0, {1, -1, -1, -1, -1, -1}},
      {"(2,1) sees (1,1) down-right", {tile(1, 1, 1), tile(2, 1, 1)}, 1, {-1, -1, -1, -1, -1, 0}},
      {"corner (0,0) has only slots 0, 1, 3",
       {tile(0, 0, 1), tile(1, 0, 1), tile(1, 1, 1), tile(0, 1, 1), tile(2, 2, 1)},
       0,
       {1, 2, -1, 3, -1, -1}},
      {"a gap is not a link", {tile(0, 0, 1), tile(0, 2, 1)}, 0, {-1, -1, -1, -1, -1, -1}},
      {"off-grid tiles link too",
       {tile(9, 9, 1), tile(9, 10, 1), tile(0, 0, 1), tile(0, 1, 1)},
       0,
       {-1, -1, -1, 1, -1, -1}},
      {"on-grid tiles beside off-grid ones",
       {tile(9, 9, 1), tile(9, 10, 1), tile(0, 0, 1), tile(0, 1, 1)},
       3,
       {-1, -1, 2, -1, -1, -1}},
      {"the later of two tiles on a cell", {tile(1, 1, 1), tile(2, 1, 2), tile(2, 1, 3)}, 0, {2, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linkNeighbours(c.tiles)[c.index], c.expected) << c.name;
  }
}

TEST(Cells, DropWindowIsBelowHalfASideTimesRootThree) {
  Cell cell;
  cell.x = 500.0f;
  cell.y = 900.0f;
  struct Case {
    float dx, dy;
    bool over;
  };
  // The limit is about 84.004 and applies to each axis separately. (84, 84) is therefore over the
  // cell although its straight distance is about 119, while 85 on either axis is outside.
  for (const Case& c : {Case{0, 0, true}, Case{84, 84, true}, Case{-84, -84, true}, Case{85, 0, false},
                        Case{0, -85, false}, Case{85, 85, false}, Case{84, 85, false}}) {
    EXPECT_EQ(overCell(cell.x + c.dx, cell.y + c.dy, cell), c.over) << c.dx << "," << c.dy;
  }
  EXPECT_NEAR(dropWindow(), 48.5f * std::sqrt(3.0f), 1e-4);
}

TEST(Cells, DropTargetIsTheFirstFreeCellUnderTheTile) {
  Board b = boardWith({tile(0, 0, 1)});
  const Cell c0 = b.cells[0];
  const Cell c1 = b.cells[1];
  // Over an occupied cell there is no target.
  EXPECT_EQ(findDropTarget(b.cells, c0.x + 10, c0.y + 10), -1);
  EXPECT_EQ(findDropTarget(b.cells, c1.x + 10, c1.y - 10), 1);
  // Halfway between two free cells the first one in list order wins.
  b.tiles.clear();
  // Clearing the tiles leaves the flags as they were; without this call cell 0 would still count
  // as occupied and could not be a target.
  b.remarkOccupancy();
  // The cells are 204 apart, so the midpoint is 102 from both, outside either window. At +80 only
  // cell 0 is in reach, and at +130 only cell 1, which is 74 away.
  EXPECT_EQ(findDropTarget(b.cells, (c0.x + c1.x) / 2, c0.y), -1);
  EXPECT_EQ(findDropTarget(b.cells, c0.x + 80, c0.y), 0);
  EXPECT_EQ(findDropTarget(b.cells, c0.x + 130, c0.y), 1);
  EXPECT_EQ(findDropTarget(b.cells, 0, 0), -1);
}

TEST(Cells, DragHelpers) {
  // 475 is a lower limit: smaller values are raised to it and larger ones pass unchanged.
  EXPECT_FLOAT_EQ(clampToTrayLine(300.0f), 475.0f);
  EXPECT_FLOAT_EQ(clampToTrayLine(475.5f), 475.5f);
  struct Case {
    float dx, dy;
    bool jitter;
  };
  // Both axes must stay strictly below 0.25 in size, so exactly 0.25 on one of them already counts
  // as movement.
  for (const Case& c : {Case{0, 0, true}, Case{0.24f, -0.24f, true}, Case{0.25f, 0, false}, Case{0, -0.25f, false},
                        Case{3, 3, false}}) {
    EXPECT_EQ(isJitter(c.dx, c.dy), c.jitter) << c.dx << "," << c.dy;
  }
  const TraySlots slots = traySlots(kW);
  // Slot positions are left edges, so 97 comes off the centre line before the 155.5 shift to
  // either side.
  EXPECT_FLOAT_EQ(slots.leftX, kW / 2 - 97 - 155.5f);
  EXPECT_FLOAT_EQ(slots.rightX, kW / 2 - 97 + 155.5f);
  EXPECT_FLOAT_EQ(slots.middleX, kW / 2 - 97);
  EXPECT_FLOAT_EQ(slots.y, 475.0f);
}

TEST(Cells, OccupancyIsRebuiltFromTheTiles) {
  Board b = boardWith({tile(0, 0, 1), tile(4, 4, 2)});
  // Cell 5 is (1, 2), which has no tile, so the rebuild must clear stale flags as well as set the
  // right ones.
  b.cells[5].occupied = true;
  b.cells[6].highlighted = true;
  b.remarkOccupancy();
  EXPECT_TRUE(occupancyMatches(b));
  EXPECT_FALSE(b.cells[6].highlighted);
  EXPECT_FALSE(b.full());
}

}  // namespace
