#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/rules/Cells.h"
#include "board/rules/ClassicGame.h"
#include "board/rules/Merge.h"
#include "board/rules/SavedBoard.h"

namespace {

using namespace board;

constexpr float kW = 1125.0f;
constexpr float kH = 2436.0f;

// A full board; with `merging` the last tile and two of its neighbours share a
// number, otherwise no two neighbours do and the scan visits every tile.
Board fullBoard(bool merging) {
  Board b;
  b.cells = classicCells(kW, kH);
  int n = 1;
  for (const Cell& c : b.cells) {
    if (c.i == 2 && c.j == 2) continue;
    b.tiles.push_back({c.i, c.j, n++, false});
  }
  b.tiles.push_back({2, 2, 40, false});
  if (merging) {
    b.tiles[b.tileAt(2, 1)].number = 40;
    b.tiles[b.tileAt(2, 3)].number = 40;
  }
  b.markOccupied();
  return b;
}

void BM_ScanFullBoard(benchmark::State& state) {
  const Board start = fullBoard(state.range(0) != 0);
  for (auto _ : state) {
    Board b = start;
    Bounds bounds;
    int combo = 1;
    ScanResult r = scanBoard(b, bounds, combo);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ScanFullBoard)->Arg(0)->Arg(1)->ArgName("merging");

void BM_ToolResolutionSixCandidates(benchmark::State& state) {
  // A tool on the middle cell with six different neighbours, each one of a
  // pair, so every candidate succeeds.
  std::vector<Tile> tiles{{2, 1, 1, false}, {2, 0, 1, false}, {3, 2, 2, false}, {3, 1, 2, false}, {3, 3, 3, false},
                          {4, 3, 3, false}, {2, 3, 4, false}, {2, 4, 4, false}, {1, 2, 5, false}, {0, 2, 5, false},
                          {1, 1, 6, false}, {0, 0, 6, false}, {2, 2, 0, true}};
  const Links links = linkNeighbours(tiles);
  const int index = static_cast<int>(tiles.size()) - 1;
  for (auto _ : state) {
    tiles[index].number = 0;
    ToolResolution r = resolveTool(tiles, links, index, false);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ToolResolutionSixCandidates);

// One placement through the rules as a bot plays it: the left or right tray
// tile onto a random free cell, any chain played out at once. With `save`
// the saved-board text is made after it too, as the screen does after every
// placement. A finished game is replaced by a new one outside the timing.
void BM_Placement(benchmark::State& state) {
  const bool save = state.range(0) != 0;
  std::srand(2024);
  const std::vector<Cell> cells = classicCells(kW, kH);
  ClassicGame game{cells};
  (void)game.start(nullptr, 0);
  std::string text;
  int64_t placements = 0;
  for (auto _ : state) {
    if (game.over()) {
      state.PauseTiming();
      game = ClassicGame{cells};
      (void)game.start(nullptr, 0);
      state.ResumeTiming();
    }
    int free[kClassicCellCount];
    int freeCount = 0;
    for (size_t c = 0; c < game.board().cells.size(); ++c) {
      if (!game.board().cells[c].occupied) free[freeCount++] = static_cast<int>(c);
    }
    ClassicGame::PlacementResult r = game.place(std::rand() % 2, free[std::rand() % freeCount]);
    while (r.scan.merge) r.scan = game.continueChain();
    benchmark::DoNotOptimize(r);
    if (save) {
      text = game.saveText();
      benchmark::DoNotOptimize(text.data());
    }
    ++placements;
  }
  state.SetItemsProcessed(placements);
}
BENCHMARK(BM_Placement)->Arg(0)->Arg(1)->ArgName("save");

void BM_WriteBoardFile(benchmark::State& state) {
  const Board b = fullBoard(false);
  for (auto _ : state) {
    std::string text = writeBoardText({3, false}, {0, true}, b.tiles);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_WriteBoardFile);

void BM_ReadBoardFile(benchmark::State& state) {
  const Board b = fullBoard(false);
  const std::string text = writeBoardText({3, false}, {0, true}, b.tiles);
  for (auto _ : state) {
    LoadResult r = parseBoardText(text, b.cells);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadBoardFile);

}  // namespace
