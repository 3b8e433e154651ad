#pragma once
#include <array>

#include "base/Create.h"
#include "base/Math.h"
#include "board/rules/Board.h"
#include "scene/Scene.h"

namespace eng {
class Label;
namespace ui {
class ImageView;
}
}  // namespace eng

// One numbered tile, in the tray or on a board cell: a 194 x 226 layer placed
// by its lower-left corner, built from the layout "hexagon_0.csb". Game code
// only changes its fields; the tile redraws itself from them every frame
// (colour from the tile table, number text and its re-centring, the tool
// tile's picture, the merge-preview overlay, the blinking hammer target), so
// a tile given a value right after `create` shows it from its first frame.
//
// `around` holds plain, non-owning links to neighbour tiles; they are
// rewritten before every use and never trusted across board changes.
// Owned by whoever lists it (the tray, the board list, a preview list).
class Hexagon : public eng::Layer {
 public:
  // A tile on (i, j) (-1, -1 in the tray) showing `value`. Tiles draw
  // nothing themselves: every value comes from the mode's model, which makes
  // the draws of new tray tiles in a fixed order. Null when the layout cannot
  // be built.
  static Hexagon* create(int i, int j, board::TileValue value);
  void update(float dt) override;

  // Shows or hides the hammer target and keeps it blinking while targeting.
  void chuiziAction();
  void chuiziFadeAction();

  [[nodiscard]] const char* typeName() const override { return "Hexagon"; }
  void dumpFields(nlohmann::json& out) const override;

  // The tile colour of a number: entry (number - 1) mod 12 of the table.
  [[nodiscard]] static eng::Color3B colourOf(int number);
  static const std::array<eng::Color3B, 12> kColorTable;

  int i = -1;
  int j = -1;
  int number = 0;
  bool visited = false;
  bool isTool = false;
  bool mergeMark = false;
  bool hammerMode = false;
  bool hammerHit = false;
  bool greyed = false;
  bool hammerBlinking = false;
  std::array<Hexagon*, 6> around{};
  std::array<eng::Color3B, 12> colorTable = kColorTable;

  eng::Node* root = nullptr;
  eng::ui::ImageView* img = nullptr;
  eng::Label* label = nullptr;
  eng::ui::ImageView* mergeOverlay = nullptr;
  eng::ui::ImageView* border = nullptr;
  eng::ui::ImageView* hammerIcon = nullptr;

 protected:
  friend eng::CreateAccess;
  Hexagon() = default;
  bool init(int tileI, int tileJ, board::TileValue value);
};
