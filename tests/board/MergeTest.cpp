/*
 * Drives scanBoard on small hand-made boards and checks both the step it returns and the board it
 * leaves behind. A call makes at most one merge: it folds the group into one tile, removes the
 * other members and raises the caller's combo. A chain is therefore played by calling it again
 * with the same board, bounds and combo until no merge comes back, which sets the combo to 1
 * again. The last tests pin the helpers for flight angle, points, colour and achievement count on
 * their own.
 */
#include <gtest/gtest.h>

#include "board/BoardFixtures.h"
#include "board/rules/Merge.h"

namespace {

using namespace board;
using namespace board::testing;

// A board and the step expected from its first scan. moveStages is 2 when a member does not touch
// the placed tile, as (2, 3) does not touch (2, 1) in the first case, and 1 when the members all
// touch it.
struct MergeCase {
  const char* name;
  std::vector<Tile> tiles;  // the placed tile last
  int groupSize;
  int mergeScore;
  int newNumber;
  int moveStages;
};

TEST(Merge, GroupsOfThreeOrMoreMergeIntoThePlacedTile) {
  const std::vector<MergeCase> cases{
      {"three 3s", {tile(2, 2, 3), tile(2, 3, 3), tile(2, 1, 3)}, 3, 27, 4, 2},
      {"three 3s around the placed one", {tile(2, 2, 3), tile(2, 0, 3), tile(2, 1, 3)}, 3, 27, 4, 1},
      {"four 2s", {tile(2, 2, 2), tile(3, 2, 2), tile(1, 1, 2), tile(2, 1, 2)}, 4, 30, 3, 1},
      {"three 1s", {tile(0, 0, 1), tile(0, 2, 1), tile(0, 1, 1)}, 3, 9, 2, 1},
      {"five 5s", {tile(1, 1, 5), tile(2, 1, 5), tile(2, 3, 5), tile(3, 3, 5), tile(2, 2, 5)}, 5, 69, 6, 1},
  };
  for (const MergeCase& c : cases) {
    Board b = boardWith({});
    b.tiles = c.tiles;
    // The tiles were assigned directly, so the cells' occupied flags have to be brought in line
    // before the scan; occupancyMatches checks them again after the merge.
    b.markOccupied();
    Bounds bounds;
    int combo = 1;
    const ScanResult scan = scanBoard(b, bounds, combo);
    ASSERT_TRUE(scan.merge) << c.name;
    const MergeStep& step = *scan.merge;
    EXPECT_EQ(step.groupSize, c.groupSize) << c.name;
    EXPECT_EQ(step.mergeScore, c.mergeScore) << c.name;
    EXPECT_EQ(step.newNumber, c.newNumber) << c.name;
    EXPECT_EQ(step.combo, 1) << c.name;
    EXPECT_EQ(combo, 2) << c.name;
    EXPECT_EQ(step.moveStages, c.moveStages) << c.name;
    // The target is not listed among the members, hence one fewer than the group.
    EXPECT_EQ(static_cast<int>(step.members.size()), c.groupSize - 1) << c.name;
    // Only the target is left of the group, on the placed tile's cell.
    ASSERT_EQ(b.tiles.size(), c.tiles.size() - c.groupSize + 1) << c.name;
    // targetIndex counts in the list as it is after the members were removed. In the first case
    // the placed tile had index 2 and is found at 0.
    const Tile& target = b.tiles[step.targetIndex];
    EXPECT_EQ(target.i, c.tiles.back().i) << c.name;
    EXPECT_EQ(target.j, c.tiles.back().j) << c.name;
    EXPECT_EQ(target.number, c.newNumber) << c.name;
    EXPECT_TRUE(occupancyMatches(b)) << c.name;
  }
}

TEST(Merge, NothingMergesWithoutAGroupOfThree) {
  struct Case {
    const char* name;
    std::vector<Tile> tiles;
  };
  const std::vector<Case> cases{
      {"a pair", {tile(2, 2, 4), tile(2, 3, 4)}},
      {"two pairs of different numbers", {tile(2, 2, 4), tile(2, 3, 4), tile(0, 0, 2), tile(0, 1, 2)}},
      {"equal tiles touching only through another number",
       {tile(2, 0, 3), tile(2, 1, 3), tile(2, 2, 5), tile(2, 3, 3)}},
      {"equal tiles on cells that do not touch", {tile(0, 0, 6), tile(0, 2, 6), tile(2, 1, 6)}},
      {"a lone tile", {tile(2, 2, 1)}},
  };
  for (const Case& c : cases) {
    Board b = boardWith({});
    b.tiles = c.tiles;
    b.markOccupied();
    Bounds bounds;
    // Starts above 1 so that the reset by a scan without a merge shows.
    int combo = 3;
    const ScanResult scan = scanBoard(b, bounds, combo);
    EXPECT_FALSE(scan.merge) << c.name;
    EXPECT_EQ(combo, 1) << c.name;
    EXPECT_EQ(b.tiles, c.tiles) << c.name;
  }
}

TEST(Merge, ChainStepsRaiseTheComboAndDoubleThePoints) {
  // The placed 3 on (2, 2) merges with two 3s into a 4 that touches two 4s.
  Board b = boardWith({tile(2, 1, 3), tile(1, 1, 3), tile(2, 3, 4), tile(3, 3, 4), tile(2, 2, 3)});
  Bounds bounds;
  int combo = 1;

  const ScanResult first = scanBoard(b, bounds, combo);
  ASSERT_TRUE(first.merge);
  EXPECT_EQ(first.merge->combo, 1);
  EXPECT_EQ(first.merge->mergeScore, 27);
  EXPECT_EQ(first.merge->moveStages, 1);
  EXPECT_NEAR(first.merge->chainDelay, 0.71667f, 1e-4);
  EXPECT_EQ(first.merge->achievementCount(), 1);

  // The 4 made by the first scan is still on (2, 2), and the raised combo doubles this step: 9 x 4
  // = 36 points for three 4s, times 2 is 72.
  const ScanResult second = scanBoard(b, bounds, combo);
  ASSERT_TRUE(second.merge);
  EXPECT_EQ(second.merge->combo, 2);
  EXPECT_EQ(second.merge->number, 4);
  EXPECT_EQ(second.merge->mergeScore, 2 * 36);
  EXPECT_EQ(second.merge->achievementCount(), 2);
  EXPECT_EQ(combo, 3);

  const ScanResult third = scanBoard(b, bounds, combo);
  EXPECT_FALSE(third.merge);
  EXPECT_EQ(combo, 1);
  ASSERT_EQ(b.tiles.size(), 1u);
  EXPECT_EQ(b.tiles[0], tile(2, 2, 5));
  // The bound is not the largest tile present: only a 5 is left, yet it reads 7.
  EXPECT_EQ(bounds.maxNumber, 7);
}

TEST(Merge, ADistantMemberMakesATwoStageStep) {
  // (2, 2) is two steps from the placed tile on (2, 0): it flies to (2, 1) first.
  Board b = boardWith({tile(2, 2, 2), tile(2, 1, 2), tile(2, 0, 2)});
  Bounds bounds;
  int combo = 1;
  const ScanResult scan = scanBoard(b, bounds, combo);
  ASSERT_TRUE(scan.merge);
  const MergeStep& step = *scan.merge;
  EXPECT_EQ(step.moveStages, 2);
  // The second stage adds 0.2 to the 0.71667 of a one-stage step.
  EXPECT_NEAR(step.chainDelay, 0.91667f, 1e-4);
  ASSERT_EQ(step.members.size(), 2u);
  EXPECT_EQ(step.members[0].tile.j, 2);
  EXPECT_FALSE(step.members[0].adjacent);
  // Leads to the tile on (2, 1), the only member that touches the target.
  EXPECT_EQ(step.members[0].nearestAdjacent, 1);
  EXPECT_TRUE(step.members[1].adjacent);
  EXPECT_EQ(flightAngle(step.members[1].centreX, step.members[1].centreY, step.centreX, step.centreY), 0);
}

TEST(Merge, AnOlderGroupIsFoundAfterThePlacedTile) {
  // A loaded board: the last tile stands alone, the older three 2s merge
  // into the newest of them.
  Board b = boardWith({tile(0, 0, 2), tile(0, 1, 2), tile(1, 1, 2), tile(4, 4, 5)});
  Bounds bounds;
  int combo = 1;
  const ScanResult scan = scanBoard(b, bounds, combo);
  ASSERT_TRUE(scan.merge);
  EXPECT_EQ(scan.merge->i, 1);
  EXPECT_EQ(scan.merge->j, 1);
  // The target was third in the list; the two members before it are gone, so it moves from index 2
  // to 0 and the lone 5 follows it.
  EXPECT_EQ(scan.merge->targetIndex, 0);
  ASSERT_EQ(b.tiles.size(), 2u);
  EXPECT_EQ(b.tiles[0], tile(1, 1, 3));
  EXPECT_EQ(b.tiles[1], tile(4, 4, 5));
}

TEST(Merge, FlightAngles) {
  struct Case {
    float dx, dy;
    int angle;
  };
  // Offsets of the flying tile from its target. The last case is only half a unit off the first,
  // yet gives 0 instead of -60: the angle depends on matching a known offset and is not worked out
  // by trigonometry.
  for (const Case& c : {Case{102, 176.6f, -60}, Case{-102, 176.6f, 240}, Case{-204, 0, 180}, Case{204, 0, 0},
                        Case{102, -176.6f, 60}, Case{-102, -176.6f, 120}, Case{306, 0, 0}, Case{101.5f, 176.6f, 0}}) {
    EXPECT_EQ(flightAngle(500 + c.dx, 900 + c.dy, 500, 900), c.angle) << c.dx << "," << c.dy;
  }
}

TEST(Merge, ScoresColoursAndAchievements) {
  struct ScoreCase {
    int combo, n, g, points;
  };
  // The points fit combo x (9n + 12(g - 3)): five 5s give 45 + 24 = 69, and four 2s at combo 3
  // give 3 x (18 + 12) = 90.
  for (const ScoreCase& c : {ScoreCase{1, 1, 3, 9}, ScoreCase{1, 5, 3, 45}, ScoreCase{1, 5, 5, 69},
                             ScoreCase{2, 5, 3, 90}, ScoreCase{3, 2, 4, 3 * 30}}) {
    EXPECT_EQ(mergeScore(c.combo, c.n, c.g), c.points);
  }
  struct ColourCase {
    int number, index;
  };
  // Colours repeat every 12 numbers, also below 1: -5 is six before 1, so it wraps to index 6. A
  // plain % would leave a negative index there.
  for (const ColourCase& c : {ColourCase{1, 0}, ColourCase{12, 11}, ColourCase{13, 0}, ColourCase{22, 9},
                              ColourCase{0, 11}, ColourCase{-5, 6}}) {
    EXPECT_EQ(colourIndex(c.number), c.index) << c.number;
  }
  struct ComboCase {
    int combo, count;
  };
  // The count follows the combo up to 5 and stays there, so a combo of 9 still gives 5.
  for (const ComboCase& c : {ComboCase{1, 1}, ComboCase{2, 2}, ComboCase{3, 3}, ComboCase{5, 5}, ComboCase{9, 5}}) {
    MergeStep step;
    step.combo = c.combo;
    EXPECT_EQ(step.achievementCount(), c.count) << c.combo;
  }
}

}  // namespace
