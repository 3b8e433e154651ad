#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "board/BoardFixtures.h"
#include "board/rules/SecondGame.h"

namespace {

using namespace board;
using namespace board::testing;

constexpr TileValue kTool{0, true};

TileValue v(int number) {
  return {number, false};
}

// Two tiles far apart that never merge with what the tests place.
std::vector<Tile> quietBoard() {
  return {tile(4, 4, 9), tile(0, 0, 8)};
}

// Every cell but (2, 2) holds a tile, all of distinct numbers, except that
// (2, 1) and (2, 3) hold 40: a 40 on (2, 2) merges, anything else fills the
// board for good.
std::vector<Tile> boardWithOneHole() {
  std::vector<Tile> tiles;
  int n = 100;
  for (const auto& [i, j] : classicCellCoordinates()) {
    if (i == 2 && j == 2) continue;
    const bool pair = i == 2 && (j == 1 || j == 3);
    tiles.push_back(tile(i, j, pair ? 40 : n++));
  }
  return tiles;
}

// A second-mode game started from a saved board with a known tray.
class SecondGameFixture : public ::testing::Test {
 protected:
  void startWith(std::vector<Tile> tiles, TileValue current, TileValue next, int score = 0) {
    std::srand(42);
    SavedBoard saved;
    saved.left = current;
    saved.right = next;
    saved.tiles = std::move(tiles);
    started = game.start(&saved, score);
  }
  int cell(int i, int j) const { return game.board().cellIndex(i, j); }
  // A whole placement of the current tile on (i, j), up to its slide's end.
  void place(int i, int j) {
    ASSERT_TRUE(game.drop(cell(i, j)));
    ASSERT_TRUE(game.postDrop().placed);
    ASSERT_NE(game.finishSlide(), nullptr);
  }
  void deleteCurrent() {
    ASSERT_TRUE(game.beginDelete());
    ASSERT_NE(game.finishSlide(), nullptr);
  }

