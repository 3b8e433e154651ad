#include "board/gameLayer.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>

#include "actions/Actions.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "board/CountUpAction.h"
#include "board/Floor.h"
#include "board/GameScreens.h"
#include "board/Hexagon.h"
#include "board/Pictures.h"
#include "board/rules/Cells.h"
#include "board/rules/OpeningBoard.h"
#include "board/rules/SavedBoard.h"
#include "board/rules/Tools.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/SkeletonAnimation.h"
#include "scene/Sprite.h"
#include "sdk/Achievements.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

constexpr const char* kGameLayout = "gameLayer_0.csb";
constexpr const char* kPieceFile = "UIWood/Itemwood.png";
constexpr const char* kPointsFont = "Font/ARIALNB_0.TTF";
constexpr const char* kHopKey = "toolRunActionUpdate";
constexpr const char* kRescanKey = "checkHexagonUpdate";
constexpr const char* kGiftKey = "giftboxTimeUpdate";
constexpr int kEffectZ = 9999;
// The first combo achievement's row; rows 39 to 43 are the chain levels.
constexpr int kFirstComboRow = 39;

eng::SettingsStore& store() {
  return eng::SettingsStore::instance();
}
RuntimeParam* rp() {
  return RuntimeParam::getInstance();
}
MySdkTool* sdk() {
  return MySdkTool::getMySdkTool();
}

boardart::OneShot pShot(const std::string& animation) {
  boardart::OneShot shot;
  shot.json = "spine/P/P.json";
  shot.atlas = "spine/P/P.atlas";
  shot.animation = animation;
  shot.timeScale = 2.0f;
  return shot;
}

eng::Vec2 tileCentre(const eng::Vec2& lowerLeft) {
  return lowerLeft + eng::Vec2(board::kTileWidth / 2, board::kTileHeight / 2);
}

template <class T>
T* seek(eng::Node* root, const std::string& name) {
  return root ? dynamic_cast<T*>(eng::ui::seekNodeByName(root, name)) : nullptr;
}

// An action that hops a button icon twice.
eng::FiniteTimeAction* hopTwice() {
  const float up = 11.0f / 60.0f;    // 0.18333 s
  const float down = 13.0f / 60.0f;  // 0.21667 s
  return eng::Sequence::create({eng::EaseSineInOut::create(eng::MoveBy::create(up, {0, 50})),
                                eng::EaseSineInOut::create(eng::MoveBy::create(down, {0, -50})),
                                eng::EaseSineInOut::create(eng::MoveBy::create(up, {0, 50})),
                                eng::EaseSineInOut::create(eng::MoveBy::create(down, {0, -50}))});
}

// The value a tray slot holds; an empty slot holds the zero value.
board::TileValue trayValue(const eng::RefPtr<Hexagon>& tile) {
  return tile ? board::TileValue{tile->number, tile->isTool} : board::TileValue{};
}

void logMissingScreen(const char* what) {
  eng::logf("gameLayer: the %s screen is not part of this build", what);
}

}  // namespace

// --- life --------------------------------------------------------------------

