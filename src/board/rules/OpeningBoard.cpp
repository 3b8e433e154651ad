#include "board/rules/OpeningBoard.h"

#include "board/rules/RandSource.h"

namespace board {

int pickEntry(float unit, int entries) {
  if (entries <= 0) return 0;
  const int pick = static_cast<int>(unit * static_cast<float>(entries));
  if (pick < 0) return 0;
  return pick >= entries ? entries - 1 : pick;
}

int pickEntry(int entries) {
  return pickEntry(randUnit(), entries);
}

void dealOpeningBoard(Board& board, Bounds& bounds) {
  FixedVector<int, kMaxCells> remaining;
  for (size_t c = 0; c < board.cells.size(); ++c) remaining.push_back(static_cast<int>(c));

  FixedVector<int, kOpeningTileCount> drawn;
  for (int n = 0; n < kOpeningTileCount && !remaining.empty(); ++n) {
    const int at = pickEntry(static_cast<int>(remaining.size()));
    drawn.push_back(remaining[at]);
    remaining.erase(remaining.begin() + at);
  }

  board.tiles.clear();
  for (int c : drawn) {
    board.tiles.push_back({board.cells[c].i, board.cells[c].j, rulesRand() % 6 + 1, false});
  }
  if (!board.tiles.empty()) board.tiles[0].number = 7;

  // One pass over the ordered triples, x outermost: the third tile of three
  // equal numbers is re-rolled. Not repeated, so a triple may survive; the
  // first scan merges any connected one.
  const size_t count = board.tiles.size();
  for (size_t x = 0; x < count; ++x) {
    for (size_t y = 0; y < count; ++y) {
      for (size_t z = 0; z < count; ++z) {
        if (x == y || y == z || x == z) continue;
        if (board.tiles[x].number == board.tiles[y].number && board.tiles[y].number == board.tiles[z].number) {
          board.tiles[z].number = rulesRand() % 6 + 1;
        }
      }
    }
  }

  board.markOccupied();
  bounds.minNumber = 1;
  bounds.maxNumber = 7;
}

}  // namespace board
