// The library's rules against the plain reference in ReferenceRules.h:
// random boards and whole seeded games go through both, and every scan,
// merge step, tool resolution, preview, draw, snapshot and hammer blow must
// come out the same, down to the order of the merge members, the float
// centres and the number of rand() calls made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "board/BoardFixtures.h"
#include "board/ReferenceRules.h"
#include "board/rules/Cells.h"
#include "board/rules/Merge.h"
#include "board/rules/OpeningBoard.h"
#include "board/rules/Rollback.h"
#include "board/rules/TileDraw.h"
#include "board/rules/Tools.h"

namespace {

using namespace board;
using namespace board::testing;
namespace ref = board::reference;

// A tool with number 3 on (2,1) prints as (2,1)=3T.
std::string describe(const Tile& t) {
  std::ostringstream out;
  out << "(" << t.i << "," << t.j << ")=" << t.number << (t.isTool ? "T" : "");
  return out.str();
}

// Compares in order, because a tile's place in the list decides when a scan reaches it. Two
// template types let the library's list be a different container from the reference's std::vector.
template <typename A, typename B>
::testing::AssertionResult sameTiles(const A& got, const B& want) {
  // The sizes are compared first, since this form of std::equal reads as many entries from want as
  // got has.
  const bool same = got.size() == want.size() && std::equal(got.begin(), got.end(), want.begin());
  if (same) return ::testing::AssertionSuccess();
  auto list = [](const auto& tiles) {
    std::string s;
    for (const Tile& t : tiles) s += describe(t) + " ";
    return s;
  };
  return ::testing::AssertionFailure() << "tiles " << list(got) << "\n  expected " << list(want);
}

// Order counts here as well: the marked lists must agree entry by entry. The first list is copied
// into a std::vector just for printing.
template <typename A, typename B>
::testing::AssertionResult sameInts(const A& got, const B& want) {
  if (got.size() == want.size() && std::equal(got.begin(), got.end(), want.begin())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << ::testing::PrintToString(std::vector<int>(got.begin(), got.end()))
                                       << " instead of " << ::testing::PrintToString(want);
}

::testing::AssertionResult sameBoard(const Board& got, const ref::Board& want) {
  // Tiles come first because a wrong tile list usually explains wrong occupied flags, and its
  // message says more.
  if (auto tiles = sameTiles(got.tiles, want.tiles); !tiles) return tiles;
  if (got.cells.size() != want.cells.size()) return ::testing::AssertionFailure() << "cell count";
  for (size_t c = 0; c < want.cells.size(); ++c) {
    const Cell& a = got.cells[c];
    const Cell& b = want.cells[c];
    // Positions can be compared exactly, as both boards start from copies of the same cells.
    if (a.i != b.i || a.j != b.j || a.x != b.x || a.y != b.y || a.occupied != b.occupied ||
        a.highlighted != b.highlighted) {
      return ::testing::AssertionFailure()
             << "cell " << c << " differs (occupied " << a.occupied << " instead of " << b.occupied << ", highlighted "
             << a.highlighted << " instead of " << b.highlighted << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameMember(const MergedMember& a, const MergedMember& b) {
  // The centres are compared with == on purpose: both sides have to do the same float arithmetic.
  // nearestAdjacent is an index into the member list, so it agrees only if the members come in the
  // same order.
  if (a.index == b.index && a.tile == b.tile && a.centreX == b.centreX && a.centreY == b.centreY &&
      a.adjacent == b.adjacent && a.nearestAdjacent == b.nearestAdjacent) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "member " << a.index << " " << describe(a.tile) << " centre (" << a.centreX
                                       << "," << a.centreY << ") adjacent " << a.adjacent << " nearest "
                                       << a.nearestAdjacent << " instead of " << b.index << " " << describe(b.tile)
                                       << " (" << b.centreX << "," << b.centreY << ") " << b.adjacent << " "
                                       << b.nearestAdjacent;
}

::testing::AssertionResult sameScan(const ScanResult& got, const ref::ScanResult& want) {
  // Goes in the order in which a scan works: fizzles, the board they leave, then the merge. The
  // first difference found is therefore the one nearest to the cause.
  if (got.fizzled.size() != want.fizzled.size()) {
    return ::testing::AssertionFailure() << got.fizzled.size() << " fizzled instead of " << want.fizzled.size();
  }
  for (size_t f = 0; f < want.fizzled.size(); ++f) {
    if (got.fizzled[f].index != want.fizzled[f].index || !(got.fizzled[f].tile == want.fizzled[f].tile)) {
      return ::testing::AssertionFailure() << "fizzle " << f << " differs";
    }
  }
  if (auto after = sameTiles(got.boardAfterFizzle, want.boardAfterFizzle); !after) {
    return after << " (board after the fizzle)";
  }
  // Both must have merged or neither; after this and the next test, both optionals can be
  // dereferenced.
  if (got.merge.has_value() != want.merge.has_value()) {
    return ::testing::AssertionFailure() << "merge " << got.merge.has_value() << " instead of "
                                         << want.merge.has_value();
  }
  if (!want.merge) return ::testing::AssertionSuccess();
  const MergeStep& a = *got.merge;
  const ref::MergeStep& b = *want.merge;
  // combo is the value the step was scored with, before the scan raised it. The raised value is
  // compared in Twin::scan.
  if (a.targetIndex != b.targetIndex || a.i != b.i || a.j != b.j || a.number != b.number ||
      a.newNumber != b.newNumber || a.groupSize != b.groupSize || a.combo != b.combo || a.mergeScore != b.mergeScore ||
      a.centreX != b.centreX || a.centreY != b.centreY || a.moveStages != b.moveStages ||
      a.chainDelay != b.chainDelay) {
    return ::testing::AssertionFailure() << "step on (" << a.i << "," << a.j << ") n=" << a.number
                                         << " g=" << a.groupSize << " combo " << a.combo << " score " << a.mergeScore
                                         << " target " << a.targetIndex << " stages " << a.moveStages << " instead of ("
                                         << b.i << "," << b.j << ") n=" << b.number << " g=" << b.groupSize << " combo "
                                         << b.combo << " score " << b.mergeScore << " target " << b.targetIndex
                                         << " stages " << b.moveStages;
  }
  if (a.members.size() != b.members.size()) {
    return ::testing::AssertionFailure() << a.members.size() << " members instead of " << b.members.size();
  }
  for (size_t m = 0; m < b.members.size(); ++m) {
    if (auto same = sameMember(a.members[m], b.members[m]); !same) return same;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult samePreview(const ToolPreview& got, const ref::ToolPreview& want) {
  // The marks are compared even when no preview is shown, because an earlier round may have set
  // some.
  if (got.previewShown != want.previewShown) return ::testing::AssertionFailure() << "previewShown differs";
  return sameInts(got.marked, want.marked);
}

::testing::AssertionResult sameSnapshot(const RollbackSnapshot& got, const ref::Snapshot& want) {
  // Checked before the loop, which indexes both lists by the reference's size.
  if (got.tiles.size() != want.tiles.size()) return ::testing::AssertionFailure() << "snapshot size";
  for (size_t t = 0; t < want.tiles.size(); ++t) {
    const SnapshotTile& a = got.tiles[t];
    const SnapshotTile& b = want.tiles[t];
    // x and y are the cell's position copied into the snapshot, so this also checks that each side
    // looked up the same cell.
    if (!(a.tile == b.tile) || a.x != b.x || a.y != b.y) {
      return ::testing::AssertionFailure() << "snapshot tile " << t << " differs";
    }
  }
  if (!(got.tray[0] == want.tray[0]) || !(got.tray[1] == want.tray[1]) || got.score != want.score ||
      !(got.bounds == want.bounds)) {
    return ::testing::AssertionFailure() << "snapshot tray, score or bounds differ";
  }
  return ::testing::AssertionSuccess();
}

// The library's board and the reference board side by side, with the
// bounds and combo each side keeps.
struct Twin {
  Board lib;
  ref::Board plain;
  // Kept apart so that a wrong bound or combo on one side cannot leak into the other and hide
  // itself.
  Bounds libBounds, plainBounds;
  int libCombo = 1, plainCombo = 1;

  explicit Twin(const std::vector<Cell>& cells) {
    lib.cells = cells;
    plain.cells = cells;
  }
  // Meant for cells that are still free: markOccupied only adds flags, so those of an earlier tile
  // list would remain.
  void setTiles(const std::vector<Tile>& tiles) {
    lib.tiles = tiles;
    plain.tiles = tiles;
    lib.markOccupied();
    plain.markOccupied();
  }
  // Leaves the cells alone. The caller sets occupied on both sides, since a scan frees cells but
  // does not mark them.
  void push(const Tile& tile) {
    lib.tiles.push_back(tile);
    plain.tiles.push_back(tile);
  }

  // One scan on each side; true when it merged.
  bool scan(const std::string& where) {
    // Both sides scan before anything is compared, so a mismatch in the result is reported
    // together with the boards, bounds and combos it led to.
    const ScanResult got = scanBoard(lib, libBounds, libCombo);
    const ref::ScanResult want = ref::scanBoard(plain, plainBounds, plainCombo);
    EXPECT_TRUE(sameScan(got, want)) << where;
    EXPECT_TRUE(sameBoard(lib, plain)) << where;
    EXPECT_EQ(libBounds, plainBounds) << where;
    EXPECT_EQ(libCombo, plainCombo) << where;
    // The reference decides whether the chain goes on; a library that disagrees has already failed
    // in sameScan.
    return want.merge.has_value();
  }
  // The scan and every step of the chain it starts.
  void scanChain(const std::string& where) {
    // A merge takes at least two tiles off the board, so a chain ends by itself; the cap of 40
    // stops a scan that would keep reporting merges.
    for (int step = 0; step < 40 && scan(where + " step " + std::to_string(step)); ++step) {
    }
  }
  void previewEverywhere(TileValue dragged, const std::string& where) {
    for (size_t c = 0; c < plain.cells.size(); ++c) {
      // Occupied cells are passed over, as a tile can only be dropped on a free one.
      if (plain.cells[c].occupied) continue;
      EXPECT_TRUE(samePreview(previewToolMerges(lib.tiles, lib.cells[c], dragged),
                              ref::previewToolMerges(plain.tiles, plain.cells[c], dragged)))
          << where << " preview of " << dragged.number << (dragged.isTool ? "T" : "") << " on cell " << c;
    }
  }
};

// Runs `libCall` and `plainCall` from the same rand() seed and checks that
// both made the same number of draws (the next draw after each agrees).
template <typename Lib, typename Plain>
void fromOneSeed(unsigned seed, Lib libCall, Plain plainCall, const std::string& where) {
  std::srand(seed);
  libCall();
  // Taken before the second srand(), which resets the one generator both calls share. If the
  // library drew three times and the reference twice, this is the fourth value of the sequence and
  // the other the third.
  const int libNext = std::rand();
  std::srand(seed);
  plainCall();
  EXPECT_EQ(libNext, std::rand()) << where << ": a different number of rand() draws";
}

// Both ends are included.
struct Palette {
  int lowest, highest;
};
// Few numbers make groups, tools and chains likely; high numbers move the
// spawn bounds through every band.
constexpr Palette kPalettes[] = {{1, 2}, {1, 3}, {2, 5}, {1, 6}, {9, 12}, {13, 19}};

// A random board: a random subset of the cells in random board order, some
// tool tiles (most unresolved, a few carrying a number as a saved file may),
// random bounds and combo. With `irregular`, a few tiles share a cell or
// stand where no cell is, which only damaged callers produce.
void randomBoard(std::mt19937& rng, Twin& twin, bool irregular) {
  // Both ends are included. The standard leaves the algorithm of this distribution open, so a seed
  // names the same board only with the same standard library.
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const Palette palette = kPalettes[pick(0, static_cast<int>(std::size(kPalettes)) - 1)];
  std::vector<int> order(twin.plain.cells.size());
  for (size_t c = 0; c < order.size(); ++c) order[c] = static_cast<int>(c);
  std::shuffle(order.begin(), order.end(), rng);
  // Keeps a random number of the shuffled cells, from none to all, so empty and full boards both
  // occur. The shuffle also fixes the tile order, and with it the tile a scan starts from.
  order.resize(static_cast<size_t>(pick(0, static_cast<int>(order.size()))));
  std::vector<Tile> tiles;
  for (int c : order) {
    Tile t{twin.plain.cells[c].i, twin.plain.cells[c].j, pick(palette.lowest, palette.highest), false};
    const int roll = pick(0, 99);
    // Of a hundred rolls, 0 to 11 make an unresolved tool with number 0, and 12 to 14 a tool that
    // keeps the number it was given.
    if (roll < 12) {
      t = {t.i, t.j, 0, true};
    } else if (roll < 15) {
      t.isTool = true;
    }
    tiles.push_back(t);
  }
  if (irregular && !tiles.empty()) {
    // Adds one to three tiles, but does not let the list outgrow the number of cells.
    for (int extra = pick(1, 3); extra > 0 && tiles.size() < twin.plain.cells.size(); --extra) {
      const Tile& onto = tiles[static_cast<size_t>(pick(0, static_cast<int>(tiles.size()) - 1))];
      const bool offBoard = pick(0, 1) == 1;
      // onto refers into the list being changed. The new Tile is built from it before insert runs,
      // and onto is not used afterwards. The random position makes the extra tile sometimes older
      // and sometimes newer than the one it stands on.
      tiles.insert(tiles.begin() + pick(0, static_cast<int>(tiles.size())),
                   offBoard ? Tile{pick(-1, 6), 5 + pick(0, 3), onto.number, false}
                            : Tile{onto.i, onto.j, pick(palette.lowest, palette.highest), pick(0, 4) == 0});
    }
  }
  twin.setTiles(tiles);
  // A dragged tile may have left a cell lit; freed cells go dark.
  for (size_t c = 0; c < twin.plain.cells.size(); ++c) {
    // One draw serves both boards; a separate draw for each would make them differ before the
    // scan. About a quarter of the cells are lit.
    twin.lib.cells[c].highlighted = twin.plain.cells[c].highlighted = pick(0, 3) == 0;
  }
  // The maximum may lie below the tiles on the board, so the scan has to raise it. The minimum is
  // drawn second and up to that maximum, which keeps the two in order.
  twin.libBounds = twin.plainBounds = Bounds{pick(1, 30), 0};
  twin.libBounds.minNumber = twin.plainBounds.minNumber = pick(1, twin.libBounds.maxNumber);
  twin.libCombo = twin.plainCombo = pick(1, 4);
}

// Compares 1500 boards: 150 are irregular, 60 use the row of cells, and the 30 seeds divisible by
// 50 are both.
TEST(RulesAgainstReference, RandomBoardsScanPreviewAndResolveAlike) {
  const std::vector<Cell> classic = classicCells(kW, kH);
  const std::vector<Cell> row = rowCells(kW, 1218.0f, 3);
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    std::mt19937 rng(seed);
    const bool irregular = seed % 10 == 0;
    Twin twin(seed % 25 == 0 ? row : classic);
    randomBoard(rng, twin, irregular);
    const std::string where = "board seed " + std::to_string(seed);
    // Previews come before the scan, which changes the tiles. The first drags an unresolved tool,
    // the second a plain tile from 1 to 6.
    twin.previewEverywhere({0, true}, where);
    twin.previewEverywhere({static_cast<int>(rng() % 6) + 1, false}, where);
    twin.scanChain(where);
  }
}

// Checks the two helpers on their own, on lists that need not form a board at all. With several
// tiles on one coordinate, both sides must link to the same one.
TEST(RulesAgainstReference, NeighbourLinksAndToolChoiceAgree) {
  std::mt19937 rng(7);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 2000; ++round) {
    // Coordinates beyond the board and repeated cells included.
    std::vector<Tile> tiles(static_cast<size_t>(pick(0, 20)));
    // Every third round spreads at most 20 tiles over 225 positions, which leaves few links; the
    // others use 64 positions, where neighbours and repeats are common.
    const int spread = round % 3 == 0 ? 12 : 5;
    for (Tile& t : tiles) t = {pick(-2, spread), pick(-2, spread), pick(1, 4), false};
    const Links got = linkNeighbours(tiles);
    const ref::Links want = ref::linkNeighbours(tiles);
    // Stops the test on a mismatch, since the loop below indexes got by the reference's size.
    ASSERT_EQ(got.size(), want.size()) << round;
    for (size_t t = 0; t < want.size(); ++t) EXPECT_EQ(got[t], want[t]) << "round " << round << " tile " << t;

    // Has at least one entry, because chooseToolNumber reads the last number when it finds no run.
    // Repeats among the entries are likely and must not matter.
    std::vector<int> succeeding(static_cast<size_t>(pick(1, 6)));
    for (int& n : succeeding) n = pick(1, 12);
    EXPECT_EQ(chooseToolNumber(succeeding), ref::chooseToolNumber(succeeding)) << ::testing::PrintToString(succeeding);
  }
}

// Whole games: the opening deal, tray draws, placements with their chains,
// hammer blows and undos, chosen by a seeded generator of the test's own so
// that both sides see the same moves.
TEST(RulesAgainstReference, SeededGamesPlayAlike) {
  const std::vector<Cell> classic = classicCells(kW, kH);
  const std::vector<Cell> row = rowCells(kW, 1218.0f, 3);
  for (unsigned seed = 1; seed <= 120; ++seed) {
    // This generator chooses the moves and the rand() seeds, so extra rand() calls on one side
    // cannot change which moves follow.
    std::mt19937 rng(seed * 7919u);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Twin twin(seed % 15 == 0 ? row : classic);
    const std::string game = "game " + std::to_string(seed);

    fromOneSeed(
        rng(), [&] { dealOpeningBoard(twin.lib, twin.libBounds); },
        [&] { ref::dealOpeningBoard(twin.plain, twin.plainBounds); }, game + " deal");
    // An assertion, because every later move would build on boards that already differ.
    ASSERT_TRUE(sameBoard(twin.lib, twin.plain)) << game;

    TraySpawner libSpawner, plainSpawner;
    TileValue libTray[2], plainTray[2];
    // Each draw gets its own seed, so a wrong number of rand() calls is reported at the draw that
    // made it. The spawner fields are compared as well: a wrong one would only show at the next
    // repeat.
    auto refill = [&](int slot, const std::string& where) {
      fromOneSeed(
          rng(), [&] { libTray[slot] = libSpawner.spawn(twin.libBounds, twin.lib.tiles); },
          [&] { plainTray[slot] = ref::spawn(plainSpawner, twin.plainBounds, twin.plain.tiles); }, where);
      EXPECT_EQ(libTray[slot], plainTray[slot]) << where;
      EXPECT_EQ(twin.libBounds, twin.plainBounds) << where;
      EXPECT_EQ(libSpawner.lastSpawnNumber, plainSpawner.lastSpawnNumber) << where;
      EXPECT_EQ(libSpawner.lastSpawnIsTool, plainSpawner.lastSpawnIsTool) << where;
      EXPECT_EQ(libSpawner.repeatNextSpawn, plainSpawner.repeatNextSpawn) << where;
    };
    refill(0, game + " tray");
    refill(1, game + " tray");
    // The opening deal can hold groups, which are merged before the first move.
    twin.scanChain(game + " first scan");

    RollbackSnapshot libSnapshot;
    ref::Snapshot plainSnapshot;
    int score = 0;
    // The list size stands for a full board, since in these games a cell holds at most one tile.
    for (int move = 0; move < 600 && twin.plain.tiles.size() < twin.plain.cells.size(); ++move) {
      const std::string where = game + " move " + std::to_string(move);
      // About 6 moves in 100 are hammer blows, 6 are undos and the rest placements. With no tiles
      // left, a roll under 6 falls through to the undo.
      const int action = pick(0, 99);
      if (action < 6 && !twin.plain.tiles.empty()) {
        // Taken before the blow, so that an undo can bring the tile back.
        libSnapshot = takeSnapshot(twin.lib, libTray[0], libTray[1], score, twin.libBounds);
        plainSnapshot = ref::takeSnapshot(twin.plain, plainTray[0], plainTray[1], score, twin.plainBounds);
        ASSERT_TRUE(sameSnapshot(libSnapshot, plainSnapshot)) << where;
        // Reaches one past either end: with ten tiles it runs from -1 to 10, and both ends must be
        // refused alike.
        const int index = pick(-1, static_cast<int>(twin.plain.tiles.size()));
        EXPECT_EQ(hammerBlow(twin.lib, index), ref::hammerBlow(twin.plain, index)) << where;
        ASSERT_TRUE(sameBoard(twin.lib, twin.plain)) << where << " hammer " << index;
        continue;
      }
      if (action < 12) {
        RestoredState libOut, plainOut;
        // One undo in eight is tried with the tutorial unfinished. It must be refused and must
        // leave the snapshot usable for a later undo.
        const bool tutorialDone = pick(0, 7) != 0;
        // Also runs with nothing to restore, as on the first move or after an undo that already
        // used the snapshot up; both sides then have to return false.
        const bool restored = restoreSnapshot(twin.lib, libSnapshot, tutorialDone, libOut);
        ASSERT_EQ(restored, ref::restoreSnapshot(twin.plain, plainSnapshot, tutorialDone, plainOut)) << where;
        ASSERT_TRUE(sameBoard(twin.lib, twin.plain)) << where << " undo";
        if (restored) {
          EXPECT_EQ(libOut.score, plainOut.score) << where;
          EXPECT_EQ(libOut.bounds, plainOut.bounds) << where;
          for (int slot = 0; slot < 2; ++slot) {
            EXPECT_EQ(libOut.tray[slot], plainOut.tray[slot]) << where;
            libTray[slot] = libOut.tray[slot];
            plainTray[slot] = plainOut.tray[slot];
          }
          // restoreSnapshot puts back only the board. Trays, bounds and score are taken over here,
          // each side from its own output, so a difference would carry on into the game.
          twin.libBounds = libOut.bounds;
          twin.plainBounds = plainOut.bounds;
          score = plainOut.score;
          // After an undo the next refill hands out the last spawned tile again instead of a fresh
          // one.
          libSpawner.repeatNextSpawn = plainSpawner.repeatNextSpawn = true;
        }
        continue;
      }
      std::vector<int> free;
      for (size_t c = 0; c < twin.plain.cells.size(); ++c) {
        if (!twin.plain.cells[c].occupied) free.push_back(static_cast<int>(c));
      }
      // pick needs a range that is not empty.
      if (free.empty()) break;
      const int slot = pick(0, 1);
      if (move % 5 == 0) twin.previewEverywhere(plainTray[slot], where);
      // Taken before the cell is marked and the tile pushed, so an undo returns to the board
      // without this placement.
      libSnapshot = takeSnapshot(twin.lib, libTray[0], libTray[1], score, twin.libBounds);
      plainSnapshot = ref::takeSnapshot(twin.plain, plainTray[0], plainTray[1], score, twin.plainBounds);
      ASSERT_TRUE(sameSnapshot(libSnapshot, plainSnapshot)) << where;
      const int c = free[static_cast<size_t>(pick(0, static_cast<int>(free.size()) - 1))];
      // Marked by hand because push adds only the tile; without this the cell would still count as
      // free on the next move.
      twin.lib.cells[c].occupied = twin.plain.cells[c].occupied = true;
      twin.push({twin.plain.cells[c].i, twin.plain.cells[c].j, plainTray[slot].number, plainTray[slot].isTool});
      twin.scanChain(where);
      // Comes after the chain, so the draw uses the bounds and tiles that the merges left behind.
      refill(slot, where + " refill");
      // The checks inside scanChain and refill let the test run on. This ends it at the first
      // placement that differs, before later moves bury the cause.
      ASSERT_FALSE(::testing::Test::HasFailure()) << where;
    }
  }
}

}  // namespace