gameLayer* gameLayer::create() {
  auto* layer = new gameLayer();
  if (layer->initGame()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

gameLayer::~gameLayer() {
  sdk()->myAddDayCompleteLevel();
  unscheduleUpdate();
  unschedule(kGiftKey);
  unschedule(kHopKey);
}

bool gameLayer::initGame() {
  // Construction.
  money = store().getInt(kKeyMoney);
  rollbackCost = board::kUndoBasePrice;
  hammerCost = board::kHammerBasePrice;
  score = 0;
  combo = 1;
  moveStages = 1;
  inputEnabled = true;
  targetFloorIndex = -1;
  const eng::Size visible = eng::Director::instance().getVisibleSize();
  W = visible.width;
  H = visible.height;
  rp()->gameMode = 0;
  eng::Clock::instance().seedRandom();
  // The end-of-game screen compares the final score against this.
  store().setInt(kKeyBeforeMaxScore, store().getInt(kKeyMaxScore));

  // Initialisation.
  if (!initWithColor({54, 54, 54, 255}, W, H)) return false;
  initParam();
  initUI();
  initFloor();
  if (floors.empty()) return false;
  listenerTouchEvent();
  newHexagon(true);
  newHexagon(false);
  if (!leftHexagon || !rightHexagon) return false;
  if (!readJsonData()) initChckerboard();
  checkHexagonUpdate(0);
  scheduleUpdate();
  schedule([this](float dt) { giftboxTimeUpdate(dt); }, 1.0f, kGiftKey);
  scheduleToolHop();
  sdk()->myAddDayStartLevel();
  return true;
}

void gameLayer::initParam() {
  targetFloorIndex = -1;
  mergeBusy = false;
  dragState = 0;
  leftHexagon.reset();
  rightHexagon.reset();
  leftSlot = rightSlot = middleSlot = {};
  rollbackSnapshot = {};
  score = store().getInt(kKeyScore);
  shownScore = score;
}

void gameLayer::onEnter() {
  eng::LayerColor::onEnter();
  rp()->classicRunning = true;
}

// --- layout ------------------------------------------------------------------

void gameLayer::initUI() {
  layoutRoot = eng::ui::loadLayout(kGameLayout, {W, H});
  if (!layoutRoot) return;
  addChild(layoutRoot);
  root_up = eng::ui::seekNodeByName(layoutRoot, "root_up");
  root_down = eng::ui::seekNodeByName(layoutRoot, "root_down");

  auto wireButton = [](eng::ui::Widget* button, std::function<void()> handler) {
    if (!button) return;
    button->addTouchEventListener([handler](eng::Ref*, eng::ui::Widget::TouchEventType type) {
      if (type == eng::ui::Widget::TouchEventType::ENDED) handler();
    });
  };

  rollbackBtn = seek<eng::ui::Widget>(root_down, "RollbackBtn");
  rollbackDisabled = seek<eng::ui::ImageView>(rollbackBtn, "Image_8");
  rollbackIcon = seek<eng::ui::ImageView>(rollbackBtn, "Image_5");
  rollbackHelp = seek<eng::ui::ImageView>(rollbackBtn, "Image_10");
  rollbackPrice = seek<eng::ui::Text>(root_down, "Text_5_0");
  if (rollbackDisabled) rollbackDisabled->setVisible(false);
  if (rollbackHelp) rollbackHelp->setVisible(!store().getBool(kKeyRollbackHelp));
  wireButton(rollbackBtn, [this] { btnRollbackTouch(); });

  zhadanBtn = seek<eng::ui::Widget>(root_down, "ZhadanBtn");
  zhadanDisabled = seek<eng::ui::ImageView>(zhadanBtn, "Image_8");
  zhadanIcon = seek<eng::ui::ImageView>(zhadanBtn, "Image_5");
  zhadanHelp = seek<eng::ui::ImageView>(zhadanBtn, "Image_10");
  zhadanPrice = seek<eng::ui::Text>(root_down, "Text_5");
  if (zhadanDisabled) zhadanDisabled->setVisible(false);
  if (zhadanHelp) zhadanHelp->setVisible(!store().getBool(kKeyChuiziHelp));
  wireButton(zhadanBtn, [this] { btnZhadanTouch(); });

  coinText = seek<eng::ui::Text>(root_up, "coin");
  money = store().getInt(kKeyMoney);
  showCoins();
  pauseButton = seek<eng::ui::Widget>(root_up, "Button_1");
  wireButton(pauseButton, [this] { btnPauseTouch(); });
  scoreText = seek<eng::ui::Text>(root_up, "score");
  showScore();
  bestText = seek<eng::ui::Text>(root_up, "best");
  if (bestText) bestText->setString(std::to_string(store().getInt(kKeyMaxScore)));

  // The gift box: an animation with an invisible touch area over it; both
  // hidden until the gift-box timer shows them.
  const eng::Vec2 giftAt(100, H - 450);
  giftAnimation = eng::SkeletonAnimation::createWithJsonFile("spine/Gift/gift.json", "spine/Gift/gift.atlas", 1);
  if (giftAnimation) {
    giftAnimation->setScale(0.25f);
    giftAnimation->setTimeScale(0.8f);
    giftAnimation->setAnimation(0, "rock", true);
    giftAnimation->setPosition(giftAt);
    giftAnimation->setVisible(false);
    addChild(giftAnimation);
  }
  giftTouchArea = eng::ui::Widget::create();
  giftTouchArea->setContentSize({130, 130});
  giftTouchArea->setAnchorPoint({0.5f, 0.5f});
  giftTouchArea->setPosition(giftAt);
  giftTouchArea->setTouchEnabled(true);
  giftTouchArea->setVisible(false);
  giftTouchArea->setName("giftTouchArea");
  wireButton(giftTouchArea, [this] {
    if (!rp()->buttonsEnabled) return;
    giftShown = true;
    if (GameScreens::instance().openGiftBox) {
      GameScreens::instance().openGiftBox(this, 99999);
    } else {
      logMissingScreen("gift box");
    }
    if (giftAnimation) giftAnimation->setVisible(false);
    giftTouchArea->setVisible(false);
  });
  addChild(giftTouchArea);
}

void gameLayer::btnPauseTouch() {
  if (!rp()->buttonsEnabled) return;
  RuntimeParam::playBtnEffect();
  if (GameScreens::instance().openPause) {
    GameScreens::instance().openPause(9999);
  } else {
    logMissingScreen("pause");
  }
}

void gameLayer::showCoins() {
  if (coinText) coinText->setString(std::to_string(money));
}

void gameLayer::showScore() {
  if (scoreText) scoreText->setString(std::to_string(shownScore));
}

// --- cells -------------------------------------------------------------------

void gameLayer::initFloor() {
  for (const board::Cell& cell : board::classicCells(W, H)) {
    Floor* floor = Floor::create(cell.i, cell.j);
    if (!floor) {
      eng::logf("gameLayer: cell (%d, %d) cannot be built", cell.i, cell.j);
      floors.clear();
      return;
    }
    floor->setPosition(cell.x, cell.y);
    floors.pushBack(floor);
  }
  for (Floor* floor : floors) addChild(floor, 0);
}

void gameLayer::bindHexagonAroundByVector(std::vector<eng::RefPtr<Hexagon>> tiles) {
  std::vector<board::Tile> records;
  records.reserve(tiles.size());
  for (const auto& tile : tiles) records.push_back({tile->i, tile->j, tile->number, tile->isTool});
  const board::Links links = board::linkNeighbours(records);
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    for (std::size_t slot = 0; slot < 6; ++slot) {
      const int other = links[t][slot];
      tiles[t]->around[slot] = other >= 0 ? tiles[static_cast<std::size_t>(other)].get() : nullptr;
    }
  }
}

board::Board gameLayer::ruleBoard() const {
  board::Board b;
  b.cells.reserve(floors.size());
  for (Floor* floor : floors) {
    b.cells.push_back(
        {floor->i, floor->j, floor->getPositionX(), floor->getPositionY(), floor->highlighted, floor->occupied});
  }
  b.tiles.reserve(boardHexagons.size());
  for (Hexagon* tile : boardHexagons) b.tiles.push_back({tile->i, tile->j, tile->number, tile->isTool});
  return b;
}

eng::Vec2 gameLayer::cellPosition(int i, int j) const {
  for (Floor* floor : floors) {
    if (floor->i == i && floor->j == j) return floor->getPosition();
  }
  return {};
}

void gameLayer::markOccupied() {
  for (Hexagon* tile : boardHexagons) {
    for (Floor* floor : floors) {
      if (floor->i == tile->i && floor->j == tile->j) {
        floor->occupied = true;
        break;
      }
    }
  }
}

void gameLayer::applyCells(const std::vector<board::Cell>& cells) {
  for (std::size_t c = 0; c < floors.size() && c < cells.size(); ++c) {
    floors[c]->highlighted = cells[c].highlighted;
    floors[c]->occupied = cells[c].occupied;
  }
}

board::Bounds gameLayer::bounds() const {
  return {rp()->classicMaxNumber, rp()->classicMinNumber};
}

void gameLayer::applyBounds(const board::Bounds& b) {
  rp()->classicMaxNumber = b.maxNumber;
  rp()->classicMinNumber = b.minNumber;
}

Hexagon* gameLayer::makeBoardTile(int i, int j, int number, bool isTool) {
  Hexagon* tile = Hexagon::create(i, j, {number, isTool});
  if (!tile) return nullptr;
  tile->setPosition(cellPosition(i, j));
  addChild(tile, 0);
  return tile;
}

// --- tray --------------------------------------------------------------------

void gameLayer::newHexagon(bool left) {
  newTrayTile(left, nullptr);
}

void gameLayer::newTrayTile(bool left, const board::TileValue* forced) {
  // The bounds update, the draw and the repeat rule, in the rules' order.
  board::Bounds b = bounds();
  board::TileValue value = spawner.spawn(b, ruleBoard().tiles);
  applyBounds(b);
  if (forced) value = *forced;

  const board::TraySlots slots = board::traySlots(W);
  leftSlot = {slots.leftX, slots.y};
  rightSlot = {slots.rightX, slots.y};
  middleSlot = {slots.middleX, slots.y};

  Hexagon* tile = Hexagon::create(-1, -1, value);
  if (!tile) return;
  const eng::Vec2 slot = left ? leftSlot : rightSlot;
  tile->setTag(left ? 1 : 2);
  tile->setPosition(slot);
  addChild(tile, 0);
  if (left) {
    leftHexagon = tile;
  } else {
    rightHexagon = tile;
  }
  if (touchPrototype_) {
    eng::EventListenerTouchOneByOne* listener = touchPrototype_->clone();
    listener->onTouchBegan = [this, tile](eng::Touch* t) { return onTouchBegan(t, tile); };
    listener->onTouchMoved = [this, tile](eng::Touch* t) { onTouchMoved(t, tile); };
    listener->onTouchEnded = [this, tile](eng::Touch* t) { onTouchEened(t, tile); };
    listener->onTouchCancelled = [this, tile](eng::Touch* t) { onTouchEened(t, tile); };
    eng::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, tile);
  }
  tile->setVisible(false);

  boardart::OneShot shot = pShot(tile->isTool ? "6" : "5");
  if (!tile->isTool) shot.tint = Hexagon::colourOf(tile->number);
  eng::RefPtr<Hexagon> keep(tile);
  boardart::playOnce(this, shot, tileCentre(slot), kEffectZ, [keep] { keep->setVisible(true); });
}

