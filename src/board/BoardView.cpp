/*
 * Puts a board's cells and tiles on the host and plays out what a scan of the model did. Cells
 * come first, since tiles take their positions from `floors`. showScan() has mirrorScan() repeat
 * the model's removals on the node list, copies the model's values onto the nodes that remain,
 * then passes a merge to startMerge(), which reads positions and colour from the leaving nodes.
 * runMoveAction() turns those into timed actions on the host. The actions carry their own copies
 * of the step's data but also hold `this`, so the view must outlive them.
 */
#include "board/BoardView.h"

#include <algorithm>

#include "actions/Actions.h"
#include "base/Log.h"
#include "board/Floor.h"
#include "board/Hexagon.h"
#include "board/Pictures.h"
#include "board/rules/Cells.h"
#include "scene/SkeletonAnimation.h"
#include "scene/Sprite.h"
#include "screens/ZOrder.h"
#include "shell/RuntimeParam.h"
#include "ui/ImageView.h"

namespace {

constexpr const char* kPieceFile = "UIWood/Itemwood.png";

boardart::OneShot pShot(const std::string& animation, float timeScale) {
  boardart::OneShot shot;
  shot.json = "spine/P/P.json";
  shot.atlas = "spine/P/P.atlas";
  shot.animation = animation;
  shot.timeScale = timeScale;
  return shot;
}

// Cells and tiles are positioned by their lower-left corner, while effects are placed by their
// centre, so half a tile is added each way.
eng::Vec2 tileCentre(const eng::Vec2& lowerLeft) {
  return lowerLeft + eng::Vec2(board::kTileWidth / 2, board::kTileHeight / 2);
}

}  // namespace

BoardView::BoardView(eng::Node* host) : host_(host) {}

BoardView::~BoardView() = default;

// --- cells and tiles ---------------------------------------------------------

void BoardView::clearFloors() {
  floors.clear();
}

void BoardView::forgetTiles() {
  tiles.clear();
}

bool BoardView::addFloor(const board::Cell& cell) {
  Floor* floor = Floor::create(cell.i, cell.j);
  if (!floor) {
    eng::logf("board: cell (%d, %d) cannot be built", cell.i, cell.j);
    return false;
  }
  floor->setPosition(cell.x, cell.y);
  floors.pushBack(floor);
  return true;
}

// Runs only after every cell was built, so a cell that fails midway leaves none of the new floors
// on the host.
void BoardView::addFloorsToHost() {
  for (Floor* floor : floors) host_->addChild(floor, ZOrder::kScreen);
}

eng::Vec2 BoardView::cellPosition(int i, int j) const {
  for (Floor* floor : floors) {
    if (floor->i == i && floor->j == j) return floor->getPosition();
  }
  return {};
}

void BoardView::showOccupancy(const board::Board& model) {
  std::size_t c = 0;
  for (const board::Cell& cell : model.cells) {
    // Floors are matched to cells by list order, not by (i, j), and the copy ends with the shorter
    // list.
    if (c >= floors.size()) break;
    floors[c++]->occupied = cell.occupied;
  }
}

void BoardView::clearHighlights() {
  for (Floor* floor : floors) floor->highlighted = false;
}

void BoardView::clearMergeMarks() {
  for (Hexagon* tile : tiles) tile->mergeMark = false;
}

void BoardView::setHammerMode(bool on) {
  for (Hexagon* tile : tiles) tile->hammerMode = on;
}

// Looks its position up in `floors`, so the cells must exist first; a tile whose cell is not found
// lands at (0, 0). The node goes to the end of `tiles`, which matches a model that appends its
// tile too.
Hexagon* BoardView::addTile(const board::Tile& tile) {
  Hexagon* node = Hexagon::create(tile.i, tile.j, tile.value());
  if (!node) return nullptr;
  node->setPosition(cellPosition(tile.i, tile.j));
  host_->addChild(node, ZOrder::kScreen);
  tiles.pushBack(node);
  return node;
}

void BoardView::rebuild(const board::Board& model) {
  // The nodes must leave the host before the list is cleared, as the list is what reaches them
  // here.
  for (Hexagon* tile : tiles) tile->removeFromParent();
  tiles.clear();
  for (const board::Tile& tile : model.tiles) (void)addTile(tile);
  // A fresh board: the cells' flags are set again from the model's.
  clearHighlights();
  showOccupancy(model);
}

