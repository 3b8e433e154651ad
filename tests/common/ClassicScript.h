#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "board/rules/Cells.h"
#include "common/RunnerProcess.h"

namespace testing_support {

// Script steps and saved boards for the classic board in the runner's
// 540 x 960 window (1370.25 x 2436 design units).
inline constexpr float kRunnerW = 1370.25f;
inline constexpr float kRunnerH = 2436.0f;

// One tile as the screen shows it or a board file holds it: cell, number,
// tool flag.
using ShownTile = std::tuple<int, int, int, bool>;

// A coordinate as a script writes it.
inline std::string scriptNumber(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}

// A drag of a tray tile (left or right) that, with the lift putting the
// tile's centre 0.8 tile heights above the finger, ends over cell (i, j).
inline std::string dragTrayTo(bool left, int i, int j, float seconds = 0.5f) {
  const board::TraySlots slots = board::traySlots(kRunnerW);
  for (const board::Cell& c : board::classicCells(kRunnerW, kRunnerH)) {
    if (c.i != i || c.j != j) continue;
    const float fx = (left ? slots.leftX : slots.rightX) + board::kTileWidth / 2;
    const float fy = slots.y + board::kTileHeight / 2;
    const float tx = c.x + board::kTileWidth / 2, ty = c.y + board::kTileHeight / 2 - 0.8f * board::kTileHeight;
    return "drag " + scriptNumber(fx) + " " + scriptNumber(fy) + " " + scriptNumber(tx) + " " + scriptNumber(ty) + " " +
           scriptNumber(seconds) + "\n";
  }
  ADD_FAILURE() << "no cell (" << i << ", " << j << ")";
  return "";
}

inline std::string dragLeftTo(int i, int j) {
  return dragTrayTo(true, i, j);
}

// A tap on the centre of the tile on cell (i, j) (where its hammer-target
// icon sits).
inline std::string tapCell(int i, int j) {
  for (const board::Cell& c : board::classicCells(kRunnerW, kRunnerH))
    if (c.i == i && c.j == j)
      return "tap " + scriptNumber(c.x + board::kTileWidth / 2) + " " + scriptNumber(c.y + board::kTileHeight / 2) +
             "\n";
  ADD_FAILURE() << "no cell (" << i << ", " << j << ")";
  return "";
}

// A saved board: the tray records, then the tiles.
inline std::string boardText(const std::string& trayRecords, const std::vector<ShownTile>& tiles) {
  std::string s = "[" + trayRecords;
  int id = 0;
  for (const auto& [i, j, n, tool] : tiles) {
    s += ",{\"id\":" + std::to_string(id++) + ",\"i\":" + std::to_string(i) + ",\"j\":" + std::to_string(j) +
         ",\"number\":" + std::to_string(n) + ",\"isTool\":" + (tool ? "1" : "0") + "}";
  }
  return s + "]";
}

inline std::string trayRecords(int left, int right, bool leftTool = false, bool rightTool = false) {
  return "{\"id\":1000,\"i\":-1,\"j\":-1,\"number\":" + std::to_string(left) + ",\"isTool\":" + (leftTool ? "1" : "0") +
         "},{\"id\":1001,\"i\":-1,\"j\":-1,\"number\":" + std::to_string(right) +
         ",\"isTool\":" + (rightTool ? "1" : "0") + "}";
}

// "tap X Y\n" on the centre of the first dumped node of that name; empty
// when the dump has none.
inline std::string tapNamed(const nlohmann::json& dump, const char* name) {
  if (dump.is_discarded() || !dump.contains("scene")) return "";
  const nlohmann::json* b = findDumpedNode(dump["scene"], "", name);
  if (!b) return "";
  const nlohmann::json& box = (*b)["box"];
  return "tap " + scriptNumber(box[0].get<float>() + box[2].get<float>() / 2) + " " +
         scriptNumber(box[1].get<float>() + box[3].get<float>() / 2) + "\n";
}

}  // namespace testing_support
