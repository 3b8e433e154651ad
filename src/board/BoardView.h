#pragma once
#include <functional>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"
#include "board/rules/Board.h"
#include "board/rules/Merge.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class Floor;
class Hexagon;

// A board on screen: its cells (`floors`, Floor nodes in the cells' list
// order) and the tile nodes (`tiles`, Hexagon nodes) that mirror a mode's
// model tile for tile, index for index, with the merge animation and its
// flights, the fizzle of a tool tile and the hammer's blow. It shows what the
// model did; it never decides anything, and the model is never rebuilt from
// it.
//
// Invariant, between model calls: tiles[k] shows the model's tiles[k] (its
// cell, number and tool flag), and each floor's `occupied` is its cell's.
// `highlighted` belongs to the drag (the tray) and is left alone, except
// that a fresh board (undo, the hammer) clears it as the cells' flags are.
//
// Cells, tiles and effects are children of the host, the game screen (tests
// walk its children), and every delay runs as an action on the host, so
// removing the host with clean-up stops them. Owned by the screen, for its
// life. Main thread only; the callbacks run inside the host's action step.
class BoardView {
 public:
  explicit BoardView(eng::Node* host);
  ~BoardView();
  BoardView(const BoardView&) = delete;  // the host's children point back at it
  BoardView& operator=(const BoardView&) = delete;

  // Makes a Floor for every cell, at its position, and adds them to the host
  // at z-order 0 in list order. False (and no cell) when one cannot be built.
  template <class Cells>
  bool buildCells(const Cells& cells) {
    clearFloors();
    for (const board::Cell& cell : cells) {
      if (!addFloor(cell)) {
        clearFloors();
        return false;
      }
    }
    addFloorsToHost();
    return true;
  }

  // The position of the first cell with (i, j); (0, 0) when there is none.
  [[nodiscard]] eng::Vec2 cellPosition(int i, int j) const;

  // A node for a tile joining the board (a saved board, the opening board):
  // made on its cell, added to the host at z-order 0 and appended.
  Hexagon* addTile(const board::Tile& tile);
  // Every board tile from scratch (undo): the old nodes leave the host and
  // the floors take the model's occupancy.
  void rebuild(const board::Board& model);
  // A tray tile dropped on cells[cellIndex] joins the board: it takes the
  // cell's (i, j) and position, z-order 2, and is appended.
  void adoptTile(Hexagon* node, int cellIndex);
  // Takes tiles[index] off the board and the screen (the hammer).
  void removeTile(int index);
  // The game no longer counts its tiles; they stay on screen.
  void forgetTiles();

  // Copies the model's `occupied` flags onto the floors.
  void showOccupancy(const board::Board& model);
  void clearHighlights();
  void clearMergeMarks();
  // The hammer target on every board tile.
  void setHammerMode(bool on);

  // Mirrors a scan: fizzled tool tiles leave the board with their effect,
  // the members of a merge leave it, and the remaining nodes and the floors
  // take the model's values and occupancy from `after` (the model's board
  // after the scan). When the scan started a merge step, its animation
  // starts: the merge sound, the target hidden until the burst, the pieces
  // and flights, then `onBurstDone` `burstTime` after the burst began.
  // Returns whether a merge step started.
  bool showScan(const board::ScanResult& scan, const board::Board& after, std::function<void()> onBurstDone);

  // The blow on a tile: the burst "4" in the tile's colour over it.
  void playHammer(const Hexagon* tile);

  // Links the tiles of a list to their neighbours among them (their
  // `around` slots).
  static void bindNeighbours(const std::vector<eng::RefPtr<Hexagon>>& list);

  eng::RefVector<Floor> floors;
  eng::RefVector<Hexagon> tiles;

  // The merge step being shown (the game's names).
  eng::Vec2 mergeTargetCenter;
  eng::Color3B effectColor{255, 255, 255};
  std::vector<eng::Vec2> removedCenters;
  eng::RefVector<eng::Sprite> pieces;
  int moveStages = 1;
  float stageTime = board::stageTime;
  float burstTime = board::burstTime;

 private:
  void clearFloors();
  bool addFloor(const board::Cell& cell);
  void addFloorsToHost();
  // Fizzled tiles and merged members leave `tiles`; the target is kept for
  // the animation.
  void mirrorScan(const board::ScanResult& scan);
  void fizzle(const board::FizzledTool& gone, Hexagon* node);
  void startMerge(const board::MergeStep& step, std::function<void()> onBurstDone);
  void runMoveAction(const board::MergeStep& step, std::function<void()> onBurstDone);
  void addSpineByMoveAction(const eng::Color3B& colour, const eng::Vec2& position, float angle);

  eng::Node* host_;
  eng::RefPtr<Hexagon> mergeTarget_;
  std::vector<eng::RefPtr<Hexagon>> mergeMembers_;
  std::vector<board::MergedMember> adjacentMembers_;
  std::vector<board::MergedMember> distantMembers_;
};