// `cellIndex` must be a valid index into `floors`. Unlike addTile(), this attaches nothing to the
// host: it only moves the node onto the cell, raises it and lists it.
void BoardView::adoptTile(Hexagon* node, int cellIndex) {
  Floor* floor = floors[static_cast<std::size_t>(cellIndex)];
  node->i = floor->i;
  node->j = floor->j;
  node->setPosition(floor->getPosition());
  node->setLocalZOrder(ZOrder::kPlacedTile);
  tiles.pushBack(node);
}

void BoardView::removeTile(int index) {
  if (index < 0 || index >= static_cast<int>(tiles.size())) return;
  tiles[static_cast<std::size_t>(index)]->removeFromParent();
  // Later tiles move down by one, so the model has to erase the same index for the two lists to
  // stay in step.
  tiles.eraseAt(static_cast<std::size_t>(index));
  clearHighlights();
}

void BoardView::bindNeighbours(const std::vector<eng::RefPtr<Hexagon>>& list) {
  // The rules' own tile list, whatever container it is.
  board::Board records;
  for (const auto& tile : list) records.tiles.push_back({tile->i, tile->j, tile->number, tile->isTool});
  const board::Links links = board::linkNeighbours(records.tiles);
  for (std::size_t t = 0; t < list.size(); ++t) {
    for (std::size_t slot = 0; slot < 6; ++slot) {
      const int other = links[t][slot];
      // The links are indices into the same order as `list`. Every slot is written, and a negative
      // index becomes null, so a link from an earlier call does not linger.
      list[t]->around[slot] = other >= 0 ? list[static_cast<std::size_t>(other)].get() : nullptr;
    }
  }
}

// --- scans -------------------------------------------------------------------

void BoardView::mirrorScan(const board::ScanResult& scan) {
  // Fizzled tool tiles leave first, then the merged members; the model's
  // tile list and `tiles` stay index for index.
  std::vector<eng::RefPtr<Hexagon>> nodes = tiles.raw();
  // Each index counts in the list as the earlier removals left it. From A B C D E, indices 1 and
  // then 2 take out B and then D.
  for (const board::FizzledTool& gone : scan.fizzled) {
    const auto at = static_cast<std::size_t>(gone.index);
    if (at >= nodes.size()) continue;
    fizzle(gone, nodes[at].get());
    nodes[at]->removeFromParent();
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  mergeTarget_.reset();
  mergeMembers_.clear();
  if (scan.merge) {
    for (const auto& node : nodes) {
      if (node->i == scan.merge->i && node->j == scan.merge->j) mergeTarget_ = node;
    }
    // Member indices count after the fizzled tools are gone but before any member leaves, so the
    // nodes are collected first and erased afterwards by identity. From A B C D E, indices 1 and 3
    // give B and D; erasing during the loop would make 3 mean E.
    for (const board::MergedMember& m : scan.merge->members) {
      const auto at = static_cast<std::size_t>(m.index);
      if (at < nodes.size()) mergeMembers_.push_back(nodes[at]);
    }
    // Each member must be listed once, since the erase relies on find() locating it.
    for (const auto& m : mergeMembers_) nodes.erase(std::find(nodes.begin(), nodes.end(), m));
  }
  tiles.raw() = std::move(nodes);
}

bool BoardView::showScan(const board::ScanResult& scan, const board::Board& after, std::function<void()> onBurstDone) {
  mirrorScan(scan);
  std::size_t t = 0;
  for (const board::Tile& tile : after.tiles) {
    if (t >= tiles.size()) break;
    Hexagon* node = tiles[t++];
    // After mirrorScan() the remaining nodes line up with `after.tiles`, so values are copied by
    // index. The merge target takes its new number here too, and startMerge() hides it within this
    // same call.
    node->number = tile.number;
    node->isTool = tile.isTool;
  }
  // The cells the scan freed were occupied, so no drag lights them: only
  // the occupancy follows the model.
  showOccupancy(after);
  // Without a merge `onBurstDone` is dropped uncalled, so the caller has to carry on by itself
  // when this returns false.
  if (!scan.merge) return false;
  startMerge(*scan.merge, std::move(onBurstDone));
  return true;
}

void BoardView::fizzle(const board::FizzledTool& gone, Hexagon* node) {
  node->setTag(999);
  // A fresh tool tile fades where the tool stood.
  if (Hexagon* ghost = Hexagon::create(-1, -1, {0, true})) {
    ghost->setPosition(node->getPosition());
    host_->addChild(ghost, ZOrder::kScreen);
    if (ghost->img) ghost->img->runAction(eng::FadeOut::create(0.15f));
    // The captured reference keeps the ghost valid until its removal, which is timed to the end of
    // the 0.15 s fade.
    eng::RefPtr<Hexagon> keep(ghost);
    host_->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.15f), eng::CallFunc::create([keep] { keep->removeFromParent(); })}));
  }
  boardart::playOnce(host_, pShot("4", 1.0f), tileCentre(cellPosition(gone.tile.i, gone.tile.j)), ZOrder::kEffect);
  RuntimeParam::playNoworkEffect();
}

