/*
 * Checks CellList against a plain walk over a vector that holds the same cells in the same order.
 * The reference is firstOn, from which tableMatches works out the expected lookup, neighbour slots
 * and pairs, so list and vector must go through the same changes before they are compared. The
 * first test takes several sets of cells through assignment, growth, erasure, clearing and
 * refilling. The second checks that a copy is independent of its source and that changing flags
 * leaves lookups alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "board/BoardFixtures.h"
#include "board/rules/CellList.h"
#include "board/rules/Cells.h"

namespace {

using namespace board;
using namespace board::testing;

Cell at(int i, int j) {
  Cell c;
  c.i = i;
  c.j = j;
  return c;
}

// The first cell of `cells` on (i, j), by walking the list.
int firstOn(const std::vector<Cell>& cells, int i, int j) {
  for (size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].i == i && cells[c].j == j) return static_cast<int>(c);
  }
  return -1;
}

// The neighbour table, the lookup and the pairs must say what a walk over
// the cells says, however the list was built.
::testing::AssertionResult tableMatches(const CellList& list, const std::vector<Cell>& cells) {
  if (list.size() != cells.size()) return ::testing::AssertionFailure() << "size " << list.size();
  // A set, because each adjacency is met from both ends: neighbours 0 and 1 yield (0, 1) twice, as
  // minmax puts the smaller index first.
  std::set<std::pair<int, int>> expectedPairs;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (list.indexOf(cells[c].i, cells[c].j) != firstOn(cells, cells[c].i, cells[c].j)) {
      return ::testing::AssertionFailure() << "lookup of cell " << c;
    }
    for (size_t slot = 0; slot < 6; ++slot) {
      const int expected =
          firstOn(cells, cells[c].i + kNeighbourOffsets[slot][0], cells[c].j + kNeighbourOffsets[slot][1]);
      if (list.neighbours(c)[slot] != expected) {
        return ::testing::AssertionFailure() << "cell " << c << " slot " << slot << ": "
                                             << int{list.neighbours(c)[slot]} << " instead of " << expected;
      }
      // Cells that repeat coordinates are never looked up, so only the
      // first ones need their pairs.
      if (expected >= 0 && firstOn(cells, cells[c].i, cells[c].j) == static_cast<int>(c)) {
        expectedPairs.insert(std::minmax(static_cast<int>(c), expected));
      }
    }
  }
  // A multiset keeps repeats, so a pair listed twice, even once in each direction, fails the count
  // of one below.
  std::multiset<std::pair<int, int>> pairs;
  for (const CellList::Pair& p : list.pairs()) pairs.insert(std::minmax(int{p[0]}, int{p[1]}));
  for (const auto& p : expectedPairs) {
    if (pairs.count(p) != 1) {
      return ::testing::AssertionFailure()
             << "pair " << p.first << "-" << p.second << " listed " << pairs.count(p) << " times";
    }
  }
  // The reverse check: an extra pair fails only between first cells, while pairs that involve a
  // repeated cell are let through.
  for (const auto& p : pairs) {
    const bool firstCells = firstOn(cells, cells[p.first].i, cells[p.first].j) == p.first &&
                            firstOn(cells, cells[p.second].i, cells[p.second].j) == p.second;
    if (firstCells && !expectedPairs.count(p)) {
      return ::testing::AssertionFailure() << "pair " << p.first << "-" << p.second << " is no pair of neighbours";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(CellList, TheNeighbourTableFollowsEveryWayOfBuildingTheList) {
  const std::vector<Cell> classic = classicCells(kW, kH);
  std::vector<Cell> shuffled = classic;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  std::vector<Cell> repeated = classic;
  repeated.pop_back();
  // With the last cell dropped, the size stays 19. The new (2, 2) at index 4 pushes the original
  // from 9 to 10, so its lookup must now give 4.
  repeated.insert(repeated.begin() + 4, at(2, 2));
  const std::vector<Cell> longRow = rowCells(kW, 1218.0f, static_cast<int>(kMaxCells));
  // (0, 0) stands at 2 and 6, next to (-1, 0) with its negative row. (9, 9), (9, 10) and (10, 10)
  // all touch one another.
  const std::vector<Cell> mixed{at(2, 2), at(-1, 0), at(0, 0), at(9, 9), at(9, 10), at(2, 3), at(0, 0), at(10, 10)};
  struct Case {
    const char* name;
    std::vector<Cell> cells;
  };
  const std::vector<Case> cases{
      {"classic board", classic},
      {"classic cells in another order", shuffled},
      {"a cell given twice", repeated},
      {"a row longer than the grid", longRow},
      {"cells off the grid", mixed},
      {"tutorial row", rowCells(kW, 1218.0f, 3)},
      {"no cells", {}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(tableMatches(CellList(c.cells), c.cells)) << c.name << ", assigned";
    CellList grown;
    std::vector<Cell> sofar;
    for (const Cell& cell : c.cells) {
      grown.push_back(cell);
      sofar.push_back(cell);
      ASSERT_TRUE(tableMatches(grown, sofar)) << c.name << ", grown to " << sofar.size();
    }
    // Each removal starts from a full list. Cells behind the gap move down by one, so stored
    // indices above `gone` have to follow.
    for (size_t gone = 0; gone < c.cells.size(); gone += 3) {
      CellList list(c.cells);
      std::vector<Cell> rest = c.cells;
      list.erase(list.begin() + gone);
      rest.erase(rest.begin() + static_cast<long>(gone));
      EXPECT_TRUE(tableMatches(list, rest)) << c.name << ", without cell " << gone;
    }
    CellList cleared(c.cells);
    cleared.clear();
    EXPECT_TRUE(tableMatches(cleared, {})) << c.name;
    // Links left over from the cleared cells would show here: (1, 1) may only have (1, 2), in slot
    // 3.
    cleared.push_back(at(1, 1));
    cleared.push_back(at(1, 2));
    EXPECT_TRUE(tableMatches(cleared, {at(1, 1), at(1, 2)})) << c.name << ", refilled";
  }
}

TEST(CellList, ACopyKeepsItsOwnTableAndFlagsMayChange) {
  CellList list = classicCells(kW, kH);
  // Copied before the reassignment, so a table shared by both lists would fail the check on the
  // copy.
  const CellList copy = list;
  list = std::vector<Cell>{at(0, 0), at(0, 1)};
  EXPECT_TRUE(tableMatches(copy, classicCells(kW, kH)));
  EXPECT_TRUE(tableMatches(list, {at(0, 0), at(0, 1)}));
  for (Cell& cell : list) cell.occupied = true;
  EXPECT_TRUE(list[1].occupied);
  EXPECT_EQ(list.indexOf(0, 1), 1);
  // (4, 4) was in the list before the reassignment and must be forgotten.
  EXPECT_EQ(list.indexOf(4, 4), -1);
  EXPECT_EQ(list.indexOf(-3, 40), -1);
}

}  // namespace