void gameLayer::listenerTouchEvent() {
  // Every tray tile gets its own clone, bound to that tile.
  touchPrototype_ = eng::EventListenerTouchOneByOne::create();
  touchPrototype_->setSwallowTouches(false);
}

// --- dragging ----------------------------------------------------------------

bool gameLayer::onTouchBegan(eng::Touch* touch, Hexagon* tile) {
  if (!rp()->gameInputEnabled) return false;
  const eng::Vec2 local = tile->convertToNodeSpace(touch->getLocation());
  const eng::Size size = tile->getContentSize();
  if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
  // A touch on a tray tile ends hammer targeting.
  setHammerTargeting(false);
  if (inputEnabled) {
    dragSlot = tile->getTag() == 1 ? 1 : 2;
    RuntimeParam::playDragEffect();
    tile->setLocalZOrder(99);
    dragState = 0;
  }
  unschedule(kHopKey);
  // A refused touch gets no end event, so the hop resumes here.
  if (!inputEnabled) scheduleToolHop();
  return inputEnabled;
}

void gameLayer::onTouchMoved(eng::Touch* touch, Hexagon* tile) {
  if (!inputEnabled) return;
  const eng::Vec2 local = tile->convertToNodeSpace(touch->getLocation());
  const eng::Vec2 d = touch->getDelta();
  if (board::isJitter(d.x, d.y)) return;
  const eng::Size size = tile->getContentSize();
  if (!firstMoveDone) {
    firstMoveDone = true;
    // Lifts the tile so that its centre ends 0.8 tile heights above the finger.
    tile->runAction(eng::MoveBy::create(0.2f, {local.x - size.width / 2, local.y + 0.3f * size.height}));
  }
  dragState = 1;
  eng::Vec2 p = tile->getPosition() + d;
  p.y = board::clampToTrayLine(p.y);
  tile->setPosition(p);

  const board::Board b = ruleBoard();
  const int target = board::findDropTarget(b.cells, p.x, p.y);
  targetFloorIndex = target;
  for (Floor* floor : floors) floor->highlighted = false;
  if (target >= 0) {
    floors[static_cast<std::size_t>(target)]->highlighted = true;
    dragState = 2;
    if (board::shouldRunToolPreview(tile->isTool, previewShown, d.x, d.y)) runToolPreview(tile);
  } else {
    previewShown = false;
    clearPreview();
  }
}

void gameLayer::clearPreview() {
  for (Hexagon* tile : previewHexagons) {
    tile->visited = false;
    tile->setName("not");
    tile->mergeMark = false;
  }
}

void gameLayer::runToolPreview(Hexagon* dragged) {
  previewHexagons.clear();
  for (Hexagon* tile : boardHexagons) {
    tile->mergeMark = false;
    previewHexagons.pushBack(tile);
  }
  const board::Board b = ruleBoard();
  const board::ToolPreview preview = board::previewToolMerges(
      b.tiles, b.cells[static_cast<std::size_t>(targetFloorIndex)], {dragged->number, dragged->isTool});
  previewShown = preview.previewShown;
  for (int index : preview.marked) boardHexagons[static_cast<std::size_t>(index)]->mergeMark = true;
}

