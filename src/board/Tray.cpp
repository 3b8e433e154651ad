/*
 * Creates the tray's tiles and turns touches on them into drags over the board. A touch passes
 * through began, moved and ended, which share dragState: began sets 0, a real move sets 1 or 2,
 * and the end reports the last value to the owner as a tap, a drop away or a drop over a cell. The
 * tray itself only moves and marks nodes; the owner decides on the outcome. listenerTouchEvent()
 * has to run before makeTile(), or the new tile gets no listener.
 */
#include "board/Tray.h"

#include "actions/Actions.h"
#include "board/BoardView.h"
#include "board/Floor.h"
#include "board/Hexagon.h"
#include "board/Pictures.h"
#include "board/rules/Cells.h"
#include "board/rules/Merge.h"
#include "input/EventDispatcher.h"
#include "scene/Director.h"
#include "scene/SkeletonAnimation.h"
#include "screens/ZOrder.h"
#include "shell/RuntimeParam.h"

Tray::Tray(eng::Node* host, BoardView& view, Owner& owner) : host_(host), view_(view), owner_(owner) {}

Tray::~Tray() = default;

void Tray::setSlot(int index, const Slot& slot) {
  slots_[static_cast<std::size_t>(index)] = slot;
}

void Tray::listenerTouchEvent() {
  // Every tray tile gets its own clone, bound to that tile.
  prototype_ = eng::EventListenerTouchOneByOne::create();
  // Lets a touch on a tile go on to the other listeners as well.
  prototype_->setSwallowTouches(false);
}

Hexagon* Tray::makeTile(int index, board::TileValue value, bool spawnEffect) {
  const Slot& slot = slots_[static_cast<std::size_t>(index)];
  Hexagon* tile = Hexagon::create(-1, -1, value);
  if (!tile) return nullptr;
  // The tag is the tile's only link back to its slot: slotOf() searches for it, so slots in use
  // together need different tags.
  tile->setTag(slot.tag);
  tile->setPosition(slot.position);
  tile->setScale(slot.scale);
  tile->greyed = slot.greyed;
  host_->addChild(tile, ZOrder::kScreen);
  // Drops the tray's reference to the previous tile of this slot without removing that tile from
  // its parent.
  nodes_[static_cast<std::size_t>(index)] = tile;
  if (slot.draggable && prototype_) {
    eng::EventListenerTouchOneByOne* listener = prototype_->clone();
    listener->onTouchBegan = [this, tile](eng::Touch* t) { return touchBegan(t, tile); };
    listener->onTouchMoved = [this, tile](eng::Touch* t) { touchMoved(t, tile); };
    listener->onTouchEnded = [this, tile](eng::Touch* t) { touchEnded(t, tile); };
    // A cancelled touch ends like a release, so the drag state and the marks are cleaned up in
    // both cases.
    listener->onTouchCancelled = [this, tile](eng::Touch* t) { touchEnded(t, tile); };
    eng::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, tile);
  }
  if (!spawnEffect) return tile;

  // The spawn effect shows the tile's own value; the tile appears when it
  // ends.
  tile->setVisible(false);
  boardart::OneShot shot;
  shot.json = "spine/P/P.json";
  shot.atlas = "spine/P/P.atlas";
  shot.timeScale = 2.0f;
  shot.scale = 1.0f;
  // Animation "6" (grey: "7") for a tool tile, "5" tinted for the others.
  shot.animation = std::string(1, !value.isTool ? '5' : slot.greyed ? '7' : '6');
  if (!value.isTool) shot.tint = slot.greyed ? eng::Color3B{120, 120, 120} : Hexagon::colourOf(value.number);
  // The callback holds a reference, so the tile outlives the effect even if it is removed
  // meanwhile. playOnce() also runs the callback when the effect cannot be shown, so the tile does
  // not stay hidden.
  eng::RefPtr<Hexagon> keep(tile);
  eng::SkeletonAnimation* anim =
      boardart::playOnce(host_, shot, slot.position + eng::Vec2(board::kTileWidth / 2, board::kTileHeight / 2),
                         ZOrder::kEffect, [keep] { keep->setVisible(true); });
  if (anim && slot.scale != 1.0f) anim->setScale(slot.scale);
  return tile;
}

int Tray::slotOf(const Hexagon* tile) const {
  for (std::size_t s = 0; s < slots_.size(); ++s)
    if (slots_[s].tag == tile->getTag()) return static_cast<int>(s);
  return -1;
}

// An empty slot gives a default TileValue instead of failing.
board::TileValue Tray::value(int index) const {
  const eng::RefPtr<Hexagon>& tile = node(index);
  return tile ? board::TileValue{tile->number, tile->isTool} : board::TileValue{};
}

void Tray::returnToSlot(Hexagon* tile) {
  const int index = slotOf(tile);
  if (index >= 0) tile->setPosition(slots_[static_cast<std::size_t>(index)].position);
}

void Tray::stopTouches(Hexagon* tile) {
  eng::Director::instance().eventDispatcher().removeEventListenersForTarget(tile);
}

