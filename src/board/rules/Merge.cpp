#include "board/rules/Merge.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

namespace board {

namespace {

// A set of tiles of one list, bit t for tiles[t]: flood fills mark and
// count their groups with it instead of building index lists.
using TileMask = std::uint32_t;
static_assert(kMaxTiles <= 32, "a tile mask holds one bit per tile of a list");

constexpr TileMask bit(int t) {
  return TileMask{1} << t;
}

struct Group {
  TileMask members = 0;
  int size = 0;
};

// The group of tiles[start]: the tiles of its number connected to it through
// `links`. Empty when it has no equal neighbour.
Group floodGroupOf(std::span<const Tile> tiles, const Links& links, int start) {
  const int number = tiles[start].number;
  Group group{bit(start), 1};
  // Each tile is pushed once at most.
  int stack[kMaxTiles];
  int top = 0;
  stack[top++] = start;
  while (top > 0) {
    const int at = stack[--top];
    for (int next : links[at]) {
      if (next < 0 || (group.members & bit(next)) != 0 || tiles[next].number != number) continue;
      group.members |= bit(next);
      ++group.size;
      stack[top++] = next;
    }
  }
  // A lone tile is not part of any group.
  return group.size < 2 ? Group{} : group;
}

}  // namespace

int mergeScore(int combo, int n, int g) {
  return combo * (9 * n + 12 * (g - 3));
}

int colourIndex(int number) {
  const int r = (number - 1) % 12;
  return r < 0 ? r + 12 : r;
}

TileIndices floodGroup(std::span<const Tile> tiles, const Links& links, int start) {
  TileIndices group;
  if (start < 0 || start >= static_cast<int>(tiles.size())) return group;
  for (TileMask left = floodGroupOf(tiles, links, start).members; left != 0; left &= left - 1) {
    group.push_back(std::countr_zero(left));
  }
  return group;
}

int chooseToolNumber(std::span<const int> succeeding) {
  if (succeeding.empty()) return 0;
  auto has = [succeeding](int n) { return std::find(succeeding.begin(), succeeding.end(), n) != succeeding.end(); };
  // The highest run of two or more consecutive numbers ends at the largest
  // number whose predecessor is there too; its lowest number wins.
  bool inRun = false;
  int top = 0;
  for (int n : succeeding) {
    if (n > INT_MIN && has(n - 1) && (!inRun || n > top)) {
      inRun = true;
      top = n;
    }
  }
  if (!inRun) return *std::max_element(succeeding.begin(), succeeding.end());
  int low = top - 1;
  while (low > INT_MIN && has(low - 1)) --low;
  return low;
}

ToolResolution resolveTool(std::span<Tile> tiles, const Links& links, int index, bool dryRun) {
  ToolResolution result;
  Tile& tool = tiles[index];
  if (!tool.isTool) return result;
  result.wasTool = true;

  // Neighbours never include the tool itself, so trying their numbers on the
  // tool leaves each one as it was read.
  for (int slot : links[index]) {
    if (slot < 0) continue;
    const int candidate = tiles[slot].number;
    tool.number = candidate;
    if (floodGroupOf(tiles, links, index).size >= 3) {
      result.found = true;
      result.succeeding.push_back(candidate);
    }
  }
  std::sort(result.succeeding.begin(), result.succeeding.end());
  result.succeeding.erase(std::unique(result.succeeding.begin(), result.succeeding.end()), result.succeeding.end());
  if (result.found) {
    tool.number = chooseToolNumber(result.succeeding);
  } else if (!dryRun) {
    result.fizzled = true;
  }
  return result;
}

int MergeStep::achievementCount() const {
  const int raised = combo + 1;
  int count = 1;
  for (int above : {2, 3, 4, 5}) {
    if (raised > above) ++count;
  }
  return count;
}

namespace {

// The six steps between the centres of neighbouring tiles (integer parts of
// p - q) and the angle of a flight along each.
struct CentreStep {
  int dx, dy, angle;
};
constexpr CentreStep kCentreSteps[] = {
    {kCentreStepX, kCentreStepY, -60}, {-kCentreStepX, kCentreStepY, 240}, {-2 * kCentreStepX, 0, 180},
    {2 * kCentreStepX, 0, 0},          {kCentreStepX, -kCentreStepY, 60},  {-kCentreStepX, -kCentreStepY, 120},
};

const CentreStep* centreStep(float px, float py, float qx, float qy) {
  const int dx = static_cast<int>(px - qx);
  const int dy = static_cast<int>(py - qy);
  for (const CentreStep& step : kCentreSteps)
    if (step.dx == dx && step.dy == dy) return &step;
  return nullptr;
}

}  // namespace

int flightAngle(float px, float py, float qx, float qy) {
  const CentreStep* step = centreStep(px, py, qx, qy);
  return step ? step->angle : 0;
}

namespace {

bool isAdjacentStep(float px, float py, float cx, float cy) {
  return centreStep(px, py, cx, cy) != nullptr;
}

// Centre of the tile standing on (i, j): the position of the first cell with
// those coordinates plus half a tile.
void centreOf(const Board& board, int i, int j, float& x, float& y) {
  const int c = board.cellIndex(i, j);
  const float px = c >= 0 ? board.cells[c].x : 0.0f;
  const float py = c >= 0 ? board.cells[c].y : 0.0f;
  x = px + kTileWidth / 2.0f;
  y = py + kTileHeight / 2.0f;
}

void freeCell(Board& board, int i, int j) {
  const int c = board.cellIndex(i, j);
  if (c >= 0) {
    board.cells[c].highlighted = false;
    board.cells[c].occupied = false;
  }
}

// What a scan knows of the board between its steps. Made at the start of a
// scan and again when a tool tile fizzles; in between the board does not
// change, since a merge ends the scan.
//
// On a sound board (every tile on a cell of its own) the neighbour links are
// symmetric, so a tile's flood fill reaches three tiles or more exactly when
// it has two equal neighbours, or one that has two. One pass over the cells'
// pairs of neighbours counts equal neighbours, and a step whose tile cannot
// merge does no flood fill at all: that is nearly every step. Links for the
// flood fills that remain are made when first needed. On any other board
// (only a damaged caller makes one) the tiles are linked by coordinates and
// every step flood-fills along those links.
class ScanState {
 public:
  explicit ScanState(const Board& board) : board_(board) { rebuild(); }

