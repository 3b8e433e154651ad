/*
 * Plays the board rules on a Board of cells and tiles, where newer tiles stand later in the list
 * and the cells' occupied flags must be kept in step with it. scanBoard drives a move: from the
 * last tile back it links the tiles, resolves a tool, floods the group and lets decide merge it,
 * and it stops at the first merge so that the caller scans again for the next chain step. Bounds
 * and combo belong to the caller and carry over between scans. Dealing and drawing use the global
 * rand() sequence, so the order and number of their calls are part of the result.
 */
#include "board/ReferenceRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/rules/Cells.h"
#include "board/rules/OpeningBoard.h"

namespace board::reference {

// Returns the first cell with these coordinates, or -1 when a tile stands where no cell is;
// callers test for that before indexing.
int Board::cellIndex(int i, int j) const {
  for (size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].i == i && cells[c].j == j) return static_cast<int>(c);
  }
  return -1;
}

// Needed after tiles were removed or replaced, because markOccupied only sets flags. Highlights go
// dark here as well.
void Board::remarkOccupancy() {
  for (Cell& cell : cells) {
    cell.highlighted = false;
    cell.occupied = false;
  }
  markOccupied();
}

// Adds flags without clearing old ones, so a cell whose tile has gone stays occupied unless
// freeCell or remarkOccupancy cleared it.
void Board::markOccupied() {
  for (Cell& cell : cells) {
    for (const Tile& tile : tiles) {
      if (tile.i == cell.i && tile.j == cell.j) {
        cell.occupied = true;
        break;
      }
    }
  }
}

Links linkNeighbours(const std::vector<Tile>& tiles) {
  Links links(tiles.size());
  for (auto& slots : links) slots.fill(-1);
  for (size_t t = 0; t < tiles.size(); ++t) {
    for (size_t o = 0; o < tiles.size(); ++o) {
      if (o == t) continue;
      for (int slot = 0; slot < 6; ++slot) {
        if (tiles[o].i == tiles[t].i + kNeighbourOffsets[slot][0] &&
            tiles[o].j == tiles[t].j + kNeighbourOffsets[slot][1]) {
          // When two tiles share a coordinate the later one overwrites the earlier, so the highest
          // index wins the slot.
          links[t][slot] = static_cast<int>(o);
        }
      }
    }
  }
  return links;
}

// Depth-first walk over links between tiles of equal number. The result includes start and is in
// ascending index order; a lone tile or a start out of range gives an empty list. A pair is
// returned too, so callers that want a merge test for three.
std::vector<int> floodGroup(const std::vector<Tile>& tiles, const Links& links, int start) {
  std::vector<int> group;
  if (start < 0 || start >= static_cast<int>(tiles.size())) return group;
  const int number = tiles[start].number;
  std::vector<char> inGroup(tiles.size(), 0);
  std::vector<int> stack{start};
  inGroup[start] = 1;
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    group.push_back(at);
    for (int next : links[at]) {
      if (next < 0 || inGroup[next] || tiles[next].number != number) continue;
      // Marked when pushed, not when popped, so a tile reached from two sides enters the group
      // once.
      inGroup[next] = 1;
      stack.push_back(next);
    }
  }
  if (group.size() < 2) return {};
  std::sort(group.begin(), group.end());
  return group;
}

// Finds the highest run of consecutive numbers and returns its low end, so that the merged tile,
// one higher, meets the next number of the run. {3, 4, 5, 9} gives 3; without a run, {2, 5, 9}
// gives 9. The list must not be empty, since back() is read.
int chooseToolNumber(std::vector<int> s) {
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  for (int top = static_cast<int>(s.size()) - 1; top > 0; --top) {
    if (s[top - 1] != s[top] - 1) continue;
    int low = top - 1;
    while (low > 0 && s[low - 1] == s[low] - 1) --low;
    return s[low];
  }
  return s.back();
}

// Tries each neighbour's number on the tool itself and floods from it; a number succeeds when the
// group, tool included, reaches three. On success the chosen number stays in the tile, with isTool
// still set until decide clears it. On failure the last number tried stays there, and only a real
// run reports a fizzle; removing the tile is left to scanBoard.
ToolResolution resolveTool(std::vector<Tile>& tiles, const Links& links, int index, bool dryRun) {
  ToolResolution result;
  Tile& tool = tiles[index];
  if (!tool.isTool) return result;
  result.wasTool = true;
  for (int slot : links[index]) {
    if (slot < 0) continue;
    const int candidate = tiles[slot].number;
    tool.number = candidate;
    if (reference::floodGroup(tiles, links, index).size() >= 3) {
      result.found = true;
      result.succeeding.push_back(candidate);
    }
  }
  std::sort(result.succeeding.begin(), result.succeeding.end());
  result.succeeding.erase(std::unique(result.succeeding.begin(), result.succeeding.end()), result.succeeding.end());
  if (result.found) {
    tool.number = reference::chooseToolNumber(result.succeeding);
  } else if (!dryRun) {
    result.fizzled = true;
  }
  return result;
}

