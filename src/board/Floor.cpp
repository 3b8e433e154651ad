/*
 * Shows one board cell from a layout and redraws its brightness from two flags. Other code, such
 * as BoardView, only sets `highlighted` or `occupied`; update() reads them every frame, so no call
 * is needed after a change.
 */
#include "board/Floor.h"

#include <nlohmann/json.hpp>

#include "board/rules/Cells.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

Floor* Floor::create(int i, int j) {
  return eng::create<Floor>(i, j);
}

bool Floor::init(int cellI, int cellJ) {
  if (!eng::Layer::init()) return false;
  i = cellI;
  j = cellJ;
  setContentSize({board::kTileWidth, board::kTileHeight});
  eng::Node* root = eng::ui::loadLayout("floor_0.csb");
  if (!root) return false;
  // The layout is authored 10 % of a cell up and right of where it shows.
  root->setPosition(root->getPosition() - eng::Vec2(board::kTileWidth * 0.1f, board::kTileHeight * 0.1f));
  addChild(root);
  // A node that is absent or of another type gives null, and each later use checks for that.
  img = dynamic_cast<eng::ui::ImageView*>(eng::ui::seekNodeByName(root, "img"));
  img_0 = dynamic_cast<eng::ui::ImageView*>(eng::ui::seekNodeByName(root, "img_0"));
  if (img) img->setColor({255, 255, 255});
  scheduleUpdate();
  return true;
}

void Floor::update(float) {
  const bool lit = highlighted || occupied;
  // Either flag alone lights the cell: an occupied one shows at 255 and 175, an idle one at 195
  // and 145.
  if (img) img->setOpacity(lit ? 255 : 195);
  if (img_0) img_0->setOpacity(lit ? 175 : 145);
}

void Floor::dumpFields(nlohmann::json& out) const {
  out["game"] = {{"i", i}, {"j", j}, {"highlighted", highlighted}, {"occupied", occupied}};
}