void BoardView::playHammer(const Hexagon* tile) {
  boardart::OneShot shot = pShot("4", 1.0f);
  shot.tint = Hexagon::colourOf(tile->number);
  boardart::playOnce(host_, shot, tileCentre(tile->getPosition()), ZOrder::kEffect);
}

// --- the merge animation -----------------------------------------------------

void BoardView::startMerge(const board::MergeStep& step, std::function<void()> onBurstDone) {
  // The sound names run one behind the count: combo 2 plays playCombo1Effect(), and 3 or more
  // plays playCombo2Effect().
  if (step.combo <= 1) {
    RuntimeParam::playAddEffect();
  } else if (step.combo == 2) {
    RuntimeParam::playCombo1Effect();
  } else {
    RuntimeParam::playCombo2Effect();
  }
  effectColor = Hexagon::colourOf(step.number);
  removedCenters.clear();
  if (mergeTarget_) {
    mergeTargetCenter = tileCentre(mergeTarget_->getPosition());
    // Hidden while the pieces fly; the burst's callback in runMoveAction() makes it visible again.
    mergeTarget_->setVisible(false);
    mergeTarget_->setName("notMove");
    mergeTarget_->visited = false;
  } else {
    mergeTargetCenter = {step.centreX, step.centreY};
  }
  // `tiles` no longer lists these nodes, so mergeMembers_ keeps them alive until it is cleared
  // below. The last member with a picture decides the colour of the whole step.
  for (const auto& member : mergeMembers_) {
    member->isTool = false;
    // The member's current tint: the merged colour unless it was greyed.
    if (member->img) effectColor = member->img->getColor();
    removedCenters.push_back(tileCentre(member->getPosition()));
    member->removeFromParent();
  }
  mergeTarget_.reset();
  mergeMembers_.clear();

  adjacentMembers_.clear();
  distantMembers_.clear();
  for (const board::MergedMember& m : step.members) (m.adjacent ? adjacentMembers_ : distantMembers_).push_back(m);
  moveStages = step.moveStages;
  runMoveAction(step, std::move(onBurstDone));
}

