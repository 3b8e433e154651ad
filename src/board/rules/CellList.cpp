/*
 * Changes a board's list of cells and keeps what is derived from it in step: the coordinate grid,
 * the neighbour table and the list of neighbouring pairs. Most changes edit `cells_` first and
 * then rebuild everything in relink(); push_back() extends the tables in place while each cell has
 * a grid square of its own. Lookups go through indexOf(), which walks the list only for
 * coordinates off the grid.
 */
#include "board/rules/CellList.h"

#include "board/rules/Cells.h"

namespace board {

CellList::CellList() noexcept {
  // Left at zero, the grid of an empty list would name cell 0 for every square.
  grid_.fill(-1);
}

CellList::CellList(std::initializer_list<Cell> cells) : cells_(cells) {
  relink();
}

CellList::CellList(const std::vector<Cell>& cells) : cells_(cells) {
  relink();
}

CellList& CellList::operator=(std::initializer_list<Cell> cells) {
  cells_ = cells;
  relink();
  return *this;
}

CellList& CellList::operator=(const std::vector<Cell>& cells) {
  cells_ = cells;
  relink();
  return *this;
}

void CellList::push_back(const Cell& cell) {
  const int added = static_cast<int>(cells_.size());
  cells_.push_back(cell);
  // For a repeated square, relink() keeps the earlier cell's index, which the lines below would
  // overwrite.
  if (irregular_ || !onGrid(cell.i, cell.j) || grid_[cell.i * kGrid + cell.j] >= 0) {
    relink();
    return;
  }
  // Every cell so far has a grid square of its own: the new cell is linked to
  // its neighbours, and each of them to it through the opposite slot's cell.
  grid_[cell.i * kGrid + cell.j] = static_cast<std::int8_t>(added);
  // Adding (0, 1) after (0, 0): slot 2 finds cell 0 and records the pair {1, 0}; slot 3 looks back
  // to cell 0 and sets that cell's slot 3 to 1. No pair with the new cell exists yet, so all six
  // slots may add one.
  for (std::size_t slot = 0; slot < kNeighbourOffsets.size(); ++slot) {
    const int di = kNeighbourOffsets[slot][0];
    const int dj = kNeighbourOffsets[slot][1];
    const int to = indexOf(cell.i + di, cell.j + dj);
    neighbours_[added][slot] = static_cast<std::int8_t>(to);
    if (to >= 0) pairs_.push_back({static_cast<std::int8_t>(added), static_cast<std::int8_t>(to)});
    const int from = indexOf(cell.i - di, cell.j - dj);
    if (from >= 0) neighbours_[from][slot] = static_cast<std::int8_t>(added);
  }
}

CellList::iterator CellList::erase(const_iterator position) {
  iterator next = cells_.erase(position);
  relink();
  return next;
}

void CellList::clear() noexcept {
  cells_.clear();
  relink();
}

namespace {

// Slots 0, 1 and 3 step up or to the right; their opposites 5, 4 and 2 reach
// the same pairs of cells from the other end.
constexpr std::size_t kForwardSlots[] = {0, 1, 3};
static_assert(kNeighbourOffsets[0][0] == -kNeighbourOffsets[5][0] &&
              kNeighbourOffsets[0][1] == -kNeighbourOffsets[5][1]);
static_assert(kNeighbourOffsets[1][0] == -kNeighbourOffsets[4][0] &&
              kNeighbourOffsets[1][1] == -kNeighbourOffsets[4][1]);
static_assert(kNeighbourOffsets[3][0] == -kNeighbourOffsets[2][0] &&
              kNeighbourOffsets[3][1] == -kNeighbourOffsets[2][1]);

}  // namespace

int CellList::indexOffGrid(int i, int j) const noexcept {
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    if (cells_[c].i == i && cells_[c].j == j) return static_cast<int>(c);
  }
  return -1;
}

void CellList::relink() noexcept {
  grid_.fill(-1);
  offGrid_ = false;
  irregular_ = false;
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    const Cell& cell = cells_[c];
    if (!onGrid(cell.i, cell.j)) {
      offGrid_ = true;
      irregular_ = true;
    } else if (grid_[cell.i * kGrid + cell.j] >= 0) {
      irregular_ = true;
    } else {
      grid_[cell.i * kGrid + cell.j] = static_cast<std::int8_t>(c);
    }
  }
  pairs_.clear();
  // The grid and `offGrid_` must be complete here: indexOf() reads both, and a neighbour may stand
  // later in the list.
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    for (std::size_t slot = 0; slot < kNeighbourOffsets.size(); ++slot) {
      neighbours_[c][slot] = static_cast<std::int8_t>(
          indexOf(cells_[c].i + kNeighbourOffsets[slot][0], cells_[c].j + kNeighbourOffsets[slot][1]));
    }
    for (std::size_t slot : kForwardSlots) {
      if (neighbours_[c][slot] >= 0) pairs_.push_back({static_cast<std::int8_t>(c), neighbours_[c][slot]});
    }
  }
}

}  // namespace board
