// A placement must not touch the heap: bots play millions of games through
// the rules. This binary replaces the global operator new with one that
// counts while a test asks it to, and plays whole seeded games through the
// classic rules, counting every placement, chain step, hammer blow and undo.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "board/BoardFixtures.h"
#include "board/rules/ClassicGame.h"
#include "board/rules/Merge.h"
#include "board/rules/SavedBoard.h"

namespace {

bool gCounting = false;
long gAllocations = 0;

void* allocate(std::size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gCounting) ++gAllocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (gCounting) ++gAllocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace board;
using namespace board::testing;

// Counts the heap allocations made while `work` runs.
template <typename Work>
long allocationsDuring(Work&& work) {
  gAllocations = 0;
  gCounting = true;
  work();
  gCounting = false;
  return gAllocations;
}

TEST(PlacementAllocation, TheCounterSeesAllocations) {
  // Otherwise a zero below would prove nothing.
  EXPECT_EQ(allocationsDuring([] {
              int* volatile p = new int(1);
              delete p;
            }),
            1);
}

TEST(PlacementAllocation, WholeGamesPlaceWithoutTheHeap) {
  const std::vector<Cell> cells = classicCells(kW, kH);
  long placements = 0;
  long chainSteps = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::srand(seed);
    std::mt19937 rng(seed);
    ClassicGame game{cells};
    (void)game.start(nullptr, 0);
    for (int move = 0; move < 1000 && !game.over(); ++move) {
      const std::string where = "game " + std::to_string(seed) + " move " + std::to_string(move);
      int free[kClassicCellCount];
      int freeCount = 0;
      for (size_t c = 0; c < game.board().cells.size(); ++c) {
        if (!game.board().cells[c].occupied) free[freeCount++] = static_cast<int>(c);
      }
      ASSERT_GT(freeCount, 0) << where;
      const int slot = static_cast<int>(rng() % 2);
      const int cell = free[rng() % static_cast<unsigned>(freeCount)];
      const int roll = static_cast<int>(rng() % 20);
      long used = 0;
      if (roll == 0 && !game.board().tiles.empty()) {
        used = allocationsDuring([&] { (void)game.hammer(static_cast<int>(rng() % game.board().tiles.size())); });
      } else if (roll == 1) {
        used = allocationsDuring([&] { (void)game.undo(true); });
      } else {
        used = allocationsDuring([&] {
          ClassicGame::PlacementResult r = game.place(slot, cell);
          ++placements;
          while (r.scan.merge) {
            r.scan = game.continueChain();
            ++chainSteps;
          }
        });
      }
      ASSERT_EQ(used, 0) << where;
    }
  }
  // Enough chains and full boards were played for the zero to mean something.
  EXPECT_GT(placements, 3000);
  EXPECT_GT(chainSteps, 500);
}

TEST(PlacementAllocation, ScanPreviewAndSavedTextStayOffTheHeap) {
  Board board = boardWith({tile(2, 1, 3), tile(1, 1, 3), tile(2, 3, 4), tile(3, 3, 4), tool(0, 0), tile(2, 2, 3)});
  Bounds bounds;
  int combo = 1;
  EXPECT_EQ(allocationsDuring([&] {
              while (scanBoard(board, bounds, combo).merge) {
              }
            }),
            0);
  const Board later = boardWith({tile(3, 2, 3), tile(3, 3, 3), tile(1, 1, 4), tile(1, 2, 4)});
  EXPECT_EQ(allocationsDuring([&] { (void)previewToolMerges(later.tiles, later.cells[9], {0, true}); }), 0);
  EXPECT_EQ(allocationsDuring([&] { (void)linkNeighbours(later.tiles); }), 0);

  // A string that has held a board's text is refilled in place.
  std::string text;
  writeBoardText(text, {3, false}, {0, true}, board.tiles);
  writeBoardText(text, {3, false}, {0, true}, later.tiles);
  EXPECT_EQ(allocationsDuring([&] { writeBoardText(text, {5, false}, {2, false}, later.tiles); }), 0);
  EXPECT_EQ(text, writeBoardText({5, false}, {2, false}, later.tiles));
}

}  // namespace
