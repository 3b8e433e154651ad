#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/rules/Cells.h"

namespace testing_support {

// Script steps for the classic board in the runner's 540 x 960 window
// (1370.25 x 2436 design units).
inline constexpr float kRunnerW = 1370.25f;
inline constexpr float kRunnerH = 2436.0f;

// A coordinate as a script writes it.
inline std::string scriptNumber(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}

// A drag of the left tray tile that, with the lift putting the tile's centre
// 0.8 tile heights above the finger, ends over cell (i, j).
inline std::string dragLeftTo(int i, int j) {
  const board::TraySlots slots = board::traySlots(kRunnerW);
  for (const board::Cell& c : board::classicCells(kRunnerW, kRunnerH)) {
    if (c.i != i || c.j != j) continue;
    const float fx = slots.leftX + board::kTileWidth / 2, fy = slots.y + board::kTileHeight / 2;
    const float tx = c.x + board::kTileWidth / 2, ty = c.y + board::kTileHeight / 2 - 0.8f * board::kTileHeight;
    return "drag " + scriptNumber(fx) + " " + scriptNumber(fy) + " " + scriptNumber(tx) + " " + scriptNumber(ty) +
           " 0.5\n";
  }
  ADD_FAILURE() << "no cell (" << i << ", " << j << ")";
  return "";
}

}  // namespace testing_support
