#pragma once

#include <optional>
#include <span>

#include "board/rules/Board.h"
#include "board/rules/Cells.h"
#include "board/rules/TileDraw.h"

namespace board {

// Timing of a merge step, in seconds. `burstTime` is the float nearest 29/60.
inline constexpr float stageTime = 0.2f;
inline constexpr float burstTime = 29.0f / 60.0f;
// Delay between a drop and the post-drop step.
inline constexpr float kPostDropDelay = 0.03f;
// Integer offsets between the centres of neighbouring cells: s = a + b/2 and
// h = the integer part of s * sqrt(3).
inline constexpr int kCentreStepX = 102;
inline constexpr int kCentreStepY = 176;

// Points of one merge step: combo x (9n + 12(g - 3)), n the merged number
// before the step, g the group size including the target.
[[nodiscard]] int mergeScore(int combo, int n, int g);

// Index into the 12-entry tile colour table for a number: (number - 1) mod 12,
// kept in 0..11 for every int (a tool tile's 0 maps to 11).
[[nodiscard]] int colourIndex(int number);

// Indices into a list of tiles.
using TileIndices = FixedVector<int, kMaxTiles>;

// The connected group of tiles with the number of `start` (six-neighbourhood
// over `links`, which were made for `tiles`) that contains `start`, as
// indices in board order. Empty when `start` has no equal neighbour, so the
// size is never 1.
[[nodiscard]] TileIndices floodGroup(std::span<const Tile> tiles, const Links& links, int start);

// Outcome of resolving one tile that may be a tool tile.
struct ToolResolution {
  bool wasTool = false;                          // the tile is a tool tile; nothing else is set otherwise
  bool found = false;                            // some neighbour number makes a group of three or more
  FixedVector<int, kNeighbourSlots> succeeding;  // those numbers, ascending, each once
  bool fizzled = false;                          // nothing merges and this is not a dry run
};

// Picks the number a tool tile takes from the numbers that would merge: the
// lowest number of the highest run of two or more consecutive numbers, or the
// largest number when there is no such run. Repeats and any order are
// fine; 0 for an empty list.
[[nodiscard]] int chooseToolNumber(std::span<const int> succeeding);

// Tries each neighbour number of tiles[index] (slots 0..5, repeats kept) and
// gives the tile the chosen number; a normal tile is left alone. When nothing
// merges the tile's number is the last candidate tried (0 with no
// neighbours) and, unless `dryRun`, it fizzles: the caller removes it. The
// tile keeps isTool until its merge clears it.
ToolResolution resolveTool(std::span<Tile> tiles, const Links& links, int index, bool dryRun);

// One member of a merge that leaves the board, with the data its animation needs.
struct MergedMember {
  int index = 0;  // its index in board order before any member left
  Tile tile;      // the tile as it was (isTool already cleared)
  float centreX = 0.0f;
  float centreY = 0.0f;
  bool adjacent = false;     // its centre is one cell step from the target's
  int nearestAdjacent = -1;  // distant members: the member (index into `members`)
                             // of the nearest adjacent centre, the later of equals
};

// One merge step that has started. The screen animates it and re-scans after
// `chainDelay` (the step may be followed by a chain).
struct MergeStep {
  int targetIndex = 0;  // index of the target in board order after the members left
  int i = 0, j = 0;     // target cell
  int number = 0;       // n, the number before the step
  int newNumber = 0;    // n + 1, now on the target
  int groupSize = 0;    // g
  int combo = 1;        // combo of this step (1 for the first of a chain)
  int mergeScore = 0;
  float centreX = 0.0f;  // target centre
  float centreY = 0.0f;
  FixedVector<MergedMember, kMaxTiles> members;  // board order
  int moveStages = 1;                            // 2 when some member is not adjacent to the target
  float chainDelay = 0.0f;                       // moveStages * stageTime + burstTime + 1/30

  // How many of the five chain achievements to report after this step: the
  // first after every step, the others once the raised combo is above 2, 3, 4, 5.
  [[nodiscard]] int achievementCount() const;
};

// A tool tile that found no merge and left the board.
struct FizzledTool {
  int index = 0;  // its index in board order when it left
  Tile tile;
};

// Everything one scan did to the board. A plain value of fixed size.
struct ScanResult {
  // Fizzled tool tiles in scan order. After each the board file is written.
  FixedVector<FizzledTool, kMaxTiles> fizzled;
  // The tiles as they stood after the last fizzle: what that write holds.
  TileList boardAfterFizzle;
  std::optional<MergeStep> merge;
};

// The scan: from the last board tile down to the first, resolve a tool tile
// (removing it if it fizzles), flood-fill from the tile and decide; the first
// merge ends the scan. Bounds are updated after every merge decision; `combo`
// goes back to 1 on every decision that does not merge and up by one after
// each merge. Cell occupancy follows the tiles that leave. Allocates nothing.
ScanResult scanBoard(Board& board, Bounds& bounds, int& combo);

// The angle of a flying effect from p towards q, in degrees clockwise, from
// the integer parts of p - q: one of the six neighbour steps, else 0.
[[nodiscard]] int flightAngle(float px, float py, float qx, float qy);

// The merge preview shown while a tool tile is dragged over a free cell.
struct ToolPreview {
  TileIndices marked;         // board tile indices that get the dark overlay, ascending
  bool previewShown = false;  // true only when all six rounds merged: no recompute needed
};

// Puts a probe with the dragged value on `target`, resolves it as a dry run
// and follows the chain it would start, up to six steps. `boardTiles` holds
// at most kMaxCells tiles.
[[nodiscard]] ToolPreview previewToolMerges(std::span<const Tile> boardTiles, const Cell& target, TileValue dragged);

// Whether a move event over a free cell recomputes the preview.
[[nodiscard]] inline bool shouldRunToolPreview(bool draggedIsTool, bool previewShown, float dx, float dy) {
  return draggedIsTool && !previewShown && !(dx >= 0.1f && dy >= 0.1f);
}

}  // namespace board
