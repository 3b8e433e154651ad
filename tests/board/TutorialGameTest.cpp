#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardFixtures.h"
#include "board/rules/TutorialGame.h"

namespace {

using namespace board;
using namespace board::testing;

std::vector<Tile> tilesOf(const Board& b) {
  return {b.tiles.begin(), b.tiles.end()};
}

Tile at(int column, int number, bool tool = false) {
  return {0, column, number, tool};
}

class TutorialGameFixture : public ::testing::Test {
 protected:
  // Plays the steps before `step` with their right drops.
  void reach(int step) {
    for (int s = 0; s < step; ++s) {
      ASSERT_TRUE(game.drop(game.shownStep().target)) << "step " << s;
      ScanResult scan = game.scan();
      while (scan.merge) scan = game.scan();
      game.layOut();
    }
  }

  TutorialGame game{rowCells(kW, kH / 2, kTutorialCells)};
};

// Each step starts on a fresh row with its two tiles, leaves only its
// target free, and the ordinary rules decide what the right drop does.
TEST_F(TutorialGameFixture, EachStepLaysOutItsTilesAndTheRulesDecideTheDrop) {
  struct Case {
    const char* what;
    std::vector<Tile> laidOut;
    TileValue tray;
    int target;
    int arrowOver;
    bool merges;
    int fizzles;
    std::vector<Tile> after;  // once the chain is over
  };
  const Case cases[] = {
      {"a 1 completes three 1s", {at(0, 1), at(2, 1)}, {1, false}, 1, -1, true, 0, {at(1, 2)}},
      {"a tool tile beside two equal tiles takes their number",
       {at(0, 1), at(1, 1)},
       {0, true},
       2,
       0,
       true,
       0,
       {at(2, 2)}},
      {"a tool tile beside two unequal tiles fizzles",
       {at(1, 1), at(2, 2)},
       {0, true},
       0,
       1,
       false,
       1,
       {at(1, 1), at(2, 2)}},
  };
  for (int step = 0; step < kTutorialSteps; ++step) {
    const Case& c = cases[step];
    SCOPED_TRACE(c.what);
    ASSERT_EQ(game.step(), step);
    EXPECT_EQ(tilesOf(game.board()), c.laidOut);
    EXPECT_EQ(game.tray(), c.tray);
    EXPECT_EQ(game.shownStep().target, c.target);
    EXPECT_EQ(game.shownStep().arrowOver, c.arrowOver);
    for (std::size_t cell = 0; cell < game.board().cells.size(); ++cell)
      EXPECT_EQ(game.board().cells[cell].occupied, static_cast<int>(cell) != c.target) << "cell " << cell;

    ASSERT_TRUE(game.drop(c.target));
    EXPECT_EQ(game.step(), step + 1);
    ScanResult scan = game.scan();
    EXPECT_EQ(scan.merge.has_value(), c.merges);
    EXPECT_EQ(scan.fizzled.size(), static_cast<std::size_t>(c.fizzles));
    if (scan.merge) {
      EXPECT_EQ(scan.merge->newNumber, 2);
      EXPECT_EQ(scan.merge->groupSize, 3);
      // The placed tile is the target the group merges into.
      EXPECT_EQ(scan.merge->j, c.target);
    }
    // Nothing is left to chain.
    EXPECT_FALSE(game.scan().merge);
    EXPECT_EQ(tilesOf(game.board()), c.after);
    EXPECT_TRUE(occupancyMatches(game.board()));
    game.layOut();
  }
  EXPECT_TRUE(game.finished());
}

// Only the step's target takes the tray tile, and only once per step.
TEST_F(TutorialGameFixture, DropsAnywhereButTheTargetChangeNothing) {
  for (int step = 0; step < kTutorialSteps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    game = TutorialGame{rowCells(kW, kH / 2, kTutorialCells)};
    reach(step);
    const std::vector<Tile> before = tilesOf(game.board());
    const int target = game.shownStep().target;
    for (int cell : {-1, 0, 1, 2, 3}) {
      if (cell == target) continue;
      EXPECT_FALSE(game.drop(cell)) << "cell " << cell;
      EXPECT_EQ(tilesOf(game.board()), before);
      EXPECT_EQ(game.step(), step);
    }
    ASSERT_TRUE(game.drop(target));
    // The step's drop is spent until the next step is laid out.
    EXPECT_FALSE(game.drop(target));
    EXPECT_EQ(game.step(), step + 1);
  }
  game.layOut();
  // After the last step nothing more is laid out or taken.
  EXPECT_TRUE(game.finished());
  EXPECT_FALSE(game.drop(game.shownStep().target));
  EXPECT_EQ(game.step(), kTutorialSteps);
}

// The classic game's bounds go through the tutorial's merges and stay with
// the game from step to step; a fresh row does not start them afresh.
TEST_F(TutorialGameFixture, TheBoundsHandedInAreCarriedThroughTheSteps) {
  game.setBounds({12, 3});
  for (int step = 1; step <= kTutorialSteps; ++step) {
    reach(1);
    SCOPED_TRACE("after step " + std::to_string(step));
    EXPECT_EQ(game.bounds().maxNumber, 12);
    EXPECT_GE(game.bounds().minNumber, 1);
    EXPECT_LE(game.bounds().minNumber, 3);
  }
}

}  // namespace
