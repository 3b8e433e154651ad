/*
 * Draws the values of new tray tiles and maintains the two number bounds that steer the draws. A
 * spawn updates the lower bound from the board, draws a number and a tool chance, then applies the
 * repeat rule.
 */
#include "board/rules/TileDraw.h"

#include <algorithm>

#include "board/rules/RandSource.h"

namespace board {

namespace {

// The smallest board number below `below`, or `below` itself if none is.
int smallestBelow(std::span<const Tile> tiles, int below) {
  int lowest = below;
  for (const Tile& tile : tiles) lowest = std::min(lowest, tile.number);
  return lowest;
}

}  // namespace

float randUnit() {
  return static_cast<float>(static_cast<double>(rulesRand()) * 0x1p-31);
}

TileValue drawTileValue(const Bounds& bounds) {
  const int M = bounds.maxNumber;
  const int m = bounds.minNumber;
  int number;
  if (M < 5) {
    number = rulesRand() % 2 + 1;
  } else if (M <= 10) {
    number = rulesRand() % (M - 2) + 1;
  } else {
    // The bounds never bring m within one of M, but a guard keeps a
    // modulus by zero out of reach.
    const int span = std::max(1, M - m - 1);
    // With M = 12 and m = 3 the span is 8, so the draw gives 3 to 10, that is m to M - 2.
    number = m + rulesRand() % span;
  }
  const float u = randUnit();
  if ((M > 6 && u < 0.04f) || (M <= 6 && u < 0.05f)) number = 0;
  return {number, number == 0};
}

void updateBoundsBeforeSpawn(Bounds& bounds, std::span<const Tile> tiles) {
  const int lowest = smallestBelow(tiles, bounds.minNumber);
  if (lowest < bounds.minNumber) {
    bounds.minNumber = lowest;
  } else if (bounds.maxNumber > 10) {
    bounds.minNumber = bounds.maxNumber - 9;
  }
}

NumberRange numberRange(std::span<const Tile> tiles) {
  NumberRange range;
  for (const Tile& tile : tiles) {
    range.lowest = std::min(range.lowest, tile.number);
    range.highest = std::max(range.highest, tile.number);
  }
  return range;
}

void updateBoundsAfterMergeCheck(Bounds& bounds, std::span<const Tile> tiles) {
  updateBoundsAfterMergeCheck(bounds, numberRange(tiles));
}

TileValue TraySpawner::spawn(Bounds& bounds, std::span<const Tile> boardTiles) {
  updateBoundsBeforeSpawn(bounds, boardTiles);
  TileValue value = drawTileValue(bounds);
  // The draw above is made even when its value is about to be replaced, so a repeated spawn uses
  // up as many random numbers as an ordinary one and later draws keep their place in the sequence.
  if (repeatNextSpawn) {
    repeatNextSpawn = false;
    value = {lastSpawnNumber, lastSpawnIsTool};
  } else {
    lastSpawnNumber = value.number;
    lastSpawnIsTool = value.isTool;
  }
  return value;
}

}  // namespace board
