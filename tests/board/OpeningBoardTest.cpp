/*
 * Deals opening boards from many fixed rand() seeds and checks what must hold for each deal, then
 * what holds over all of them: that every cell gets used and that triples are rare. The clamped
 * pick and a board with fewer cells than tiles are tested separately.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "board/BoardFixtures.h"
#include "board/rules/OpeningBoard.h"

namespace {

using namespace board;
using namespace board::testing;

TEST(OpeningBoard, SevenDistinctCellsOneSevenTheOthersOneToSix) {
  std::set<int> cellsUsed;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::srand(seed);
    Board b = boardWith({});
    // Starts from bounds that no opening board has, so the check for {7, 1} proves that the deal
    // resets them.
    Bounds bounds{15, 9};
    dealOpeningBoard(b, bounds);
    ASSERT_EQ(b.tiles.size(), 7u) << seed;
    EXPECT_EQ(b.tiles[0].number, 7) << seed;
    std::set<std::pair<int, int>> cells;
    for (size_t t = 0; t < b.tiles.size(); ++t) {
      const Tile& tl = b.tiles[t];
      EXPECT_FALSE(tl.isTool) << seed;
      if (t > 0) {
        EXPECT_GE(tl.number, 1) << seed;
        EXPECT_LE(tl.number, 6) << seed;
      }
      ASSERT_GE(b.cellIndex(tl.i, tl.j), 0) << seed;
      cells.insert({tl.i, tl.j});
      cellsUsed.insert(b.cellIndex(tl.i, tl.j));
    }
    EXPECT_EQ(cells.size(), 7u) << seed;
    EXPECT_TRUE(occupancyMatches(b)) << seed;
    EXPECT_EQ(bounds, (Bounds{7, 1})) << seed;
  }
  // Every cell, the last ones included, can be drawn.
  EXPECT_EQ(cellsUsed.size(), 19u);
}

TEST(OpeningBoard, TheRerollPassLeavesFewTriples) {
  // One pass removes most triples of equal numbers; count boards that still
  // hold one, which must be rare.
  int withTriple = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::srand(seed);
    Board b = boardWith({});
    Bounds bounds;
    dealOpeningBoard(b, bounds);
    int counts[8] = {};
    for (const Tile& t : b.tiles) ++counts[t.number];
    for (int n = 1; n <= 6; ++n) {
      if (counts[n] >= 3) {
        ++withTriple;
        // A board counts once even with two triples, such as 1, 1, 1, 2, 2, 2 beside the 7, so the
        // limit of 30 means a tenth of the boards.
        break;
      }
    }
  }
  EXPECT_LT(withTriple, 30);
}

TEST(OpeningBoard, ThePickIsClampedToTheLastEntry) {
  struct Case {
    float unit;
    int entries, pick;
  };
  // The product is cut to a whole number, then clamped: 0.5 x 19 = 9.5 gives 9, while 1.0 x 19 =
  // 19 would be past the end and gives 18. With no entries the result is 0, which is not a usable
  // index.
  for (const Case& c : {Case{0.0f, 19, 0}, Case{0.5f, 19, 9}, Case{0.999f, 19, 18}, Case{1.0f, 19, 18},
                        Case{1.0f, 13, 12}, Case{1.0f, 1, 0}, Case{0.3f, 0, 0}}) {
    EXPECT_EQ(pickEntry(c.unit, c.entries), c.pick) << c.unit << " of " << c.entries;
  }
  // rand() near its maximum does round to exactly 1.0 as a float.
  EXPECT_EQ(static_cast<float>(static_cast<double>(RAND_MAX) * 0x1p-31), 1.0f);
}

TEST(OpeningBoard, ASmallBoardGetsEveryCell) {
  std::srand(3);
  Board b;
  // Three cells cannot take the usual seven tiles, so the deal has to stop once no cell is free.
  b.cells = rowCells(kW, 1218.0f, 3);
  Bounds bounds;
  dealOpeningBoard(b, bounds);
  EXPECT_EQ(b.tiles.size(), 3u);
  EXPECT_TRUE(occupancyMatches(b));
}

}  // namespace