void gameLayer::onTouchEened(eng::Touch*, Hexagon* tile) {
  inputEnabled = false;
  scheduleToolHop();
  tile->stopAllActions();
  firstMoveDone = false;
  for (Hexagon* t : boardHexagons) t->mergeMark = false;
  for (Floor* floor : floors) floor->highlighted = false;
  switch (dragState) {
    case 1:
      RuntimeParam::playNoputEffect();
      returnTile(tile);
      break;
    case 0:
      RuntimeParam::playTapEffect();
      returnTile(tile);
      break;
    case 2:
      placeTile(tile);
      break;
    default:
      break;
  }
}

void gameLayer::returnTile(Hexagon* tile) {
  tile->setPosition(tile->getTag() == 1 ? leftSlot : rightSlot);
  inputEnabled = true;
}

void gameLayer::placeTile(Hexagon* tile) {
  if (targetFloorIndex < 0 || targetFloorIndex >= static_cast<int>(floors.size()) ||
      floors[static_cast<std::size_t>(targetFloorIndex)]->occupied) {
    returnTile(tile);
    return;
  }
  saveRollback();
  RuntimeParam::playPutEffect();
  Floor* floor = floors[static_cast<std::size_t>(targetFloorIndex)];
  tile->i = floor->i;
  tile->j = floor->j;
  tile->setPosition(floor->getPosition());
  tile->setLocalZOrder(2);
  floor->occupied = true;
  boardHexagons.pushBack(tile);
  // Placed tiles are never dragged again.
  eng::Director::instance().eventDispatcher().removeEventListenersForTarget(tile);
  postDropPending = true;
  auto* step = eng::Sequence::create(
      {eng::DelayTime::create(kPostDropDelay), eng::CallFunc::create([this] { postDropStep(); })});
  step->setTag(kPostDropTag);
  runAction(step);
}

void gameLayer::postDropStep() {
  postDropPending = false;
  checkHexagonUpdate(0);
  newHexagon(dragSlot == 1);
  writeJsonData();
  checkCrash();
  inputEnabled = true;
}

// --- merging -----------------------------------------------------------------

void gameLayer::checkHexagonUpdate(float) {
  (void)scanAndMerge();
}

void gameLayer::continueChain() {
  // A later step of a chain changes the board and the score after the
  // post-drop step saved them; saving it too keeps the file and "score" in
  // step, so a restart neither merges the step again nor scores it twice.
  if (scanAndMerge()) writeJsonData();
}

bool gameLayer::scanAndMerge() {
  if (boardHexagons.empty()) return false;
  unschedule(kRescanKey);
  board::Board b = ruleBoard();
  board::Bounds bd = bounds();
  const std::vector<eng::RefPtr<Hexagon>> before = boardHexagons.raw();
  const board::ScanResult scan = board::scanBoard(b, bd, combo);
  applyBounds(bd);

  // Mirror the scan on the nodes: fizzled tool tiles leave, then the merged
  // members; the rules' tile list and `boardHexagons` stay index for index.
  std::vector<eng::RefPtr<Hexagon>> nodes = before;
  for (const board::FizzledTool& gone : scan.fizzled) {
    const auto at = static_cast<std::size_t>(gone.index);
    if (at >= nodes.size()) continue;
    fizzleEffect(gone, nodes[at].get());
    nodes[at]->removeFromParent();
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  eng::RefPtr<Hexagon> target;
  std::vector<eng::RefPtr<Hexagon>> members;
  if (scan.merge) {
    for (const auto& node : nodes) {
      if (node->i == scan.merge->i && node->j == scan.merge->j) target = node;
    }
    for (const board::MergedMember& m : scan.merge->members) {
      const auto at = static_cast<std::size_t>(m.index);
      if (at < nodes.size()) members.push_back(nodes[at]);
    }
    for (const auto& m : members) nodes.erase(std::find(nodes.begin(), nodes.end(), m));
  }
  boardHexagons.raw() = nodes;
  for (std::size_t t = 0; t < nodes.size() && t < b.tiles.size(); ++t) {
    nodes[t]->number = b.tiles[t].number;
    nodes[t]->isTool = b.tiles[t].isTool;
  }
  applyCells(b.cells);
  if (!scan.fizzled.empty()) writeBoardText(scan.boardAfterFizzle);
  if (!scan.merge) return false;

  startMergeStep(*scan.merge, target.get(), members);
  // One delayed re-scan, after this step's animation: the next chain step.
  mergeBusy = false;
  scheduleOnce([this](float) { continueChain(); }, scan.merge->chainDelay, kRescanKey);
  return true;
}

void gameLayer::fizzleEffect(const board::FizzledTool& gone, Hexagon* node) {
  node->setTag(999);
  // A fresh tool tile fades where the tool stood.
  if (Hexagon* ghost = Hexagon::create(-1, -1, {0, true})) {
    ghost->setPosition(node->getPosition());
    addChild(ghost, 0);
    if (ghost->img) ghost->img->runAction(eng::FadeOut::create(0.15f));
    eng::RefPtr<Hexagon> keep(ghost);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.15f), eng::CallFunc::create([keep] { keep->removeFromParent(); })}));
  }
  boardart::OneShot shot = pShot("4");
  shot.timeScale = 1.0f;
  boardart::playOnce(this, shot, tileCentre(cellPosition(gone.tile.i, gone.tile.j)), kEffectZ);
  RuntimeParam::playNoworkEffect();
}

