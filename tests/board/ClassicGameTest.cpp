/*
 * Runs the classic game's rules end to end: starting fresh or from a saved board, placing tiles,
 * merging in chains, undo, hammer blows and the end of the game. Tests built on the fixture get a
 * known position through startWith, then act on the shared game and compare its tiles, tray,
 * score, combo and snapshot with worked values. Tray tiles come from std::rand, whose state is
 * global, so the seed has to be set before the game draws. A move goes either through place, with
 * continueChain for the later merges, or through drop followed by postDrop.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/BoardFixtures.h"
#include "board/rules/ClassicGame.h"

namespace {

using namespace board;
using namespace board::testing;

// A classic game started from a saved board with a known tray.
class ClassicGameFixture : public ::testing::Test {
 protected:
  // Puts the fixture's game into a known position and keeps the start result for the test to
  // inspect. The fixed seed makes later tray draws repeatable. Tiles keep the order given here,
  // which matters to tests that address a tile by its index, as hammer does.
  void startWith(std::vector<Tile> tiles, TileValue left, TileValue right, int score = 0) {
    std::srand(42);
    SavedBoard saved;
    saved.left = left;
    saved.right = right;
    saved.tiles = std::move(tiles);
    start = game.start(&saved, score);
  }
  int cell(int i, int j) const { return game.board().cellIndex(i, j); }

  ClassicGame game{classicCells(kW, kH)};
  ClassicGame::StartResult start;
};

TEST_F(ClassicGameFixture, AFreshGameDealsTheOpeningBoard) {
  std::srand(9);
  const ClassicGame::StartResult r = game.start(nullptr, 0);
  EXPECT_TRUE(r.dealt);
  EXPECT_FALSE(r.loaded);
  // The first scan may merge a triple the deal left.
  EXPECT_EQ(game.board().tiles.size() + (r.scan.merge ? r.scan.merge->members.size() : 0), 7u);
  EXPECT_TRUE(occupancyMatches(game.board()));
  const LoadResult saved = parseBoardText(game.saveText(), game.board().cells);
  // Stops the test before the tray records below are dereferenced if the text did not load.
  ASSERT_EQ(saved.status, LoadStatus::Loaded);
  EXPECT_EQ(saved.saved.tiles, game.board().tiles);
  EXPECT_EQ(*saved.saved.left, game.tray(0));
  EXPECT_EQ(*saved.saved.right, game.tray(1));
}

TEST_F(ClassicGameFixture, ASavedGameComesBackWithTrayAndScore) {
  startWith({tile(2, 2, 7), tile(0, 1, 4)}, {3, false}, {0, true}, 120);
  EXPECT_TRUE(start.loaded);
  EXPECT_FALSE(start.dealt);
  EXPECT_EQ(game.board().tiles, (std::vector<Tile>{tile(2, 2, 7), tile(0, 1, 4)}));
  EXPECT_EQ(game.tray(0), (TileValue{3, false}));
  EXPECT_EQ(game.tray(1), (TileValue{0, true}));
  EXPECT_EQ(game.score(), 120);
  EXPECT_TRUE(occupancyMatches(game.board()));
}

// Each tray tile is two draws (the number, then the tool chance). A saved
// game's start makes both tray tiles, then one more for each saved tray
// record, whose drawn value the saved one replaces.
TEST(ClassicGameDraws, ASavedStartMakesATrayTileForEachTrayRecord) {
  // The expected count is 4 draws for the two tray tiles plus 2 for each saved record: 4 + 2 + 2 =
  // 8 with both, 4 + 2 = 6 with one, 4 with none.
  struct Case {
    const char* name;
    bool left, right;
    int draws;
  };
  for (const Case& c : {Case{"both records", true, true, 8}, Case{"left record only", true, false, 6},
                        Case{"right record only", false, true, 6}, Case{"no tray record", false, false, 4}}) {
    SCOPED_TRACE(c.name);
    std::srand(77);
    // Walks the same seeded sequence by hand, so the value after these draws is the one std::rand
    // must return once start has used exactly that many.
    for (int d = 0; d < c.draws; ++d) (void)std::rand();
    const int expectedNext = std::rand();

    std::srand(77);
    ClassicGame g{classicCells(kW, kH)};
    SavedBoard saved;
    if (c.left) saved.left = TileValue{5, false};
    if (c.right) saved.right = TileValue{0, true};
    saved.tiles = {tile(2, 2, 7), tile(0, 1, 4)};
    (void)g.start(&saved, 10);
    // One draw too many or too few anywhere since the reseeding, the constructor included, shifts
    // the sequence and shows up here.
    EXPECT_EQ(std::rand(), expectedNext);
    if (c.left) {
      EXPECT_EQ(g.tray(0), (TileValue{5, false}));
    }
    if (c.right) {
      EXPECT_EQ(g.tray(1), (TileValue{0, true}));
    }
  }
}

// The three 2s already touch, so the scan inside start merges them into one 3 on (0, 2) and adds
// 18 points to the stored score of 0.
TEST_F(ClassicGameFixture, AMergeLeftOnTheSavedBoardIsFinishedAtStart) {
  startWith({tile(0, 0, 2), tile(0, 1, 2), tile(0, 2, 2)}, {1, false}, {1, false});
  ASSERT_TRUE(start.scan.merge);
  EXPECT_EQ(game.board().tiles, std::vector<Tile>{tile(0, 2, 3)});
  EXPECT_EQ(game.score(), 18);
}

TEST_F(ClassicGameFixture, UndoRestoresBoardTrayScoreAndOccupancy) {
  startWith({tile(2, 1, 2), tile(2, 3, 2), tile(4, 4, 6)}, {2, false}, {5, false}, 40);
  // Taken before the move, because the merge changes the tiles and undo has to bring back both
  // values exactly.
  const Bounds boundsBefore = game.bounds();
  const std::vector<Tile> before = game.board().tiles;

  const ClassicGame::PlacementResult placed = game.place(0, cell(2, 2));
  ASSERT_TRUE(placed.placed);
  ASSERT_TRUE(placed.scan.merge);
  // The 2 dropped between two 2s completes a triple worth 18, so 40 + 18 = 58. Of the four tiles
  // then on the board three become one, which leaves two.
  EXPECT_EQ(game.score(), 58);
  EXPECT_EQ(game.board().tiles.size(), 2u);
  // Kept from the placement result, since undo puts the old value 2 back into slot 0 and the drawn
  // tile is no longer in the tray.
  const TileValue drawnAfterMove = placed.newTrayTile;
  EXPECT_FALSE(game.snapshot().empty());

  ASSERT_TRUE(game.undo(true));
  EXPECT_EQ(game.board().tiles, before);
  EXPECT_EQ(game.tray(0), (TileValue{2, false}));
  EXPECT_EQ(game.tray(1), (TileValue{5, false}));
  EXPECT_EQ(game.score(), 40);
  EXPECT_EQ(game.bounds(), boundsBefore);
  EXPECT_TRUE(occupancyMatches(game.board()));
  EXPECT_TRUE(game.snapshot().empty());

  // A second undo right away has nothing to take back.
  EXPECT_FALSE(game.undo(true));

  // The next tray tile, for either slot, repeats the tile drawn after the
  // undone move.
  const ClassicGame::PlacementResult again = game.place(1, cell(0, 0));
  ASSERT_TRUE(again.placed);
  EXPECT_EQ(again.newTrayTile, drawnAfterMove);
}

TEST_F(ClassicGameFixture, UndoBeforeTheTutorialChangesNothing) {
  startWith({tile(2, 1, 2)}, {3, false}, {4, false});
  ASSERT_TRUE(game.place(0, cell(0, 0)).placed);
  const std::vector<Tile> after = game.board().tiles;
  // With false, undo refuses although a snapshot exists. The refusal must not use up that snapshot
  // or mark the spawner to repeat its last tile, or the next draw would be affected by an undo
  // that never happened.
  EXPECT_FALSE(game.undo(false));
  EXPECT_EQ(game.board().tiles, after);
  EXPECT_FALSE(game.spawner().repeatNextSpawn);
  EXPECT_FALSE(game.snapshot().empty());
}

TEST_F(ClassicGameFixture, UndoAfterAHammerBlowBringsTheTileBack) {
  startWith({tile(2, 1, 2), tile(3, 3, 8)}, {3, false}, {4, false});
  // The argument is an index into the tile list, not a cell: 1 is the 8 on (3, 3). The comparison
  // after undo also checks order, so the tile has to return to the same index.
  ASSERT_TRUE(game.hammer(1));
  EXPECT_EQ(game.board().tiles, std::vector<Tile>{tile(2, 1, 2)});
  EXPECT_TRUE(occupancyMatches(game.board()));
  ASSERT_TRUE(game.undo(true));
  EXPECT_EQ(game.board().tiles, (std::vector<Tile>{tile(2, 1, 2), tile(3, 3, 8)}));
  EXPECT_TRUE(occupancyMatches(game.board()));
  // Two tiles are on the board, so index 7 names none and the blow is refused.
  EXPECT_FALSE(game.hammer(7));
}

TEST_F(ClassicGameFixture, PlacementsOnlyOnFreeCells) {
  startWith({tile(2, 1, 2)}, {3, false}, {4, false});
  struct Case {
    const char* name;
    int slot, cell;
  };
  // The board has 19 cells, numbered 0 to 18, so 19 is the first index past the end. A refused
  // placement must leave no snapshot, or undo would have a move to take back that was never made.
  for (const Case& c : {Case{"occupied cell", 0, cell(2, 1)}, Case{"no such cell", 0, 19}, Case{"negative cell", 1, -1},
                        Case{"no such slot", 2, cell(0, 0)}}) {
    EXPECT_FALSE(game.place(c.slot, c.cell).placed) << c.name;
    EXPECT_EQ(game.board().tiles.size(), 1u) << c.name;
    EXPECT_TRUE(game.snapshot().empty()) << c.name;
  }
}

TEST_F(ClassicGameFixture, ALonelyToolTileFizzlesAndLeavesTheFile) {
  // A tray value of number 0 with the flag set is a tool tile. On (0, 0) it has no neighbour to
  // work on, so it is reported as fizzled, its cell becomes free again, and the save holds just
  // the 3.
  startWith({tile(4, 4, 3)}, {0, true}, {4, false});
  const ClassicGame::PlacementResult r = game.place(0, cell(0, 0));
  ASSERT_TRUE(r.placed);
  ASSERT_EQ(r.scan.fizzled.size(), 1u);
  EXPECT_FALSE(game.board().cells[cell(0, 0)].occupied);
  const LoadResult saved = parseBoardText(game.saveText(), game.board().cells);
  EXPECT_EQ(saved.saved.tiles, std::vector<Tile>{tile(4, 4, 3)});
}

// All cells but (2, 2) hold distinct numbers, except two 50s on (2, 1) and
// (2, 3) that do not touch each other.
std::vector<Tile> oneFreeCell() {
  std::vector<Tile> tiles;
  // Eighteen cells are filled, two of them with 50, so n runs from 1 to 16 and never meets the 50
  // or the 99 that the tests put on the last cell.
  int n = 1;
  for (const Cell& c : classicCells(kW, kH)) {
    if (c.i == 2 && c.j == 2) continue;
    const bool pairCell = c.i == 2 && (c.j == 1 || c.j == 3);
    tiles.push_back(tile(c.i, c.j, pairCell ? 50 : n++));
  }
  return tiles;
}

TEST_F(ClassicGameFixture, TheLastCellEndsTheGameUnlessItMerges) {
  struct Case {
    const char* name;
    int number;
    bool over;
  };
  // A 50 on (2, 2) joins the two 50s beside it and frees cells, while 99 matches nothing and the
  // nineteenth tile fills the board. The end is therefore decided after the scan, not when the
  // last cell is taken.
  for (const Case& c : {Case{"a merge frees cells", 50, false}, Case{"no merge fills the board", 99, true}}) {
    ClassicGame g{classicCells(kW, kH)};
    SavedBoard saved;
    saved.left = TileValue{c.number, false};
    saved.right = TileValue{1, false};
    saved.tiles = oneFreeCell();
    std::srand(1);
    (void)g.start(&saved, 0);
    const ClassicGame::PlacementResult r = g.place(0, g.board().cellIndex(2, 2));
    ASSERT_TRUE(r.placed) << c.name;
    EXPECT_EQ(r.gameOver, c.over) << c.name;
    EXPECT_EQ(g.over(), c.over) << c.name;
    EXPECT_EQ(g.board().full(), c.over) << c.name;
    if (c.over) {
      EXPECT_FALSE(g.place(1, 0).placed) << c.name;
    }
  }
}

TEST_F(ClassicGameFixture, AChainContinuesOnTheDelayedScan) {
  // The placed 3 joins the 3s on (2, 1) and (1, 1) and becomes a 4 on (2, 2). That 4 touches the
  // 4s on (2, 3) and (3, 3), so the next scan finds a second triple.
  startWith({tile(2, 1, 3), tile(1, 1, 3), tile(2, 3, 4), tile(3, 3, 4)}, {3, false}, {1, false});
  const ClassicGame::PlacementResult r = game.place(0, cell(2, 2));
  ASSERT_TRUE(r.scan.merge);
  EXPECT_EQ(game.combo(), 2);
  const ScanResult next = game.continueChain();
  ASSERT_TRUE(next.merge);
  // Three 4s are worth 36, doubled by the combo of 2 that the first merge left. A scan that finds
  // nothing ends the chain and sets the combo back to 1.
  EXPECT_EQ(next.merge->mergeScore, 72);
  EXPECT_EQ(game.score(), 27 + 72);
  EXPECT_FALSE(game.continueChain().merge);
  EXPECT_EQ(game.combo(), 1);
}

// What a save holds in the middle of a chain: its end, with every step's
// points at their combo; the game itself is left where it is.
TEST_F(ClassicGameFixture, TheSettledStateIsWhereTheChainEnds) {
  startWith({tile(2, 1, 3), tile(1, 1, 3), tile(2, 3, 4), tile(3, 3, 4)}, {3, false}, {1, false});
  // With no chain running, settling must change nothing. The saved text carries the tray as well,
  // so the tray has to come through untouched.
  const ClassicGame atRest = game.settled();
  EXPECT_EQ(atRest.saveText(), game.saveText());
  EXPECT_EQ(atRest.score(), game.score());
  ASSERT_TRUE(game.place(0, cell(2, 2)).scan.merge);
  const ClassicGame end = game.settled();
  EXPECT_EQ(end.score(), 27 + 72);
  EXPECT_EQ(game.score(), 27);
  EXPECT_EQ(game.board().tiles.size(), 3u);
  // Playing the real game to its end must give the same text and score as the settled copy taken
  // one merge earlier.
  ASSERT_TRUE(game.continueChain().merge);
  EXPECT_EQ(end.saveText(), game.saveText());
  EXPECT_EQ(end.score(), game.score());
}

TEST_F(ClassicGameFixture, AFullSavedBoardEndsTheGameAtStartUnlessItsFirstScanMerges) {
  struct Case {
    const char* name;
    int onTheLastCell;  // (2, 2); two 50s stand beside it
    bool over;
  };
  for (const Case& c : {Case{"a group merges", 50, false}, Case{"no group", 99, true}}) {
    SCOPED_TRACE(c.name);
    std::vector<Tile> full = oneFreeCell();
    full.push_back(tile(2, 2, c.onTheLastCell));
    startWith(full, {1, false}, {2, false}, 300);
    EXPECT_EQ(start.gameOver, c.over);
    EXPECT_EQ(game.over(), c.over);
    // The merge is read only in the case that has one, since the conditional evaluates just the
    // chosen side.
    EXPECT_EQ(game.score(), c.over ? 300 : 300 + start.scan.merge->mergeScore);
    // The fixture's game is reused by each case, so it is replaced to keep state from one case out
    // of the next.
    game = ClassicGame{classicCells(kW, kH)};
  }
}

}  // namespace

namespace {

// A placement as the screen plays it: the drop, then the post-drop step.
TEST_F(ClassicGameFixture, ADropWaitsForItsPostDropStep) {
  startWith({tile(2, 1, 2), tile(2, 3, 2), tile(4, 4, 8)}, {2, false}, {5, false}, 40);
  ASSERT_TRUE(game.drop(0, cell(2, 2)));
  EXPECT_TRUE(game.dropPending());
  // The tile is on the board and the snapshot taken; nothing merged yet,
  // and the slot still holds the dropped value.
  EXPECT_EQ(game.board().tiles.back(), tile(2, 2, 2));
  EXPECT_TRUE(game.board().cells[cell(2, 2)].occupied);
  EXPECT_FALSE(game.snapshot().empty());
  EXPECT_EQ(game.tray(0), (TileValue{2, false}));
  EXPECT_EQ(game.score(), 40);

  // Until the post-drop step nothing else may change the board.
  struct Refused {
    const char* name;
    bool done;
  };
  // All three calls run, in this order, while the list is built. Each would otherwise be possible:
  // (0, 0) is free, a snapshot exists and tile 0 is there, so the pending drop is what refuses
  // them.
  for (const Refused& r : {Refused{"a second drop", game.drop(1, cell(0, 0))}, Refused{"undo", game.undo(true)},
                           Refused{"a hammer blow", game.hammer(0)}}) {
    EXPECT_FALSE(r.done) << r.name;
  }
  EXPECT_EQ(game.board().tiles.size(), 4u);

  const ClassicGame::PlacementResult r = game.postDrop();
  ASSERT_TRUE(r.placed);
  EXPECT_EQ(r.slot, 0);
  ASSERT_TRUE(r.scan.merge);
  EXPECT_EQ(game.score(), 58);
  EXPECT_EQ(r.newTrayTile, game.tray(0));
  EXPECT_FALSE(game.dropPending());
  // The first call used up the pending drop, so a second one has nothing to finish and draws no
  // further success.
  EXPECT_FALSE(game.postDrop().placed);
}

TEST_F(ClassicGameFixture, UndoInTheMiddleOfAChainEndsIt) {
  startWith({tile(2, 1, 3), tile(1, 1, 3), tile(2, 3, 4), tile(3, 3, 4)}, {3, false}, {1, false});
  ASSERT_TRUE(game.place(0, cell(2, 2)).scan.merge);
  ASSERT_EQ(game.combo(), 2);
  // Undo has to reset the combo with the board. The restored position holds only pairs of 3s and
  // 4s, so continuing finds no merge.
  ASSERT_TRUE(game.undo(true));
  EXPECT_EQ(game.combo(), 1);
  EXPECT_FALSE(game.continueChain().merge);
}

TEST_F(ClassicGameFixture, AFinishedGameTakesNoMoreMoves) {
  std::vector<Tile> tiles;
  // Leaves cell 0 free and gives cell c the number c + 1, so 2 to 19 each appear once. The 30
  // placed on cell 0 matches none of them and ends the game.
  for (std::size_t c = 1; c < game.board().cells.size(); ++c) {
    const Cell& at = game.board().cells[c];
    tiles.push_back(tile(at.i, at.j, static_cast<int>(c) + 1));
  }
  startWith(tiles, {30, false}, {1, false});
  const ClassicGame::PlacementResult r = game.place(0, 0);
  ASSERT_TRUE(r.gameOver);
  // Makes sure there is a move to take back, so the refused undo below comes from the finished
  // game and not from an empty snapshot.
  ASSERT_FALSE(game.snapshot().empty());
  EXPECT_FALSE(game.undo(true));
  EXPECT_FALSE(game.hammer(3));
  EXPECT_EQ(game.board().tiles.size(), 19u);
}

TEST(ClassicGameStart, ANewGameStartsAtZeroWhateverScoreWasStored) {
  struct Case {
    const char* name;
    bool trayRecords;
  };
  for (const Case& c : {Case{"no saved game", false}, Case{"a saved tray without board tiles", true}}) {
    std::srand(3);
    ClassicGame g{classicCells(kW, kH)};
    SavedBoard saved;
    if (c.trayRecords) {
      saved.left = TileValue{3, false};
      saved.right = TileValue{4, false};
    }
    // The stored 500 is dropped because a board is dealt, and the score holds at most the points
    // of the first scan's merge. Saved tray records still count without board tiles, so the tray
    // keeps its 3.
    const ClassicGame::StartResult r = g.start(c.trayRecords ? &saved : nullptr, 500);
    EXPECT_TRUE(r.dealt) << c.name;
    EXPECT_EQ(g.score(), r.scan.merge ? r.scan.merge->mergeScore : 0) << c.name;
    if (c.trayRecords) {
      EXPECT_EQ(g.tray(0), (TileValue{3, false})) << c.name;
    }
  }
}

}  // namespace