void BoardView::runMoveAction(const board::MergeStep& step, std::function<void()> onBurstDone) {
  // Centre and colour are copied to locals because the actions below run later, when another step
  // may have changed the fields.
  const eng::Vec2 c = mergeTargetCenter;
  const eng::Color3B colour = effectColor;

  // Temporary pictures of the members and the target, held by this step's
  // own actions so that a later step never removes them.
  pieces.clear();
  eng::RefVector<eng::Sprite> distantPieces, otherPieces;
  auto addPiece = [&](const eng::Vec2& at, eng::RefVector<eng::Sprite>& into) {
    eng::Sprite* piece = boardart::makeSprite(kPieceFile);
    if (!piece) return;
    piece->setColor(colour);
    piece->setAnchorPoint({0.5f, 0.5f});
    piece->setPosition(at);
    host_->addChild(piece, ZOrder::kEffect);
    into.pushBack(piece);
    pieces.pushBack(piece);
  };
  for (const board::MergedMember& m : distantMembers_) addPiece({m.centreX, m.centreY}, distantPieces);
  for (const board::MergedMember& m : adjacentMembers_) addPiece({m.centreX, m.centreY}, otherPieces);
  eng::RefVector<eng::Sprite> centrePiece;
  addPiece(c, centrePiece);

  // Sequence A: distant members fly to their nearest adjacent member.
  std::vector<std::pair<eng::Vec2, float>> distantFlights;
  for (const board::MergedMember& m : distantMembers_) {
    float angle = 0;
    // nearestAdjacent indexes step.members, which holds both kinds of member, not
    // adjacentMembers_. An index out of range leaves the angle at 0.
    if (m.nearestAdjacent >= 0 && m.nearestAdjacent < static_cast<int>(step.members.size())) {
      const board::MergedMember& near = step.members[static_cast<std::size_t>(m.nearestAdjacent)];
      angle = static_cast<float>(board::flightAngle(m.centreX, m.centreY, near.centreX, near.centreY));
    }
    distantFlights.push_back({{m.centreX, m.centreY}, angle});
  }
  // The still pieces are swapped for flights when the host next steps its actions. Capturing the
  // list by value keeps the sprites alive until then.
  host_->runAction(eng::CallFunc::create([this, distantPieces, distantFlights, colour] {
    for (eng::Sprite* piece : distantPieces) piece->removeFromParent();
    for (const auto& [at, angle] : distantFlights) addSpineByMoveAction(colour, at, angle);
  }));

  // Sequence B: the adjacent members fly into the target, then the burst.
  std::vector<std::pair<eng::Vec2, float>> adjacentFlights;
  for (const board::MergedMember& m : adjacentMembers_) {
    adjacentFlights.push_back(
        {{m.centreX, m.centreY}, static_cast<float>(board::flightAngle(m.centreX, m.centreY, c.x, c.y))});
  }
  std::vector<eng::FiniteTimeAction*> steps;
  // With distant members, their flights start at once, the adjacent ones after one stageTime and
  // the burst after two. Without any, the adjacent flights start at once and the burst comes after
  // one stageTime.
  if (!distantMembers_.empty()) steps.push_back(eng::DelayTime::create(stageTime));
  steps.push_back(eng::CallFunc::create([this, otherPieces, adjacentFlights, colour] {
    for (eng::Sprite* piece : otherPieces) piece->removeFromParent();
    for (const auto& [at, angle] : adjacentFlights) {
      addSpineByMoveAction(colour, at, angle);
      addSpineByMoveAction(colour, at, angle);
    }
  }));
  steps.push_back(eng::DelayTime::create(stageTime));
  // Copied now, so changing burstTime during the flights does not affect this step.
  const float burst = burstTime;
  steps.push_back(eng::CallFunc::create([this, centrePiece, c, colour, burst, onBurstDone] {
    for (eng::Sprite* piece : centrePiece) piece->removeFromParent();
    boardart::OneShot shot = pShot("2", 2.0f);
    shot.tint = colour;
    boardart::playOnce(host_, shot, c, ZOrder::kEffect, [this] {
      // Shows whatever is in `tiles` at that moment instead of holding on to the hidden target,
      // which may have left the board by then.
      for (Hexagon* tile : tiles) tile->setVisible(true);
    });
    // This delay is separate from the burst's own callback above, so `onBurstDone` depends only on
    // burstTime and not on the effect having played.
    host_->runAction(eng::Sequence::create({eng::DelayTime::create(burst), eng::CallFunc::create([onBurstDone] {
                                              if (onBurstDone) onBurstDone();
                                            })}));
  }));
  host_->runAction(eng::Sequence::create(steps));
}

void BoardView::addSpineByMoveAction(const eng::Color3B& colour, const eng::Vec2& position, float angle) {
  boardart::OneShot shot;
  shot.json = "spine/M/M.json";
  shot.atlas = "spine/M/M.atlas";
  shot.animation = "special";
  shot.timeScale = 2.0f;
  shot.tint = colour;
  shot.rotation = angle;
  eng::SkeletonAnimation* flight = boardart::playOnce(host_, shot, position, ZOrder::kScreen);
  if (flight) {
    flight->setContentSize({board::kTileWidth, board::kTileHeight});
    flight->setAnchorPoint({0, 0});
  }
}