void gameLayer::startMergeStep(const board::MergeStep& step, Hexagon* target,
                               const std::vector<eng::RefPtr<Hexagon>>& members) {
  if (step.combo <= 1) {
    RuntimeParam::playAddEffect();
  } else if (step.combo == 2) {
    RuntimeParam::playCombo1Effect();
  } else {
    RuntimeParam::playCombo2Effect();
  }
  inputEnabled = false;
  mergeBusy = true;
  effectColor = Hexagon::colourOf(step.number);
  mergeScore = step.mergeScore;
  score += mergeScore;
  addScoreEffect(step.combo);
  if (store().getInt(kKeyMaxNumber) < step.newNumber) store().setInt(kKeyMaxNumber, step.newNumber);

  removedCenters.clear();
  if (target) {
    mergeTargetCenter = tileCentre(target->getPosition());
    target->setVisible(false);
    target->setName("notMove");
    target->visited = false;
  } else {
    mergeTargetCenter = {step.centreX, step.centreY};
  }
  for (const auto& member : members) {
    member->isTool = false;
    // The member's current tint: the merged colour unless it was greyed.
    if (member->img) effectColor = member->img->getColor();
    removedCenters.push_back(tileCentre(member->getPosition()));
    member->removeFromParent();
  }

  for (int r = 0; r < step.achievementCount(); ++r) sdk()->ReportAchievement(achievementId(kFirstComboRow + r));

  adjacentMembers_.clear();
  distantMembers_.clear();
  for (const board::MergedMember& m : step.members) (m.adjacent ? adjacentMembers_ : distantMembers_).push_back(m);
  moveStages = step.moveStages;
  runMoveAction(step);
}

void gameLayer::runMoveAction(const board::MergeStep& step) {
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
    addChild(piece, kEffectZ);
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
    if (m.nearestAdjacent >= 0 && m.nearestAdjacent < static_cast<int>(step.members.size())) {
      const board::MergedMember& near = step.members[static_cast<std::size_t>(m.nearestAdjacent)];
      angle = static_cast<float>(board::flightAngle(m.centreX, m.centreY, near.centreX, near.centreY));
    }
    distantFlights.push_back({{m.centreX, m.centreY}, angle});
  }
  runAction(eng::CallFunc::create([this, distantPieces, distantFlights, colour] {
    for (eng::Sprite* piece : distantPieces) piece->removeFromParent();
    for (const auto& [at, angle] : distantFlights) addSpineByMoveAction(colour, at, angle, 0);
  }));

  // Sequence B: the adjacent members fly into the target, then the burst.
  std::vector<std::pair<eng::Vec2, float>> adjacentFlights;
  for (const board::MergedMember& m : adjacentMembers_) {
    adjacentFlights.push_back(
        {{m.centreX, m.centreY}, static_cast<float>(board::flightAngle(m.centreX, m.centreY, c.x, c.y))});
  }
  std::vector<eng::FiniteTimeAction*> steps;
  if (!distantMembers_.empty()) steps.push_back(eng::DelayTime::create(stageTime));
  steps.push_back(eng::CallFunc::create([this, otherPieces, adjacentFlights, colour] {
    for (eng::Sprite* piece : otherPieces) piece->removeFromParent();
    for (const auto& [at, angle] : adjacentFlights) {
      addSpineByMoveAction(colour, at, angle, 0);
      addSpineByMoveAction(colour, at, angle, 0);
    }
  }));
  steps.push_back(eng::DelayTime::create(stageTime));
  const float burst = burstTime;
  steps.push_back(eng::CallFunc::create([this, centrePiece, c, colour, burst] {
    for (eng::Sprite* piece : centrePiece) piece->removeFromParent();
    boardart::OneShot shot = pShot("2");
    shot.tint = colour;
    boardart::playOnce(this, shot, c, kEffectZ, [this] {
      for (Hexagon* tile : boardHexagons) tile->setVisible(true);
    });
    runAction(
        eng::Sequence::create({eng::DelayTime::create(burst), eng::CallFunc::create([this] { inputEnabled = true; })}));
  }));
  runAction(eng::Sequence::create(steps));
}

void gameLayer::addSpineByMoveAction(const eng::Color3B& colour, const eng::Vec2& position, float angle, float) {
  boardart::OneShot shot;
  shot.json = "spine/M/M.json";
  shot.atlas = "spine/M/M.atlas";
  shot.animation = "special";
  shot.timeScale = 2.0f;
  shot.tint = colour;
  shot.rotation = angle;
  eng::SkeletonAnimation* flight = boardart::playOnce(this, shot, position, 0);
  if (flight) {
    flight->setContentSize({board::kTileWidth, board::kTileHeight});
    flight->setAnchorPoint({0, 0});
  }
}

// --- scoring -----------------------------------------------------------------

void gameLayer::addScoreEffect(int stepCombo) {
  // Floating points from the left edge, in the merged colour.
  if (eng::Label* points = eng::Label::createWithTTF("+" + std::to_string(mergeScore), kPointsFont, 100)) {
    points->setAnchorPoint({0, 0.5f});
    points->setColor(effectColor);
    float bestY = H - 300;
    if (bestText && bestText->getParent())
      bestY = bestText->getParent()->convertToWorldSpace(bestText->getPosition()).y;
    points->setPosition(50, bestY - 200);
    addChild(points, kEffectZ);
    points->runAction(eng::Sequence::create(
        {eng::EaseSineOut::create(eng::MoveBy::create(0.5f, {0, 100})), eng::FadeOut::create(0.3f)}));
    eng::RefPtr<eng::Label> keep(points);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.0f), eng::CallFunc::create([keep] { keep->removeFromParent(); })}));
  }
  // The combo banner from the second step of a chain on.
  if (stepCombo > 1) {
    boardart::OneShot shot;
    shot.json = "spine/combo/combo.json";
    shot.atlas = "spine/combo/combo.atlas";
    shot.animation = "3";
    shot.skin = std::to_string(stepCombo - 1);
    boardart::playOnce(this, shot, {W / 2, H - 400}, kEffectZ);
  }
  // The count-up: one point per step, at most one per frame, then the
  // score is stored and submitted.
  const int points = mergeScore;
  if (points <= 0) return;
  auto* countUp = CountUpAction::create(
      points, 0.2f / static_cast<float>(points),
      [this](int) {
        ++shownScore;
        showScore();
      },
      [this] { endScoreCountUp(true); });
  countUp->setTag(kScoreCountUpTag);
  runAction(countUp);
}

