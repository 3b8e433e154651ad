/*
 * Checks how new tray tiles are drawn and how the number bounds behind the draw move. Bounds lists
 * the maximum first and the minimum second, called M and m in the case names. The two update
 * functions change the bounds in place from the tiles on the board, and TraySpawner draws a number
 * or a tool tile from them. Draws depend on std::srand, so each test that draws seeds first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "board/BoardFixtures.h"
#include "board/rules/TileDraw.h"

namespace {

using namespace board;
using namespace board::testing;

// In the cases below the highest number drawn is M - 2. The lowest is 1 up to M = 10 and then M -
// 9, so M = 20 gives 11 to 18, unless a lower tile on the board pulls it down.
struct DrawCase {
  const char* name;
  Bounds bounds;
  std::vector<Tile> boardTiles;
  int lowest, highest;  // range of normal numbers
  double toolChance;
};

TEST(TileDraw, TrayNumbersAndToolChanceFollowTheBounds) {
  const std::vector<DrawCase> cases{
      {"fresh game M=7", {7, 1}, {}, 1, 5, 0.04},
      {"small M=4 draws 1 or 2", {4, 1}, {}, 1, 2, 0.05},
      {"M=6 uses the larger tool chance", {6, 1}, {}, 1, 4, 0.05},
      {"M=10 still ignores m", {10, 5}, {}, 1, 8, 0.04},
      {"M=12 and nothing below m", {12, 1}, {tile(2, 2, 12), tile(0, 0, 5)}, 3, 10, 0.04},
      {"M=12 with a 1 on the board", {12, 3}, {tile(2, 2, 12), tile(0, 0, 1)}, 1, 10, 0.04},
      {"M=20 window of nine", {20, 3}, {tile(2, 2, 20)}, 11, 18, 0.04},
  };
  constexpr int kDraws = 20000;
  for (const DrawCase& c : cases) {
    // Seeding inside the loop keeps each case independent of those before it.
    std::srand(1234);
    std::map<int, int> seen;
    int tools = 0;
    for (int n = 0; n < kDraws; ++n) {
      // spawn takes the bounds by a changeable reference and the spawner remembers its last draw,
      // so both are renewed to keep draws from influencing each other.
      Bounds bounds = c.bounds;
      TraySpawner spawner;
      const TileValue value = spawner.spawn(bounds, c.boardTiles);
      if (value.isTool) {
        EXPECT_EQ(value.number, 0) << c.name;
        ++tools;
      } else {
        ++seen[value.number];
      }
    }
    ASSERT_FALSE(seen.empty()) << c.name;
    EXPECT_EQ(seen.begin()->first, c.lowest) << c.name;
    EXPECT_EQ(seen.rbegin()->first, c.highest) << c.name;
    // With both ends fixed, the count of distinct numbers proves there are no gaps: 3 to 10 needs
    // 8.
    EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1) << c.name;
    // Six standard deviations either side: seeded, so it never flakes.
    const double mean = kDraws * c.toolChance;
    // For a chance of 0.04 the mean is 800 and the spread about 166, so a chance of 0.05, with its
    // mean of 1000, would fall outside.
    const double spread = 6.0 * std::sqrt(mean * (1.0 - c.toolChance));
    EXPECT_NEAR(tools, mean, spread) << c.name;
  }
}

TEST(TileDraw, BoundsAfterAMergeCheck) {
  struct Case {
    const char* name;
    Bounds before;
    std::vector<Tile> tiles;
    Bounds after;
  };
  // The distance between m and M grows with M: 13 gives 13 - 9 = 4, 14 gives 14 - 10 = 4 and 18
  // gives 18 - 11 = 7. A lower tile on the board wins over this.
  const std::vector<Case> cases{
      {"M rises to the board's highest", {7, 1}, {tile(0, 0, 9), tile(0, 1, 2)}, {9, 1}},
      {"M never falls", {9, 1}, {tile(0, 0, 3)}, {9, 1}},
      {"M=11 trails by 9", {7, 1}, {tile(0, 0, 11), tile(0, 1, 5)}, {11, 2}},
      {"M=13 trails by 9", {13, 1}, {tile(0, 0, 4)}, {13, 4}},
      {"M=14 trails by 10", {14, 1}, {tile(0, 0, 5)}, {14, 4}},
      {"M=17 trails by 10", {17, 1}, {tile(0, 0, 9)}, {17, 7}},
      {"M=18 trails by 11", {18, 1}, {tile(0, 0, 9)}, {18, 7}},
      {"a low tile pulls m down", {15, 5}, {tile(0, 0, 3), tile(0, 1, 15)}, {15, 3}},
      {"empty board", {12, 2}, {}, {12, 3}},
  };
  for (const Case& c : cases) {
    Bounds bounds = c.before;
    updateBoundsAfterMergeCheck(bounds, c.tiles);
    EXPECT_EQ(bounds, c.after) << c.name;
  }
}

TEST(TileDraw, LowerBoundBeforeANewTrayTile) {
  struct Case {
    const char* name;
    Bounds before;
    std::vector<Tile> tiles;
    int minAfter;
  };
  // Before a draw M = 15 gives 15 - 9 = 6, a shorter distance than the 10 used after a merge check
  // from M = 14.
  const std::vector<Case> cases{
      {"M up to 10 keeps m", {10, 1}, {tile(0, 0, 4)}, 1},
      {"M=15 trails by 9 here", {15, 1}, {tile(0, 0, 9)}, 6},
      {"a low tile wins", {15, 6}, {tile(0, 0, 2)}, 2},
  };
  for (const Case& c : cases) {
    Bounds bounds = c.before;
    updateBoundsBeforeSpawn(bounds, c.tiles);
    EXPECT_EQ(bounds.minNumber, c.minAfter) << c.name;
    EXPECT_EQ(bounds.maxNumber, c.before.maxNumber) << c.name;
  }
}

TEST(TileDraw, TheTileAfterAnUndoRepeatsTheLastDraw) {
  std::srand(77);
  Bounds bounds{12, 3};
  TraySpawner spawner;
  const TileValue drawn = spawner.spawn(bounds, {});
  // The flag works once: the next spawn returns the previous draw and clears it.
  spawner.repeatNextSpawn = true;
  // Several draws so that a fresh draw could not match by chance every time.
  const TileValue repeated = spawner.spawn(bounds, {});
  EXPECT_EQ(repeated, drawn);
  EXPECT_FALSE(spawner.repeatNextSpawn);
  std::vector<TileValue> fresh;
  for (int n = 0; n < 8; ++n) fresh.push_back(spawner.spawn(bounds, {}));
  bool anyDifferent = false;
  for (const TileValue& v : fresh) anyDifferent = anyDifferent || !(v == drawn);
  EXPECT_TRUE(anyDifferent);
  EXPECT_EQ(spawner.lastSpawnNumber, fresh.back().number);
}

}  // namespace