// Removes only the listeners; the tiles stay in their slots and on screen.
void Tray::lock() {
  for (const eng::RefPtr<Hexagon>& tile : nodes_)
    if (tile) stopTouches(tile.get());
}

// --- touches -----------------------------------------------------------------

bool Tray::touchBegan(eng::Touch* touch, Hexagon* tile) {
  if (!owner_.trayMayTouch()) return false;
  // Testing in the tile's own coordinates takes its position and scale into account, so a
  // scaled-down tile has an equally smaller touch area.
  const eng::Vec2 local = tile->convertToNodeSpace(touch->getLocation());
  const eng::Size size = tile->getContentSize();
  if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
  const int index = slotOf(tile);
  // Comes before inputEnabled is read, so the owner can still change that flag for this very
  // touch.
  owner_.trayTouched(index);
  if (inputEnabled) {
    dragSlot = tile->getTag();
    RuntimeParam::playDragEffect();
    tile->setLocalZOrder(ZOrder::kLiftedTile);
    // Until a real move arrives, letting go counts as a tap.
    dragState = 0;
  }
  const bool accepted = inputEnabled;
  owner_.trayTouchDecided(index, accepted);
  return accepted;
}

void Tray::touchMoved(eng::Touch* touch, Hexagon* tile) {
  if (!inputEnabled || !model_) return;
  const eng::Vec2 local = tile->convertToNodeSpace(touch->getLocation());
  const eng::Vec2 d = touch->getDelta();
  // Jitter leaves dragState alone, so a slightly shaky tap is still a tap.
  if (board::isJitter(d.x, d.y)) return;
  const eng::Size size = tile->getContentSize();
  if (!firstMoveDone) {
    // The flag makes the lift run once per drag; touchEnded() clears it. For a 194 x 226 tile
    // touched at its centre (97, 113), the move is (0, 180.8), which is 0.8 x 226.
    firstMoveDone = true;
    // Lifts the tile so that its centre ends 0.8 tile heights above the finger.
    tile->runAction(eng::MoveBy::create(0.2f, {local.x - size.width / 2, local.y + 0.3f * size.height}));
  }
  dragState = 1;
  eng::Vec2 p = tile->getPosition() + d;
  p.y = board::clampToTrayLine(p.y);
  tile->setPosition(p);

  // The search uses the tile's lower-left corner, not the finger. A negative result means no free
  // cell is in reach.
  const int target = board::findDropTarget(model_->cells, p.x, p.y);
  targetFloorIndex = target;
  // The old highlight goes before the new one is set, so the cell left behind does not stay lit.
  view_.clearHighlights();
  if (target >= 0) {
    view_.floors[static_cast<std::size_t>(target)]->highlighted = true;
    dragState = 2;
    if (board::shouldRunToolPreview(tile->isTool, previewShown, d.x, d.y)) runToolPreview(tile);
  } else {
    // Away from the cells the preview counts as not shown, so reaching a cell again can compute it
    // afresh.
    previewShown = false;
    clearPreview();
  }
}

// Resets the tiles noted by the last preview but keeps the list itself; runToolPreview() empties
// it before refilling.
void Tray::clearPreview() {
  for (Hexagon* tile : previewHexagons) {
    tile->visited = false;
    tile->setName("not");
    tile->mergeMark = false;
  }
}

// Needs targetFloorIndex to be a valid cell, which touchMoved() ensures by setting it first. Old
// marks are wiped before the new ones are set, so tiles from an earlier target do not stay dark.
void Tray::runToolPreview(const Hexagon* dragged) {
  previewHexagons.clear();
  for (Hexagon* tile : view_.tiles) {
    tile->mergeMark = false;
    previewHexagons.pushBack(tile);
  }
  const board::ToolPreview preview = board::previewToolMerges(
      model_->tiles, model_->cells[static_cast<std::size_t>(targetFloorIndex)], {dragged->number, dragged->isTool});
  previewShown = preview.previewShown;
  for (int index : preview.marked) {
    // The indices refer to the model's tiles but are applied to the view's nodes, so both lists
    // must be in the same order. The check skips an index with no node.
    if (index < static_cast<int>(view_.tiles.size())) view_.tiles[static_cast<std::size_t>(index)]->mergeMark = true;
  }
}

void Tray::touchEnded(eng::Touch*, Hexagon* tile) {
  // The owner may remove the tile while handling the release; this reference keeps it valid until
  // the method returns.
  eng::RefPtr<Hexagon> keep(tile);
  const int index = slotOf(tile);
  owner_.trayReleasing(index);
  // Ends a lift that is still running, which would otherwise go on moving the tile after the owner
  // has placed it or sent it back.
  tile->stopAllActions();
  firstMoveDone = false;
  view_.clearMergeMarks();
  view_.clearHighlights();
  switch (dragState) {
    case 0:
      owner_.trayReleased(index, tile, Release::Tap);
      break;
    case 1:
      owner_.trayReleased(index, tile, Release::Away);
      break;
    case 2:
      // The cell is the targetFloorIndex found by the last move that was not jitter.
      owner_.trayReleased(index, tile, Release::OverCell);
      break;
    default:
      break;
  }
}
