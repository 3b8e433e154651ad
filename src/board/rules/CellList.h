#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "board/rules/Capacity.h"
#include "board/rules/FixedVector.h"

namespace board {

// One board cell: the rule-side record of a `Floor`. (x, y) is the lower-left
// corner in design units; the centre lies at (x + 97, y + 113).
struct Cell {
  int i = 0;
  int j = 0;
  float x = 0.0f;
  float y = 0.0f;
  bool highlighted = false;
  bool occupied = false;
};

// The cells of one board in their fixed list order (`floors`), at most
// kMaxCells of them, with the board's neighbour table: for every cell, the
// index of the cell in each of its six neighbour slots (slot order of
// kNeighbourOffsets), or -1 where the board has no such cell. The table and
// the (i, j) -> cell lookup follow every change of the list, so the rules
// never search cells by coordinates. Both name the first cell of the list
// with given coordinates.
//
// Used like a std::vector<Cell> (and converts from and to one). A cell's
// flags may be changed in place; its (i, j) must not be while it is in the
// list, since the table would not follow: build a new list instead. Lookups
// are constant time for coordinates 0..7, which every board of the game
// uses; cells elsewhere still work, by a walk over the list. A value type,
// not thread-safe.
class CellList {
  static_assert(kMaxCells < 128, "cell indices are kept in 8 bits");

 public:
  using Neighbours = std::array<std::int8_t, 6>;
  // Two neighbouring cells, by index.
  using Pair = std::array<std::int8_t, 2>;
  // A cell starts at most three pairs: those of its slots up and to the right.
  static constexpr std::size_t kMaxPairs = 3 * kMaxCells;
  using value_type = Cell;
  using size_type = std::size_t;
  using iterator = Cell*;
  using const_iterator = const Cell*;

  CellList() noexcept;
  CellList(std::initializer_list<Cell> cells);
  CellList(const std::vector<Cell>& cells);
  CellList& operator=(std::initializer_list<Cell> cells);
  CellList& operator=(const std::vector<Cell>& cells);

  operator std::vector<Cell>() const { return cells_; }

  [[nodiscard]] static constexpr size_type capacity() noexcept { return kMaxCells; }
  [[nodiscard]] size_type size() const noexcept { return cells_.size(); }
  [[nodiscard]] bool empty() const noexcept { return cells_.empty(); }
  [[nodiscard]] Cell* data() noexcept { return cells_.data(); }
  [[nodiscard]] const Cell* data() const noexcept { return cells_.data(); }
  [[nodiscard]] iterator begin() noexcept { return cells_.begin(); }
  [[nodiscard]] iterator end() noexcept { return cells_.end(); }
  [[nodiscard]] const_iterator begin() const noexcept { return cells_.begin(); }
  [[nodiscard]] const_iterator end() const noexcept { return cells_.end(); }
  [[nodiscard]] Cell& operator[](size_type index) noexcept { return cells_[index]; }
  [[nodiscard]] const Cell& operator[](size_type index) const noexcept { return cells_[index]; }
  [[nodiscard]] Cell& front() noexcept { return cells_.front(); }
  [[nodiscard]] const Cell& front() const noexcept { return cells_.front(); }
  [[nodiscard]] Cell& back() noexcept { return cells_.back(); }
  [[nodiscard]] const Cell& back() const noexcept { return cells_.back(); }

  void push_back(const Cell& cell);
  iterator erase(const_iterator position);
  void clear() noexcept;
  void reserve(size_type count) const { cells_.reserve(count); }

  // Index of the first cell on (i, j), or -1.
  [[nodiscard]] int indexOf(int i, int j) const noexcept {
    if (onGrid(i, j)) return grid_[static_cast<std::size_t>(i * kGrid + j)];
    return offGrid_ ? indexOffGrid(i, j) : -1;
  }
  // The six neighbour cells of cells[cell], -1 for a slot off the board.
  [[nodiscard]] const Neighbours& neighbours(size_type cell) const noexcept { return neighbours_[cell]; }
  // Every pair of neighbouring cells once, in no particular order.
  [[nodiscard]] const FixedVector<Pair, kMaxPairs>& pairs() const noexcept { return pairs_; }

 private:
  static constexpr int kGrid = 8;
  [[nodiscard]] static bool onGrid(int i, int j) noexcept { return i >= 0 && i < kGrid && j >= 0 && j < kGrid; }
  [[nodiscard]] int indexOffGrid(int i, int j) const noexcept;
  void relink() noexcept;

  FixedVector<Cell, kMaxCells> cells_;
  std::array<Neighbours, kMaxCells> neighbours_{};
  FixedVector<Pair, kMaxPairs> pairs_;
  // (i, j) on the grid -> first cell there, or -1.
  std::array<std::int8_t, kGrid * kGrid> grid_{};
  // Some cell lies off the grid: coordinates off it are looked up by a walk.
  bool offGrid_ = false;
  // Some cell lies off the grid or repeats the coordinates of an earlier one;
  // additions then relink the whole list instead of the new cell alone.
  bool irregular_ = false;
};

}  // namespace board