  // The board changed: a tile left or took a number.
  void rebuild() {
    const TileList& tiles = board_.tiles;
    const int count = static_cast<int>(tiles.size());
    const int cells = static_cast<int>(board_.cells.size());
    linked_ = false;
    sound_ = true;
    range_ = NumberRange{};
    tileOn_.fill(-1);
    // An empty cell's key is above every int and its own, so it equals no
    // other key.
    for (int c = 0; c < cells; ++c) key_[c] = kEmptyKey + c;
    for (int t = 0; t < count; ++t) {
      const int c = board_.cellIndex(tiles[t].i, tiles[t].j);
      if (c < 0 || tileOn_[c + 1] >= 0) {
        sound_ = false;
        links_ = linkNeighbours(tiles);
        linked_ = true;
        range_ = numberRange(tiles);
        return;
      }
      tileOn_[c + 1] = static_cast<std::int8_t>(t);
      cellOf_[t] = static_cast<std::int8_t>(c);
      const int number = tiles[t].number;
      key_[c] = number;
      range_.lowest = std::min(range_.lowest, number);
      range_.highest = std::max(range_.highest, number);
    }
    equalCount_.fill(0);
    for (const CellList::Pair& pair : board_.cells.pairs()) {
      const int a = pair[0];
      const int b = pair[1];
      const int equal = key_[a] == key_[b];
      equalCount_[a] += equal;
      equalCount_[b] += equal;
      equalOne_[a] = equal ? b : equalOne_[a];
      equalOne_[b] = equal ? a : equalOne_[b];
    }
  }

  // The lowest and highest number on the board.
  [[nodiscard]] const NumberRange& range() const { return range_; }

  // False when a flood fill from tiles[t] surely finds fewer than three tiles.
  [[nodiscard]] bool mayMerge(int t) const {
    if (!sound_) return true;
    const int c = cellOf_[t];
    const int equal = equalCount_[c];
    return equal >= 2 || (equal == 1 && equalCount_[equalOne_[c]] >= 2);
  }

  // Links of the tiles, slot by slot.
  const Links& links() {
    if (!linked_) {
      const int count = static_cast<int>(board_.tiles.size());
      links_.resize(board_.tiles.size());
      for (int t = 0; t < count; ++t) {
        const CellList::Neighbours& around = board_.cells.neighbours(static_cast<std::size_t>(cellOf_[t]));
        for (std::size_t slot = 0; slot < around.size(); ++slot) links_[t][slot] = tileOn_[around[slot] + 1];
      }
      linked_ = true;
    }
    return links_;
  }

 private:
  static constexpr std::int64_t kEmptyKey = std::int64_t{INT_MAX} + 1;

