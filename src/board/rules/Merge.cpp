#include "board/rules/Merge.h"

#include <algorithm>
#include <cmath>

namespace board {

int mergeScore(int combo, int n, int g) {
  return combo * (9 * n + 12 * (g - 3));
}

int colourIndex(int number) {
  const int r = (number - 1) % 12;
  return r < 0 ? r + 12 : r;
}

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
      inGroup[next] = 1;
      stack.push_back(next);
    }
  }
  // A lone tile is not part of any group.
  if (group.size() < 2) return {};
  std::sort(group.begin(), group.end());
  return group;
}

int chooseToolNumber(const std::vector<int>& succeeding) {
  std::vector<int> s = succeeding;
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  // Walk down from the top: the first run of two or more consecutive
  // numbers met is the highest one; its lowest number wins.
  for (int top = static_cast<int>(s.size()) - 1; top > 0; --top) {
    if (s[top - 1] != s[top] - 1) continue;
    int low = top - 1;
    while (low > 0 && s[low - 1] == s[low] - 1) --low;
    return s[low];
  }
  return s.back();
}

ToolResolution resolveTool(std::vector<Tile>& tiles, const Links& links, int index, bool dryRun) {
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
    if (floodGroup(tiles, links, index).size() >= 3) {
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
    {kCentreStepX, kCentreStepY, -60},  {-kCentreStepX, kCentreStepY, 240}, {-2 * kCentreStepX, 0, 180},
    {2 * kCentreStepX, 0, 0},           {kCentreStepX, -kCentreStepY, 60},  {-kCentreStepX, -kCentreStepY, 120},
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

// The merge decision for the group found from tiles[k]; starts a step when
// the group holds three or more tiles.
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
    step.mergeScore = mergeScore(combo, step.number, g);
    centreOf(board, target.i, target.j, step.centreX, step.centreY);

    std::vector<char> member(board.tiles.size(), 0);
    for (int index : group) member[index] = 1;
    std::vector<Tile> kept;
    kept.reserve(board.tiles.size());
    for (size_t t = 0; t < board.tiles.size(); ++t) {
      Tile tile = board.tiles[t];
      if (static_cast<int>(t) == k) {
        tile.number = step.newNumber;
        tile.isTool = false;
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
    step.chainDelay = static_cast<float>(step.moveStages) * stageTime + burstTime + 1.0f / 30.0f;
    combo += 1;
    result = std::move(step);
  }
  updateBoundsAfterMergeCheck(bounds, board.tiles);
  return result;
}

}  // namespace

ScanResult scanBoard(Board& board, Bounds& bounds, int& combo) {
  ScanResult result;
  if (board.tiles.empty()) return result;
  int k = static_cast<int>(board.tiles.size()) - 1;
  for (;;) {
    const Links links = linkNeighbours(board.tiles);
    const ToolResolution tool = resolveTool(board.tiles, links, k, false);
    if (tool.fizzled) {
      const Tile gone = board.tiles[k];
      freeCell(board, gone.i, gone.j);
      board.tiles.erase(board.tiles.begin() + k);
      result.fizzled.push_back({k, gone});
      result.boardAfterFizzle = board.tiles;
    } else {
      const std::vector<int> group = floodGroup(board.tiles, links, k);
      result.merge = decide(board, k, group, bounds, combo);
      // A started step ends the scan, wherever it was found; the
      // screen re-scans after the step's animation.
      if (result.merge) return result;
    }
    if (k == 0 || board.tiles.empty()) return result;
    --k;
  }
}

ToolPreview previewToolMerges(const std::vector<Tile>& boardTiles, const Cell& target, TileValue dragged) {
  ToolPreview preview;
  std::vector<Tile> list = boardTiles;
  list.push_back({target.i, target.j, dragged.number, dragged.isTool});
  const int probe = static_cast<int>(list.size()) - 1;
  const Links links = linkNeighbours(list);
  (void)resolveTool(list, links, probe, true);

  std::vector<char> marked(boardTiles.size(), 0);
  for (int round = 0; round < 6; ++round) {
    const std::vector<int> group = floodGroup(list, links, probe);
    if (group.size() <= 2) {
      preview.previewShown = false;
      break;
    }
    preview.previewShown = true;
    for (int index : group) {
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

}  // namespace board