void gameLayer::endScoreCountUp(bool storeScore) {
  if (storeScore) store().setInt(kKeyScore, score);
  if (rp()->classicLaunchBest < score) rp()->classicLaunchBest = score;
  RuntimeParam::submitAchievements();
  sdk()->mySubmitScore(0, 0);
  sdk()->mySubmitMaxNumber();
}

void gameLayer::stopScoreCountUps() {
  while (getActionByTag(kScoreCountUpTag)) stopActionByTag(kScoreCountUpTag);
}

void gameLayer::addMoneyEffect(int amount) {
  if (amount <= 0) return;
  const int steps = amount < 50 ? amount : 50;
  const int base = money;
  auto* countUp = CountUpAction::create(
      steps, 0.3f / static_cast<float>(steps),
      [this, base, amount, steps](int k) {
        money =
            base + static_cast<int>(static_cast<float>(k) * (static_cast<float>(amount) / static_cast<float>(steps)));
        showCoins();
        RuntimeParam::playAddCoinEffect();
      },
      [this] {
        if (rp()->classicRunning) {
          money = store().getInt(kKeyMoney);
          showCoins();
        }
      });
  runAction(countUp);
  RuntimeParam::playAddCoinEffect();
}

// --- tools -------------------------------------------------------------------

void gameLayer::scheduleToolHop() {
  schedule([this](float dt) { toolRunActionUpdate(dt); }, 10.0f, kHopKey);
}

void gameLayer::toolRunActionUpdate(float) {
  if (zhadanDisabled && !zhadanDisabled->isVisible() && zhadanIcon) zhadanIcon->runAction(hopTwice());
  if (rollbackDisabled && !rollbackDisabled->isVisible() && rollbackIcon) {
    rollbackIcon->runAction(eng::Sequence::create({eng::DelayTime::create(2.3f), hopTwice()}));
  }
}

void gameLayer::setHammerTargeting(bool on) {
  for (Hexagon* tile : boardHexagons) tile->hammerMode = on;
  hammerMode = on;
}

void gameLayer::btnZhadanTouch() {
  if (!rp()->buttonsEnabled) return;
  // Coins may have arrived since the label was last read.
  money = store().getInt(kKeyMoney);
  const bool helpShown = zhadanHelp && zhadanHelp->isVisible();
  switch (board::hammerPress(helpShown, money, hammerCost, boardHexagons.empty(), hammerMode)) {
    case board::HammerPress::ShowHelp:
      zhadanHelp->setVisible(false);
      store().setBool(kKeyChuiziHelp, true);
      RuntimeParam::playBtnEffect();
      if (GameScreens::instance().openHelp) {
        GameScreens::instance().openHelp(1, 999999);
      } else {
        logMissingScreen("help pages");
      }
      break;
    case board::HammerPress::OpenStore:
      RuntimeParam::playLackCoinEffect();
      if (GameScreens::instance().openStore) {
        GameScreens::instance().openStore(99999);
      } else {
        logMissingScreen("store");
      }
      break;
    case board::HammerPress::Tap:
      RuntimeParam::playTapEffect();
      break;
    case board::HammerPress::TargetingOn:
      RuntimeParam::playBtnEffect();
      setHammerTargeting(true);
      unschedule(kHopKey);
      break;
    case board::HammerPress::TargetingOff:
      RuntimeParam::playBtnEffect();
      setHammerTargeting(false);
      break;
  }
}

void gameLayer::hammerBlow(Hexagon* tile) {
  unschedule(kHopKey);
  eng::RefPtr<Hexagon> keep(tile);
  tile->hammerHit = false;
  // The blow is paid from the stored coins at this moment, so coins that
  // arrived meanwhile are neither lost nor spent twice.
  const int available = store().getInt(kKeyMoney);
  if (available < hammerCost) {
    money = available;
    showCoins();
    setHammerTargeting(false);
    RuntimeParam::playLackCoinEffect();
    return;
  }
  RuntimeParam::playChuiziEffect();
  money = available - hammerCost;
  store().setInt(kKeyMoney, money);
  showCoins();
  store().setInt(kKeyChuiziUseCount, store().getInt(kKeyChuiziUseCount) + 1);
  store().setInt(kKeyChuiziAllUseCount, store().getInt(kKeyChuiziAllUseCount) + 1);
  RuntimeParam::submitAchievements();

  boardart::OneShot shot = pShot("4");
  shot.timeScale = 1.0f;
  shot.tint = Hexagon::colourOf(tile->number);
  boardart::playOnce(this, shot, tileCentre(tile->getPosition()), kEffectZ);

  saveRollback();
  const long index = boardHexagons.indexOf(tile);
  board::Board b = ruleBoard();
  if (index >= 0 && board::hammerBlow(b, static_cast<int>(index))) {
    tile->removeFromParent();
    boardHexagons.eraseAt(static_cast<std::size_t>(index));
    applyCells(b.cells);
  }
  setHammerTargeting(false);
  writeJsonData();
}

// --- undo --------------------------------------------------------------------

void gameLayer::saveRollback() {
  rollbackSnapshot = board::takeSnapshot(ruleBoard(), trayValue(leftHexagon), trayValue(rightHexagon), score, bounds());
}

