#pragma once

// The board rules written the plain way, as they first stood: every list is
// a std::vector, every scan step links the tiles afresh by walking all pairs
// of coordinates, every flood fill builds a sorted index list and a merge
// rebuilds the tile list. Slow on purpose and kept only for the tests, which
// play the same boards and games through it and through the library and
// require the same outcome at every step.

#include <array>
#include <optional>
#include <vector>

#include "board/rules/Board.h"
#include "board/rules/Merge.h"
#include "board/rules/Rollback.h"
#include "board/rules/TileDraw.h"

namespace board::reference {

struct Board {
  std::vector<Cell> cells;
  std::vector<Tile> tiles;

  [[nodiscard]] int cellIndex(int i, int j) const;
  void remarkOccupancy();
  void markOccupied();
};

using Links = std::vector<std::array<int, 6>>;
[[nodiscard]] Links linkNeighbours(const std::vector<Tile>& tiles);
[[nodiscard]] std::vector<int> floodGroup(const std::vector<Tile>& tiles, const Links& links, int start);
[[nodiscard]] int chooseToolNumber(std::vector<int> succeeding);

struct ToolResolution {
  bool wasTool = false;
  bool found = false;
  std::vector<int> succeeding;
  bool fizzled = false;
};
ToolResolution resolveTool(std::vector<Tile>& tiles, const Links& links, int index, bool dryRun);

struct MergeStep {
  int targetIndex = 0;
  int i = 0, j = 0;
  int number = 0;
  int newNumber = 0;
  int groupSize = 0;
  int combo = 1;
  int mergeScore = 0;
  float centreX = 0.0f;
  float centreY = 0.0f;
  std::vector<MergedMember> members;
  int moveStages = 1;
  float chainDelay = 0.0f;
};

struct ScanResult {
  std::vector<FizzledTool> fizzled;
  std::vector<Tile> boardAfterFizzle;
  std::optional<MergeStep> merge;
};
ScanResult scanBoard(Board& board, Bounds& bounds, int& combo);

struct ToolPreview {
  std::vector<int> marked;
  bool previewShown = false;
};
[[nodiscard]] ToolPreview previewToolMerges(const std::vector<Tile>& boardTiles, const Cell& target, TileValue dragged);

[[nodiscard]] TileValue drawTileValue(const Bounds& bounds);
void updateBoundsBeforeSpawn(Bounds& bounds, const std::vector<Tile>& tiles);
void updateBoundsAfterMergeCheck(Bounds& bounds, const std::vector<Tile>& tiles);
[[nodiscard]] TileValue spawn(TraySpawner& spawner, Bounds& bounds, const std::vector<Tile>& boardTiles);

struct Snapshot {
  std::vector<SnapshotTile> tiles;
  TileValue tray[2];
  int score = 0;
  Bounds bounds;
};
[[nodiscard]] Snapshot takeSnapshot(const Board& board, TileValue left, TileValue right, int score,
                                    const Bounds& bounds);
bool restoreSnapshot(Board& board, Snapshot& snapshot, bool tutorialDone, RestoredState& out);
bool hammerBlow(Board& board, int index);
void dealOpeningBoard(Board& board, Bounds& bounds);

}  // namespace board::reference