  SecondGame game{classicCells(kW, kH)};
  SecondGame::StartResult started;
};

TEST_F(SecondGameFixture, TheNextTileBecomesCurrentAfterEveryMove) {
  struct Case {
    const char* name;
    TileValue next;
    bool byDelete;
  };
  for (const Case& c : {Case{"placement", v(3), false}, Case{"placement, tool tile next", kTool, false},
                        Case{"deletion", v(5), true}, Case{"deletion, tool tile next", kTool, true}}) {
    SCOPED_TRACE(c.name);
    game = SecondGame{classicCells(kW, kH)};
    startWith(quietBoard(), v(1), c.next);
    if (c.byDelete) {
      deleteCurrent();
    } else {
      place(2, 2);
    }
    // The tool flag goes with the tile.
    EXPECT_EQ(game.tray().current, c.next);
    EXPECT_EQ(game.carry(), game.tray().next);
    EXPECT_EQ(game.lastPair(), game.tray());
    EXPECT_EQ(game.board().tiles.size(), c.byDelete ? 2u : 3u);
  }
}

// A new pair is the lower-bound update and two draws of two calls each; the
// current tile's draw is made and then replaced by the carry.
TEST(SecondGameDraws, ANewPairDrawsTwoTilesAndKeepsTheSecond) {
  std::srand(5);
  const Bounds bounds;
  const TileValue first = drawTileValue(bounds);
  const TileValue second = drawTileValue(bounds);
  const TileValue third = drawTileValue(bounds);
  const TileValue fourth = drawTileValue(bounds);
  const int after = std::rand();

  std::srand(5);
  SecondGame g{classicCells(kW, kH)};
  EXPECT_EQ(g.newPair(), (TrayPair{first, second}));
  // From now on the current tile is the carried one, whatever the draw.
  EXPECT_EQ(g.newPair(), (TrayPair{second, fourth}));
  (void)third;
  EXPECT_EQ(std::rand(), after);
}

TEST_F(SecondGameFixture, UndoBringsBackThePlacedTileAndTheSamePairAfterwards) {
  startWith(quietBoard(), v(1), v(2), 50);
  const TrayPair before = game.tray();
  place(2, 2);
  const TrayPair afterPlacement = game.tray();
  ASSERT_EQ(afterPlacement.current, v(2));

  ASSERT_TRUE(game.undo(true));
  EXPECT_EQ(game.tray(), before);
  EXPECT_EQ(game.board().tiles, quietBoard());
  EXPECT_EQ(game.score(), 50);
  EXPECT_TRUE(game.snapshot().empty());
  EXPECT_TRUE(game.restorePair());
  // Only one level: a second press changes nothing.
  EXPECT_FALSE(game.undo(true));
  EXPECT_EQ(game.tray(), before);

  // Placing again brings the same two tiles as before the undo.
  place(2, 2);
  EXPECT_EQ(game.tray(), afterPlacement);
  EXPECT_FALSE(game.restorePair());
}

TEST_F(SecondGameFixture, UndoAfterADeletionKeepsTheSlidInTileNext) {
  startWith(quietBoard(), v(1), v(2));
  place(2, 2);  // 1 placed; 2 current
  const TileValue slidIn = game.tray().next;
  deleteCurrent();  // 2 thrown away; slidIn current
  ASSERT_EQ(game.tray().current, slidIn);
  const TrayPair afterDelete = game.tray();

  ASSERT_TRUE(game.undo(true));
  EXPECT_EQ(game.tray(), (TrayPair{v(1), slidIn}));
  EXPECT_EQ(game.board().tiles, quietBoard());
  place(2, 2);
  EXPECT_EQ(game.tray(), afterDelete);
}

TEST_F(SecondGameFixture, ToolsRefuseWhileAMoveIsUnderWayOrTheGameIsOver) {
  startWith(quietBoard(), v(1), v(2));
  place(2, 2);
  const int placedCell = cell(3, 3);

  // Between the drop and its post-drop step, and during the slide.
  ASSERT_TRUE(game.drop(placedCell));
  EXPECT_FALSE(game.undo(true));
  EXPECT_FALSE(game.beginDelete());
  EXPECT_FALSE(game.drop(cell(1, 1)));
  ASSERT_TRUE(game.postDrop().placed);
  EXPECT_TRUE(game.sliding());
  EXPECT_FALSE(game.undo(true));
  EXPECT_FALSE(game.beginDelete());
  EXPECT_FALSE(game.drop(cell(1, 1)));
  ASSERT_NE(game.finishSlide(), nullptr);
  EXPECT_EQ(game.finishSlide(), nullptr);

  // During a deletion's slide.
  ASSERT_TRUE(game.beginDelete());
  EXPECT_FALSE(game.undo(true));
  EXPECT_FALSE(game.beginDelete());
  EXPECT_FALSE(game.drop(cell(1, 1)));
  ASSERT_NE(game.finishSlide(), nullptr);

  // Before the tutorial is done undo restores nothing.
  EXPECT_FALSE(game.undo(false));
  EXPECT_FALSE(game.snapshot().empty());
  EXPECT_TRUE(game.undo(true));
}

TEST_F(SecondGameFixture, DeletingTakesNoSnapshotAndLeavesTheBoard) {
  startWith(quietBoard(), v(1), kTool, 30);
  place(2, 2);
  const RollbackSnapshot snapshot = game.snapshot();
  const TileList tiles = game.board().tiles;
  // A tool tile goes like any other.
  ASSERT_EQ(game.tray().current, kTool);
  deleteCurrent();
  EXPECT_EQ(game.board().tiles, tiles);
  EXPECT_EQ(game.snapshot().tiles.size(), snapshot.tiles.size());
  EXPECT_EQ(game.snapshot().tray[0], snapshot.tray[0]);
  EXPECT_EQ(game.score(), 30);

  // On an empty board too.
  SecondGame empty{classicCells(kW, kH)};
  (void)empty.newPair();
  EXPECT_TRUE(empty.beginDelete());
  EXPECT_NE(empty.finishSlide(), nullptr);
}

TEST_F(SecondGameFixture, TheLastCellEndsTheGameUnlessItMerges) {
  struct Case {
    const char* name;
    TileValue placed;
    bool over;
  };
  for (const Case& c : {Case{"no merge", v(7), true}, Case{"a merge", v(40), false}}) {
    SCOPED_TRACE(c.name);
    game = SecondGame{classicCells(kW, kH)};
    startWith(boardWithOneHole(), c.placed, v(2));
    ASSERT_TRUE(game.drop(cell(2, 2)));
    const SecondGame::PlacementResult r = game.postDrop();
    EXPECT_EQ(r.gameOver, c.over);
    EXPECT_EQ(r.scan.merge.has_value(), !c.over);
    EXPECT_EQ(game.over(), c.over);
    const TrayPair before = game.tray();
    // The slide of the move that ended the game brings no new pair.
    EXPECT_EQ(game.finishSlide() == nullptr, c.over);
    if (c.over) {
      EXPECT_EQ(game.tray(), before);
      EXPECT_FALSE(game.beginDelete());
      EXPECT_FALSE(game.undo(true));
    }
  }
}

TEST_F(SecondGameFixture, ASavedGameComesBackWithItsTrayCarryAndScore) {
  startWith(quietBoard(), kTool, v(4), 120);
  EXPECT_TRUE(started.loaded);
  EXPECT_EQ(game.tray(), (TrayPair{kTool, v(4)}));
  EXPECT_EQ(game.lastPair(), game.tray());
  EXPECT_EQ(game.score(), 120);

  // What it saves reads back as the same game.
  const LoadResult back = parseBoardText(game.saveText(), game.board().cells);
  ASSERT_EQ(back.status, LoadStatus::Loaded);
  EXPECT_EQ(*back.saved.left, kTool);
  EXPECT_EQ(*back.saved.right, v(4));
  EXPECT_EQ(back.saved.tiles, game.board().tiles);

  // The tile after the restored current one is the restored next one.
  place(2, 2);
  EXPECT_EQ(game.tray().current, v(4));
}

TEST_F(SecondGameFixture, WithoutSavedBoardTilesANewGameStartsAtZero) {
  struct Case {
    const char* name;
    bool saved;
  };
  for (const Case& c : {Case{"no file", false}, Case{"tray records only", true}}) {
    SCOPED_TRACE(c.name);
    game = SecondGame{classicCells(kW, kH)};
    std::srand(3);
    SavedBoard onlyTray;
    onlyTray.left = v(6);
    onlyTray.right = v(6);
    started = game.start(c.saved ? &onlyTray : nullptr, 999);
    EXPECT_TRUE(started.dealt);
    EXPECT_FALSE(started.loaded);
    EXPECT_EQ(game.score(), started.scan.merge ? started.scan.merge->mergeScore : 0);
    // The drawn pair stays.
    EXPECT_EQ(game.tray(), started.drawn);
    EXPECT_TRUE(occupancyMatches(game.board()));
  }
}

}  // namespace