void gameLayer::btnRollbackTouch() {
  if (!rp()->buttonsEnabled) return;
  // A drop whose post-drop step has not run yet cannot be taken back halfway.
  if (postDropPending) return;
  money = store().getInt(kKeyMoney);
  const bool helpShown = rollbackHelp && rollbackHelp->isVisible();
  const board::UndoPress press = board::undoPress(helpShown, money, rollbackCost, rollbackSnapshot.empty());
  if (press == board::UndoPress::ShowHelp) {
    rollbackHelp->setVisible(false);
    store().setBool(kKeyRollbackHelp, true);
    RuntimeParam::playBtnEffect();
    if (GameScreens::instance().openHelp) {
      GameScreens::instance().openHelp(2, 999999);
    } else {
      logMissingScreen("help pages");
    }
    return;
  }
  setHammerTargeting(false);
  if (press == board::UndoPress::OpenStore) {
    RuntimeParam::playLackCoinEffect();
    if (GameScreens::instance().openStore) {
      GameScreens::instance().openStore(99999);
    } else {
      logMissingScreen("store");
    }
    return;
  }
  // Nothing to undo, or the tutorial is not done (then nothing would be
  // restored): only the tap sound, and nothing is charged.
  if (press == board::UndoPress::Tap || !store().getBool(kKeyJiaocheng)) {
    RuntimeParam::playTapEffect();
    return;
  }
  RuntimeParam::playBtnEffect();
  // The points of the undone move must be neither shown nor stored.
  stopScoreCountUps();
  money = store().getInt(kKeyMoney) - rollbackCost;
  store().setInt(kKeyMoney, money);
  showCoins();
  spawner.repeatNextSpawn = true;
  runRollback();
  store().setInt(kKeyRollbackUseCount, store().getInt(kKeyRollbackUseCount) + 1);
  store().setInt(kKeyRollbackAllUseCount, store().getInt(kKeyRollbackAllUseCount) + 1);
  RuntimeParam::submitAchievements();
}

void gameLayer::runRollback() {
  const board::RollbackSnapshot taken = rollbackSnapshot;
  board::Board b = ruleBoard();
  board::RestoredState restored;
  if (!board::restoreSnapshot(b, rollbackSnapshot, store().getBool(kKeyJiaocheng), restored)) return;
  RuntimeParam::playRollbackEffect();
  // The undone move's chain ends with it.
  unschedule(kRescanKey);
  combo = 1;
  for (Hexagon* tile : boardHexagons) tile->removeFromParent();
  boardHexagons.clear();
  for (const board::SnapshotTile& s : taken.tiles) {
    Hexagon* tile = Hexagon::create(s.tile.i, s.tile.j, s.tile.value());
    if (!tile) continue;
    tile->setPosition(s.x, s.y);
    addChild(tile, 0);
    boardHexagons.pushBack(tile);
  }
  bindHexagonAroundByVector(boardHexagons.raw());
  applyCells(b.cells);
  if (leftHexagon) {
    leftHexagon->number = restored.tray[0].number;
    leftHexagon->isTool = restored.tray[0].isTool;
  }
  if (rightHexagon) {
    rightHexagon->number = restored.tray[1].number;
    rightHexagon->isTool = restored.tray[1].isTool;
  }
  applyBounds(restored.bounds);
  score = restored.score;
  shownScore = score;
  showScore();
  writeJsonData();
}

// --- saved board -------------------------------------------------------------

std::string gameLayer::boardFilePath() {
  return eng::FileUtils::instance().writablePath() + RuntimeParam::kClassicBoardFile;
}

void gameLayer::writeJsonData() {
  writeBoardText(ruleBoard().tiles);
}

void gameLayer::writeBoardText(const std::vector<board::Tile>& tiles) {
  const std::string text = board::writeBoardText(trayValue(leftHexagon), trayValue(rightHexagon), tiles);
  if (!eng::FileUtils::instance().writeFileAtomic(boardFilePath(), text)) {
    eng::logf("gameLayer: the board could not be saved to %s", boardFilePath().c_str());
  }
  store().setInt(kKeyScore, score);
}

bool gameLayer::readJsonData() {
  eng::FileUtils& files = eng::FileUtils::instance();
  // Checked before a byte is read: a pipe in the file's place would hang the
  // start, a huge file would fill memory. Either is set aside like damage.
  using Status = eng::FileUtils::ReadStatus;
  const eng::FileUtils::ReadResult read = files.readFileChecked(boardFilePath(), board::kMaxSavedBoardBytes);
  if (read.status == Status::NotRegular || read.status == Status::TooLarge) {
    setAsideDamagedBoard(read.reason);
    return false;
  }
  const std::optional<std::string> text = read.ok() ? std::optional<std::string>(read.data) : std::nullopt;
  if (!text || text->empty()) return false;
  const board::LoadResult loaded = board::parseBoardText(*text, ruleBoard().cells);
  if (loaded.status == board::LoadStatus::NoGame) return false;
  if (loaded.status == board::LoadStatus::Damaged) {
    setAsideDamagedBoard(loaded.error);
    return false;
  }
  auto replaceTray = [this](bool left, const board::TileValue& value) {
    eng::RefPtr<Hexagon>& slot = left ? leftHexagon : rightHexagon;
    if (slot) {
      eng::Director::instance().eventDispatcher().removeEventListenersForTarget(slot.get());
      slot->removeFromParent();
    }
    newTrayTile(left, &value);
  };
  if (loaded.saved.left) replaceTray(true, *loaded.saved.left);
  if (loaded.saved.right) replaceTray(false, *loaded.saved.right);
  for (const board::Tile& t : loaded.saved.tiles) {
    if (Hexagon* tile = makeBoardTile(t.i, t.j, t.number, t.isTool)) boardHexagons.pushBack(tile);
  }
  markOccupied();
  return !boardHexagons.empty();
}

void gameLayer::setAsideDamagedBoard(const std::string& reason) {
  eng::FileUtils& files = eng::FileUtils::instance();
  const std::string path = boardFilePath();
  // Keep every damaged file: the first free name wins.
  std::string aside = path + ".damaged";
  for (int n = 1; files.exists(aside) && n < 1000; ++n) aside = path + ".damaged." + std::to_string(n);
  const bool kept = files.renameFile(path, aside);
  eng::logf("gameLayer: the saved board is damaged (%s); %s; a new game starts", reason.c_str(),
            kept ? ("kept as " + aside).c_str() : "it could not be set aside");
  if (!kept) return;
  // A new game, as after a finished one: score and use counts back to 0.
  rp()->gameMode = 0;
  rp()->overRefreshParam();
  score = 0;
  shownScore = 0;
  showScore();
}

void gameLayer::initChckerboard() {
  board::Board b = ruleBoard();
  board::Bounds bd = bounds();
  board::dealOpeningBoard(b, bd);
  applyBounds(bd);
  for (const board::Tile& t : b.tiles) {
    if (Hexagon* tile = makeBoardTile(t.i, t.j, t.number, t.isTool)) boardHexagons.pushBack(tile);
  }
  markOccupied();
  writeJsonData();
}