namespace {

bool isAdjacentStep(float px, float py, float cx, float cy) {
  // The cast drops the fraction, so a difference of 176.6 still matches a step of 176 while 175.9
  // does not.
  const int dx = static_cast<int>(px - cx);
  const int dy = static_cast<int>(py - cy);
  constexpr int s = 102;
  constexpr int h = 176;
  const int steps[6][2] = {{s, h}, {-s, h}, {2 * s, 0}, {-2 * s, 0}, {s, -h}, {-s, -h}};
  for (const auto& step : steps) {
    if (step[0] == dx && step[1] == dy) return true;
  }
  return false;
}

// Adds half of a 194 by 226 tile to the cell's corner. A tile without a cell counts from (0, 0),
// which puts its centre at (97, 113).
void centreOf(const Board& board, int i, int j, float& x, float& y) {
  const int c = board.cellIndex(i, j);
  const float px = c >= 0 ? board.cells[c].x : 0.0f;
  const float py = c >= 0 ? board.cells[c].y : 0.0f;
  x = px + 194.0f / 2.0f;
  y = py + 226.0f / 2.0f;
}

void freeCell(Board& board, int i, int j) {
  const int c = board.cellIndex(i, j);
  if (c >= 0) {
    board.cells[c].highlighted = false;
    board.cells[c].occupied = false;
  }
}

// Merges the group into tile k, or resets the combo when there are fewer than three. As a scan
// begins at the last tile, a combo grows only if that tile merges again or the tiles after the
// merging one fizzle; any other tile tried first sets it back to 1.
std::optional<MergeStep> decide(Board& board, int k, const std::vector<int>& group, Bounds& bounds, int& combo) {
  std::optional<MergeStep> result;
  const int g = static_cast<int>(group.size());
  if (g < 3) {
    combo = 1;
  } else {
    MergeStep step;
    const Tile target = board.tiles[k];
    step.i = target.i;
    step.j = target.j;
    step.number = target.number;
    step.newNumber = target.number + 1;
    step.groupSize = g;
    step.combo = combo;
    // The combo counts before it is raised below: combo 2 with four tiles of number 3 scores 2 *
    // (27 + 12) = 78.
    step.mergeScore = combo * (9 * step.number + 12 * (g - 3));
    centreOf(board, target.i, target.j, step.centreX, step.centreY);

    std::vector<char> member(board.tiles.size(), 0);
    for (int index : group) member[index] = 1;
    std::vector<Tile> kept;
    for (size_t t = 0; t < board.tiles.size(); ++t) {
      Tile tile = board.tiles[t];
      if (static_cast<int>(t) == k) {
        tile.number = step.newNumber;
        tile.isTool = false;
        // The index in the rebuilt list, not the old one. With six tiles, k = 5 and group {1, 3,
        // 5}, tiles 0, 2 and 4 are kept first, so the target lands at 3.
        step.targetIndex = static_cast<int>(kept.size());
        kept.push_back(tile);
      } else if (member[t]) {
        tile.isTool = false;
        freeCell(board, tile.i, tile.j);
        MergedMember gone;
        gone.index = static_cast<int>(t);
        gone.tile = tile;
        centreOf(board, tile.i, tile.j, gone.centreX, gone.centreY);
        gone.adjacent = isAdjacentStep(gone.centreX, gone.centreY, step.centreX, step.centreY);
        step.members.push_back(gone);
      } else {
        kept.push_back(tile);
      }
    }
    board.tiles = std::move(kept);

    bool anyDistant = false;
    // Runs after all members are collected, because nearestAdjacent indexes step.members and the
    // nearest one may come later in the list. Distance is |dx| + |dy|, and <= gives a tie to the
    // later member.
    for (MergedMember& gone : step.members) {
      if (gone.adjacent) continue;
      anyDistant = true;
      float best = 0.0f;
      for (size_t a = 0; a < step.members.size(); ++a) {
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
    // One stage gives about 0.717 and two give about 0.917. The tests compare this float exactly,
    // so even regrouping the sum could matter.
    step.chainDelay = static_cast<float>(step.moveStages) * 0.2f + 29.0f / 60.0f + 1.0f / 30.0f;
    combo += 1;
    result = std::move(step);
  }
  // Runs without a merge too, so a high tile just placed raises maxNumber.
  reference::updateBoundsAfterMergeCheck(bounds, board.tiles);
  return result;
}

}  // namespace

ScanResult scanBoard(Board& board, Bounds& bounds, int& combo) {
  ScanResult result;
  if (board.tiles.empty()) return result;
  int k = static_cast<int>(board.tiles.size()) - 1;
  for (;;) {
    // Linked anew for each k because a fizzle shifts the indices. The reference:: prefix keeps
    // argument-dependent lookup on Tile from bringing in the function of the same name in board.
    const Links links = reference::linkNeighbours(board.tiles);
    const ToolResolution tool = reference::resolveTool(board.tiles, links, k, false);
    if (tool.fizzled) {
      const Tile gone = board.tiles[k];
      freeCell(board, gone.i, gone.j);
      board.tiles.erase(board.tiles.begin() + k);
      // Since k only falls, earlier removals lie above it and the index also fits the list as the
      // scan found it. boardAfterFizzle is overwritten each time and ends up showing the last
      // fizzle.
      result.fizzled.push_back({k, gone});
      result.boardAfterFizzle = board.tiles;
    } else {
      result.merge = decide(board, k, reference::floodGroup(board.tiles, links, k), bounds, combo);
      if (result.merge) return result;
    }
    if (k == 0 || board.tiles.empty()) return result;
    --k;
  }
}

// Works on a copy with the dragged tile appended, and imitates a chain by raising that tile's
// number without removing anything. A 3 dropped beside two 3s and two 4s marks the 3s in the first
// round and the 4s in the second.
ToolPreview previewToolMerges(const std::vector<Tile>& boardTiles, const Cell& target, TileValue dragged) {
  ToolPreview preview;
  std::vector<Tile> list = boardTiles;
  list.push_back({target.i, target.j, dragged.number, dragged.isTool});
  const int probe = static_cast<int>(list.size()) - 1;
  const Links links = reference::linkNeighbours(list);
  (void)reference::resolveTool(list, links, probe, true);
  std::vector<char> marked(boardTiles.size(), 0);
  for (int round = 0; round < 6; ++round) {
    const std::vector<int> group = reference::floodGroup(list, links, probe);
    if (group.size() <= 2) {
      preview.previewShown = false;
      break;
    }
    preview.previewShown = true;
    for (int index : group) {
      // Skips the dragged tile, whose index is one past the end of marked.
      if (list[index].i == target.i && list[index].j == target.j) continue;
      marked[index] = 1;
    }
    list[probe].number += 1;
  }
  for (size_t t = 0; t < marked.size(); ++t) {
    if (marked[t]) preview.marked.push_back(static_cast<int>(t));
  }
  return preview;
}

namespace {

// Returns below itself when no tile is lower, so callers can test with a strict <.
int smallestBelow(const std::vector<Tile>& tiles, int below) {
  int lowest = below;
  for (const Tile& tile : tiles) lowest = std::min(lowest, tile.number);
  return lowest;
}

}  // namespace

// Makes two rand() calls whatever the bounds. The first picks the number: 1 to 2 under a maximum
// of 5, 1 to 5 at 7, and 3 to 10 for bounds 3 and 12. The second may turn the tile into a tool,
// with number 0.
TileValue drawTileValue(const Bounds& bounds) {
  const int M = bounds.maxNumber;
  const int m = bounds.minNumber;
  int number;
  if (M < 5) {
    number = std::rand() % 2 + 1;
  } else if (M <= 10) {
    number = std::rand() % (M - 2) + 1;
  } else {
    // max(1, ...) keeps the divisor positive when the bounds are equal or one apart.
    number = m + std::rand() % std::max(1, M - m - 1);
  }
  const float u = static_cast<float>(static_cast<double>(std::rand()) * 0x1p-31);
  if ((M > 6 && u < 0.04f) || (M <= 6 && u < 0.05f)) number = 0;
  return {number, number == 0};
}

void updateBoundsBeforeSpawn(Bounds& bounds, const std::vector<Tile>& tiles) {
  const int lowest = smallestBelow(tiles, bounds.minNumber);
  if (lowest < bounds.minNumber) {
    bounds.minNumber = lowest;
  } else if (bounds.maxNumber > 10) {
    bounds.minNumber = bounds.maxNumber - 9;
  }
}

void updateBoundsAfterMergeCheck(Bounds& bounds, const std::vector<Tile>& tiles) {
  for (const Tile& tile : tiles) bounds.maxNumber = std::max(bounds.maxNumber, tile.number);
  const int M = bounds.maxNumber;
  const int lowest = smallestBelow(tiles, bounds.minNumber);
  if (lowest < bounds.minNumber) {
    bounds.minNumber = lowest;
  } else if (M >= 11) {
    // The wider gap at each band edge keeps the minimum from rising there: 13 and 14 both give 4,
    // 17 and 18 both give 7.
    bounds.minNumber = M <= 13 ? M - 9 : M <= 17 ? M - 10 : M - 11;
  }
}

// Draws even when the last tile is to be repeated and then discards the draw, so a repeat uses up
// as many rand() calls as a fresh tile.
TileValue spawn(TraySpawner& spawner, Bounds& bounds, const std::vector<Tile>& boardTiles) {
  reference::updateBoundsBeforeSpawn(bounds, boardTiles);
  TileValue value = reference::drawTileValue(bounds);
  if (spawner.repeatNextSpawn) {
    spawner.repeatNextSpawn = false;
    value = {spawner.lastSpawnNumber, spawner.lastSpawnIsTool};
  } else {
    spawner.lastSpawnNumber = value.number;
    spawner.lastSpawnIsTool = value.isTool;
  }
  return value;
}

Snapshot takeSnapshot(const Board& board, TileValue left, TileValue right, int score, const Bounds& bounds) {
  Snapshot snapshot;
  for (const Tile& tile : board.tiles) {
    SnapshotTile entry;
    entry.tile = tile;
    const int c = board.cellIndex(tile.i, tile.j);
    if (c >= 0) {
      entry.x = board.cells[c].x;
      entry.y = board.cells[c].y;
    }
    snapshot.tiles.push_back(entry);
  }
  snapshot.tray[0] = left;
  snapshot.tray[1] = right;
  snapshot.score = score;
  snapshot.bounds = bounds;
  return snapshot;
}

// Refuses an empty snapshot or an unfinished tutorial and then changes nothing. A success empties
// the snapshot, so it can be restored once. Tray, score and bounds only reach out; the caller has
// to apply them.
bool restoreSnapshot(Board& board, Snapshot& snapshot, bool tutorialDone, RestoredState& out) {
  if (snapshot.tiles.empty() || !tutorialDone) return false;
  board.tiles.clear();
  for (const SnapshotTile& entry : snapshot.tiles) board.tiles.push_back(entry.tile);
  board.remarkOccupancy();
  out.tray[0] = snapshot.tray[0];
  out.tray[1] = snapshot.tray[1];
  out.score = snapshot.score;
  out.bounds = snapshot.bounds;
  snapshot.tiles.clear();
  return true;
}

// An index out of range changes nothing. The tiles behind the struck one move up, so indices held
// by the caller go stale.
bool hammerBlow(Board& board, int index) {
  if (index < 0 || index >= static_cast<int>(board.tiles.size())) return false;
  board.tiles.erase(board.tiles.begin() + index);
  board.remarkOccupancy();
  return true;
}

void dealOpeningBoard(Board& board, Bounds& bounds) {
  std::vector<int> remaining;
  for (size_t c = 0; c < board.cells.size(); ++c) remaining.push_back(static_cast<int>(c));
  std::vector<int> drawn;
  for (int n = 0; n < 7 && !remaining.empty(); ++n) {
    // All cells are drawn before any number; mixing the two would change the deal for a given
    // seed.
    const int at = pickEntry(static_cast<int>(remaining.size()));
    drawn.push_back(remaining[at]);
    remaining.erase(remaining.begin() + at);
  }
  board.tiles.clear();
  for (int c : drawn) board.tiles.push_back({board.cells[c].i, board.cells[c].j, std::rand() % 6 + 1, false});
  // Replaces a number already drawn, so the first tile uses a rand() call too. The others stay
  // within 1 to 6, which keeps the 7 out of the triples below.
  if (!board.tiles.empty()) board.tiles[0].number = 7;
  const size_t count = board.tiles.size();
  for (size_t x = 0; x < count; ++x) {
    for (size_t y = 0; y < count; ++y) {
      for (size_t z = 0; z < count; ++z) {
        if (x == y || y == z || x == z) continue;
        if (board.tiles[x].number == board.tiles[y].number && board.tiles[y].number == board.tiles[z].number) {
          // The new number counts at once in the comparisons that follow, so the loop order
          // decides how many draws are made.
          board.tiles[z].number = std::rand() % 6 + 1;
        }
      }
    }
  }
  board.markOccupied();
  bounds.minNumber = 1;
  bounds.maxNumber = 7;
}

}  // namespace board::reference
