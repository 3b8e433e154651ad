/*
 * Checks the tool tile, which has no number of its own and takes one from its surroundings.
 * chooseToolNumber picks among the candidate numbers, resolveTool writes the choice into the tile
 * or reports that it fizzled, and scanBoard applies this to a whole board, removing fizzled tools
 * and carrying out one merge per call. previewToolMerges follows the same chain for a tile still
 * being dragged, without changing the board.
 */
#include <gtest/gtest.h>

#include "board/BoardFixtures.h"
#include "board/rules/Merge.h"

namespace {

using namespace board;
using namespace board::testing;

TEST(Tool, ChoosesTheNumberThatStartsTheLongestChain) {
  struct Case {
    std::vector<int> succeeding;
    int chosen;
  };
  // The start of the longest run of consecutive numbers wins: {1, 2, 5, 6, 7} gives 5. Runs of
  // equal length go to the higher one, so {5, 7} gives 7 and {6, 2, 7, 1} gives 6. Input may be
  // unsorted or hold duplicates, and an empty list gives 0.
  const std::vector<Case> cases{
      {{3, 4}, 3}, {{2, 3, 4, 7}, 2},    {{5, 7}, 7},       {{2, 6}, 6},    {{4, 5}, 4},
      {{9}, 9},    {{1, 2, 5, 6, 7}, 5}, {{6, 2, 7, 1}, 6}, {{3, 3, 4}, 3}, {{}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseToolNumber(c.succeeding), c.chosen) << ::testing::PrintToString(c.succeeding);
  }
}

// The tool tile is placed on (2, 2), the middle cell, whose neighbours are
// (3, 2) (3, 3) (2, 1) (2, 3) (1, 1) (1, 2).
struct ResolveCase {
  const char* name;
  std::vector<Tile> neighbours;
  bool merges;  // false: the tool fizzles
  int number;   // the number the tool took
  // The candidate numbers in ascending order: {2, 6} is expected even where the 6s come first in
  // the tile list.
  std::vector<int> succeeding;
  bool chainFollows;  // the merged tile merges again
};

TEST(Tool, APlacedToolTileTakesTheBestNumberOrFizzles) {
  // A merge takes three connected equal tiles, the tool included, so one equal neighbour is enough
  // only if it touches another of its number. In the first case the 3s become a 4 beside the pair
  // of 4s, which merges again; 6s become a 7 and stop there.
  const std::vector<ResolveCase> cases{
      {"pair of 3s and pair of 4s",
       {tile(3, 2, 3), tile(3, 3, 3), tile(1, 1, 4), tile(1, 2, 4)},
       true,
       3,
       {3, 4},
       true},
      {"pair of 6s and pair of 2s",
       {tile(3, 2, 6), tile(3, 3, 6), tile(1, 1, 2), tile(1, 2, 2)},
       true,
       6,
       {2, 6},
       false},
      {"pair of 4s and pair of 5s",
       {tile(2, 1, 4), tile(1, 1, 4), tile(2, 3, 5), tile(3, 3, 5)},
       true,
       4,
       {4, 5},
       true},
      {"pairs of 5 and 7", {tile(3, 2, 5), tile(3, 3, 5), tile(1, 1, 7), tile(1, 2, 7)}, true, 7, {5, 7}, false},
      {"a single neighbour that joins a pair further out", {tile(2, 3, 8), tile(2, 4, 8)}, true, 8, {8}, false},
      {"no neighbours", {tile(0, 0, 3)}, false, 0, {}, false},
      {"only unequal neighbours", {tile(3, 2, 1), tile(2, 1, 2), tile(1, 2, 3)}, false, 0, {}, false},
  };
  for (const ResolveCase& c : cases) {
    Board b = boardWith({});
    b.tiles = c.neighbours;
    b.tiles.push_back(tool(2, 2));
    // Tiles put straight into b.tiles do not set the cells' occupied flags. Without this call the
    // later check that a fizzled tool frees its cell would prove nothing.
    b.markOccupied();
    Bounds bounds;
    int combo = 1;

    // The resolution on its own, as the scan makes it.
    {
      // resolveTool writes the chosen number into the tiles it is given, so it gets a copy and
      // scanBoard below still meets an unresolved tool.
      std::vector<Tile> tiles = b.tiles;
      const ToolResolution r = resolveTool(tiles, linkNeighbours(tiles), static_cast<int>(tiles.size()) - 1, false);
      EXPECT_TRUE(r.wasTool) << c.name;
      EXPECT_EQ(r.found, c.merges) << c.name;
      EXPECT_EQ(r.fizzled, !c.merges) << c.name;
      EXPECT_EQ(r.succeeding, c.succeeding) << c.name;
      if (c.merges) {
        EXPECT_EQ(tiles.back().number, c.number) << c.name;
      }
      // The resolution leaves the tool flag set; it is gone only from the merged tile after the
      // scan.
      EXPECT_TRUE(tiles.back().isTool) << c.name;
    }

    const ScanResult scan = scanBoard(b, bounds, combo);
    if (!c.merges) {
      EXPECT_FALSE(scan.merge) << c.name;
      ASSERT_EQ(scan.fizzled.size(), 1u) << c.name;
      // The index refers to the tile list before removal, where the tool stood behind all its
      // neighbours.
      EXPECT_EQ(scan.fizzled[0].index, static_cast<int>(c.neighbours.size())) << c.name;
      EXPECT_EQ(b.tiles, c.neighbours) << c.name;
      EXPECT_EQ(scan.boardAfterFizzle, c.neighbours) << c.name;
      EXPECT_FALSE(b.cells[b.cellIndex(2, 2)].occupied) << c.name;
      continue;
    }
    ASSERT_TRUE(scan.merge) << c.name;
    EXPECT_EQ(scan.merge->number, c.number) << c.name;
    // targetIndex points into the list as it is after the merge, when the consumed tiles have been
    // removed.
    const Tile& merged = b.tiles[scan.merge->targetIndex];
    EXPECT_FALSE(merged.isTool) << c.name;
    EXPECT_EQ(merged.number, c.number + 1) << c.name;
    // A scan performs a single merge, so a chain shows up as a merge in the next scan of the same
    // board.
    EXPECT_EQ(scanBoard(b, bounds, combo).merge.has_value(), c.chainFollows) << c.name;
  }
}

TEST(Tool, ANormalTileIsNotResolved) {
  // The 3 touches a pair of 5s, which a tool in its place would join, so an unchanged number shows
  // that the tool flag decides.
  std::vector<Tile> tiles{tile(2, 2, 3), tile(2, 3, 5), tile(2, 4, 5)};
  const ToolResolution r = resolveTool(tiles, linkNeighbours(tiles), 0, false);
  EXPECT_FALSE(r.wasTool);
  EXPECT_FALSE(r.fizzled);
  EXPECT_EQ(tiles[0].number, 3);
}

TEST(Tool, ASavedToolTileIsResolvedByTheFirstScan) {
  // The tool is not the last tile: the scan reaches it after the others.
  Board b = boardWith({tile(0, 0, 2), tool(0, 1), tile(0, 2, 2), tile(4, 4, 9)});
  Bounds bounds;
  int combo = 1;
  const ScanResult scan = scanBoard(b, bounds, combo);
  ASSERT_TRUE(scan.merge);
  EXPECT_EQ(scan.merge->i, 0);
  EXPECT_EQ(scan.merge->j, 1);
  EXPECT_EQ(scan.merge->number, 2);
  // The tool and both 2s collapse into one 3 on the tool's cell, and the distant 9 is the other
  // tile left.
  ASSERT_EQ(b.tiles.size(), 2u);
  EXPECT_EQ(b.tiles[0], tile(0, 1, 3));
}

TEST(Tool, TwoLonelyToolsBothFizzleInOneScan) {
  Board b = boardWith({tool(0, 0), tile(2, 2, 4), tool(4, 4)});
  Bounds bounds;
  int combo = 1;
  const ScanResult scan = scanBoard(b, bounds, combo);
  ASSERT_EQ(scan.fizzled.size(), 2u);
  // Tiles are visited from last to first, so removing one does not shift the index of those still
  // to come.
  EXPECT_EQ(scan.fizzled[0].index, 2);
  EXPECT_EQ(scan.fizzled[1].index, 0);
  EXPECT_EQ(b.tiles, std::vector<Tile>{tile(2, 2, 4)});
  EXPECT_EQ(scan.boardAfterFizzle, b.tiles);
  // Dropping the tools from the list is not enough; their cells must be marked free as well.
  EXPECT_TRUE(occupancyMatches(b));
}

TEST(Tool, PreviewDarkensTheTilesTheToolWouldMerge) {
  struct Case {
    const char* name;
    std::vector<Tile> tiles;
    int targetI, targetJ;
    TileValue dragged;
    // Indices into tiles, covering the tiles used up in every step of the chain.
    std::vector<int> marked;
    bool shown;
  };
  // In the last case each number from 1 to 6 has one tile beside the target and one behind it. The
  // tool starts as 1 and every merge raises it by one, so six rounds mark all twelve tiles and
  // previewShown becomes true. A chain of two rounds leaves it false.
  const std::vector<Case> cases{
      {"two touching 3s", {tile(3, 2, 3), tile(3, 3, 3), tile(0, 0, 5)}, 2, 2, {0, true}, {0, 1}, false},
      {"a chain darkens both steps",
       {tile(3, 2, 3), tile(3, 3, 3), tile(1, 1, 4), tile(1, 2, 4)},
       2,
       2,
       {0, true},
       {0, 1, 2, 3},
       false},
      {"nothing to merge", {tile(3, 2, 3), tile(1, 1, 4)}, 2, 2, {0, true}, {}, false},
      {"a dry run never fizzles or needs neighbours", {}, 2, 2, {0, true}, {}, false},
      {"six rounds keep the preview up",
       {tile(2, 1, 1), tile(2, 0, 1), tile(3, 2, 2), tile(3, 1, 2), tile(3, 3, 3), tile(4, 3, 3), tile(2, 3, 4),
        tile(2, 4, 4), tile(1, 2, 5), tile(0, 2, 5), tile(1, 1, 6), tile(0, 0, 6)},
       2,
       2,
       {0, true},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       true},
  };
  for (const Case& c : cases) {
    Board b = boardWith({});
    b.tiles = c.tiles;
    const std::vector<Tile> before = b.tiles;
    // The dragged tile is passed separately and is not in b.tiles, so the marked indices can only
    // mean tiles already lying on the board.
    const ToolPreview preview = previewToolMerges(b.tiles, b.cells[b.cellIndex(c.targetI, c.targetJ)], c.dragged);
    EXPECT_EQ(preview.marked, c.marked) << c.name;
    EXPECT_EQ(preview.previewShown, c.shown) << c.name;
    EXPECT_EQ(b.tiles, before) << c.name;
  }
  struct GateCase {
    bool isTool, shown;
    float dx, dy;
    bool runs;
  };
  // The last two rows share the offsets (-1, -1) and are refused for different reasons: a preview
  // is already up, or the dragged tile is not a tool. For a tool without a preview the offsets
  // decide, and (0.1, 0.1) does not start one.
  for (const GateCase& g : {GateCase{true, false, 1, -1, true}, GateCase{true, false, 0.1f, 0.1f, false},
                            GateCase{true, false, 0.05f, 3, true}, GateCase{true, true, -1, -1, false},
                            GateCase{false, false, -1, -1, false}}) {
    EXPECT_EQ(shouldRunToolPreview(g.isTool, g.shown, g.dx, g.dy), g.runs) << g.dx << "," << g.dy;
  }
}

}  // namespace