// --- game over and gift box --------------------------------------------------

void gameLayer::checkCrash() {
  if (boardHexagons.size() >= floors.size() && !gameOverHandled) {
    gameOverHandled = true;
    checkCrashEvent();
  }
}

void gameLayer::checkCrashEvent() {
  // The tiles stay on screen; the game no longer counts them.
  boardHexagons.clear();
  eng::FileUtils::instance().removeFile(boardFilePath());
  // A count-up still running would store its score after the game ended.
  if (getActionByTag(kScoreCountUpTag)) {
    stopScoreCountUps();
    shownScore = score;
    showScore();
    endScoreCountUp(false);
  }
  store().setInt(kKeyScore, 0);
  rp()->classicFinalScore = score;
  eng::EventDispatcher& dispatcher = eng::Director::instance().eventDispatcher();
  if (leftHexagon) dispatcher.removeEventListenersForTarget(leftHexagon.get());
  if (rightHexagon) dispatcher.removeEventListenersForTarget(rightHexagon.get());
  GameScreens& screens = GameScreens::instance();
  if (sdk()->myIfSucFetchIncentivizedVideoWithPlacement(0)) {
    if (screens.openBeforeOver) {
      screens.openBeforeOver();
    } else {
      logMissingScreen("before-game-over");
    }
    return;
  }
  if (!screens.openOver) {
    // Without the end-of-game screens the full board stays in view.
    logMissingScreen("game-over");
    return;
  }
  eng::RefPtr<gameLayer> keep(this);
  unscheduleUpdate();
  removeFromParent();
  rp()->classicRunning = false;
  screens.openOver(9999);
}

void gameLayer::giftboxTimeUpdate(float) {
  int count = store().getInt(kKeyGiftboxTimeCount);
  int progress = store().getInt(kKeyProgressbarCount);
  // Only ask the platform about a video when the box could show this second.
  const int next = count < INT_MAX ? count + 1 : count;
  const bool videoReady = progress <= 4 && next > 120 && board::giftBoxWindow(next) &&
                          sdk()->myIfSucFetchIncentivizedVideoWithPlacement(0) != 0;
  const board::GiftBoxTick tick = board::giftBoxTick(count, progress, videoReady, giftShown);
  store().setInt(kKeyGiftboxTimeCount, count);
  store().setInt(kKeyProgressbarCount, progress);
  if (tick == board::GiftBoxTick::Unchanged) return;
  const bool show = tick == board::GiftBoxTick::Show;
  if (giftAnimation) giftAnimation->setVisible(show);
  if (giftTouchArea) giftTouchArea->setVisible(show);
}

// --- per frame ---------------------------------------------------------------

void gameLayer::updateButtons() {
  const bool undoHelp = rollbackHelp && rollbackHelp->isVisible();
  const bool hammerHelp = zhadanHelp && zhadanHelp->isVisible();
  if (rollbackDisabled) rollbackDisabled->setVisible(rollbackSnapshot.empty() && !undoHelp);
  if (zhadanDisabled) zhadanDisabled->setVisible(board::hammerDisabledShown(boardHexagons.empty(), hammerHelp));
  hammerCost = board::toolPrice(board::kHammerBasePrice, store().getInt(kKeyChuiziUseCount));
  rollbackCost = board::toolPrice(board::kUndoBasePrice, store().getInt(kKeyRollbackUseCount));
  if (zhadanPrice) zhadanPrice->setString(std::to_string(hammerCost));
  if (rollbackPrice) rollbackPrice->setString(std::to_string(rollbackCost));
}

void gameLayer::update(float) {
  RuntimeParam* params = rp();
  if (params->refreshCoinLabel) {
    params->refreshCoinLabel = false;
    money = store().getInt(kKeyMoney);
    showCoins();
  }
  if (params->giftAddMoneyEffect) {
    params->giftAddMoneyEffect = false;
    const int amount = params->giftBoxReward;
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), eng::CallFunc::create([this, amount] { addMoneyEffect(amount); })}));
  }
  if (params->dailyClosedInFirstGame) {
    params->dailyClosedInFirstGame = false;
    runAction(
        eng::Sequence::create({eng::DelayTime::create(0.5f), eng::CallFunc::create([this] { addMoneyEffect(300); })}));
  }
  if (params->storeOpen) {
    money = store().getInt(kKeyMoney);
    showCoins();
  }
  updateButtons();
  for (std::size_t k = 0; k < boardHexagons.size(); ++k) {
    if (boardHexagons[k]->hammerHit) {
      hammerBlow(boardHexagons[k]);
      k = static_cast<std::size_t>(-1);
    }
  }
  if (params->closeGameLayer) {
    params->closeGameLayer = false;
    unscheduleUpdate();
    eng::RefPtr<gameLayer> keep(this);
    removeFromParent();
    params->classicRunning = false;
  }
}

void gameLayer::dumpFields(nlohmann::json& out) const {
  out["game"] = {{"score", score},
                 {"shownScore", shownScore},
                 {"money", money},
                 {"combo", combo},
                 {"mergeScore", mergeScore},
                 {"rollbackCost", rollbackCost},
                 {"hammerCost", hammerCost},
                 {"hammerMode", hammerMode},
                 {"inputEnabled", inputEnabled},
                 {"dragState", dragState},
                 {"targetFloorIndex", targetFloorIndex},
                 {"repeatNextSpawn", spawner.repeatNextSpawn},
                 {"lastSpawnNumber", spawner.lastSpawnNumber},
                 {"lastSpawnIsTool", spawner.lastSpawnIsTool},
                 {"snapshotTiles", rollbackSnapshot.tiles.size()},
                 {"boardTiles", boardHexagons.size()},
                 {"giftShown", giftShown},
                 {"gameOverHandled", gameOverHandled}};
}