  const Board& board_;
  bool sound_ = true;
  NumberRange range_;
  // tileOn_[c + 1] is the tile on cells[c]; tileOn_[0] stands for a slot off
  // the board, so a neighbour is read without a test.
  std::array<std::int8_t, kMaxCells + 1> tileOn_{};
  std::array<std::int8_t, kMaxTiles> cellOf_{};
  // By cell: the number of its tile (or its empty key), and how many
  // neighbours hold the same number, and one of them.
  std::array<std::int64_t, kMaxCells> key_{};
  std::array<int, kMaxCells> equalCount_{};
  std::array<int, kMaxCells> equalOne_{};
  Links links_;
  bool linked_ = false;
};

// The merge decision for `group`, found from tiles[k]; starts a step in
// `merge` when the group holds three or more tiles. `range` holds the lowest
// and highest board numbers and follows the board.
void decide(Board& board, int k, const Group& group, Bounds& bounds, int& combo, NumberRange& range,
            std::optional<MergeStep>& merge) {
  const int g = group.size;
  if (g < 3) {
    combo = 1;
  } else {
    MergeStep& step = merge.emplace();
    const Tile target = board.tiles[k];
    step.i = target.i;
    step.j = target.j;
    step.number = target.number;
    step.newNumber = target.number + 1;
    step.groupSize = g;
    step.combo = combo;
    step.mergeScore = mergeScore(combo, step.number, g);
    centreOf(board, target.i, target.j, step.centreX, step.centreY);

    // The members leave, the others close up in order.
    TileList& tiles = board.tiles;
    std::size_t kept = 0;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      Tile tile = tiles[t];
      if (static_cast<int>(t) == k) {
        tile.number = step.newNumber;
        tile.isTool = false;
        step.targetIndex = static_cast<int>(kept);
        tiles[kept++] = tile;
      } else if ((group.members & bit(static_cast<int>(t))) != 0) {
        tile.isTool = false;
        freeCell(board, tile.i, tile.j);
        MergedMember& gone = step.members.emplace_back();
        gone.index = static_cast<int>(t);
        gone.tile = tile;
        centreOf(board, tile.i, tile.j, gone.centreX, gone.centreY);
        gone.adjacent = isAdjacentStep(gone.centreX, gone.centreY, step.centreX, step.centreY);
      } else {
        tiles[kept++] = tile;
      }
    }
    tiles.resize(kept);

    bool anyDistant = false;
    for (MergedMember& gone : step.members) {
      if (gone.adjacent) continue;
      anyDistant = true;
      float best = 0.0f;
      for (std::size_t a = 0; a < step.members.size(); ++a) {
        const MergedMember& near = step.members[a];
        if (!near.adjacent) continue;
        const float d = std::abs(gone.centreX - near.centreX) + std::abs(gone.centreY - near.centreY);
        if (gone.nearestAdjacent < 0 || d <= best) {
          best = d;
          gone.nearestAdjacent = static_cast<int>(a);
        }
      }
    }
    step.moveStages = anyDistant ? 2 : 1;
    step.chainDelay = static_cast<float>(step.moveStages) * stageTime + burstTime + 1.0f / 30.0f;
    combo += 1;
    range = numberRange(tiles);
  }
  updateBoundsAfterMergeCheck(bounds, range);
}

}  // namespace

ScanResult scanBoard(Board& board, Bounds& bounds, int& combo) {
  ScanResult result;
  if (board.tiles.empty()) return result;
  ScanState state(board);
  // Every decision updates the bounds from the board's lowest and highest
  // numbers, which change only when a tile leaves or takes a number.
  NumberRange range = state.range();
  int k = static_cast<int>(board.tiles.size()) - 1;
  for (;;) {
    if (!board.tiles[k].isTool) {
      if (state.mayMerge(k)) {
        decide(board, k, floodGroupOf(board.tiles, state.links(), k), bounds, combo, range, result.merge);
      } else {
        combo = 1;
        updateBoundsAfterMergeCheck(bounds, range);
      }
    } else {
      const ToolResolution tool = resolveTool(board.tiles, state.links(), k, false);
      if (tool.fizzled) {
        const Tile gone = board.tiles[k];
        freeCell(board, gone.i, gone.j);
        board.tiles.erase(board.tiles.begin() + k);
        result.fizzled.push_back({k, gone});
        result.boardAfterFizzle = board.tiles;
      } else {
        // The tool took the number that merges.
        range = numberRange(board.tiles);
        decide(board, k, floodGroupOf(board.tiles, state.links(), k), bounds, combo, range, result.merge);
      }
      if (!result.merge) {
        state.rebuild();
        range = state.range();
      }
    }
    // A started step ends the scan, wherever it was found; the screen
    // re-scans after the step's animation.
    if (result.merge) return result;
    if (k == 0 || board.tiles.empty()) return result;
    --k;
  }
}

ToolPreview previewToolMerges(std::span<const Tile> boardTiles, const Cell& target, TileValue dragged) {
  ToolPreview preview;
  TileList list;
  list.assign(boardTiles.begin(), boardTiles.end());
  list.push_back({target.i, target.j, dragged.number, dragged.isTool});
  const int probe = static_cast<int>(list.size()) - 1;
  const Links links = linkNeighbours(list);
  (void)resolveTool(list, links, probe, true);

  TileMask marked = 0;
  for (int round = 0; round < 6; ++round) {
    const Group group = floodGroupOf(list, links, probe);
    if (group.size <= 2) {
      preview.previewShown = false;
      break;
    }
    preview.previewShown = true;
    for (TileMask left = group.members; left != 0; left &= left - 1) {
      const int index = std::countr_zero(left);
      if (list[index].i == target.i && list[index].j == target.j) continue;
      marked |= bit(index);
    }
    list[probe].number += 1;
  }
  for (int t = 0; t < static_cast<int>(boardTiles.size()); ++t) {
    if ((marked & bit(t)) != 0) preview.marked.push_back(t);
  }
  return preview;
}

}  // namespace board
