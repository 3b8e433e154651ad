#include "board/gameLayer.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <optional>

#include "actions/Actions.h"
#include "base/Clock.h"
#include "base/Create.h"
#include "base/Log.h"
#include "board/Floor.h"
#include "board/Hexagon.h"
#include "board/rules/Cells.h"
#include "board/rules/Tools.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/SkeletonAnimation.h"
#include "screens/ScreenRegistry.h"
#include "sdk/Achievements.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

constexpr const char* kRescanKey = "checkHexagonUpdate";
constexpr const char* kLoadedOverKey = "loadedGameOver";
// The first combo achievement's row; rows 39 to 43 are the chain levels.
constexpr int kFirstComboRow = 39;
// The undo icon hops this long after the hammer's.
constexpr float kUndoHopDelay = 2.3f;

eng::SettingsStore& store() {
  return eng::SettingsStore::instance();
}
RuntimeParam* rp() {
  return RuntimeParam::getInstance();
}
MySdkTool* sdk() {
  return MySdkTool::getMySdkTool();
}

ScreenRegistry& screens() {
  return ScreenRegistry::instance();
}

OpenArgs helpPage(int page) {
  OpenArgs args;
  args.page = page;
  return args;
}

eng::Size visibleSize() {
  return eng::Director::instance().getVisibleSize();
}

}  // namespace

// --- life --------------------------------------------------------------------

gameLayer* gameLayer::create() {
  return eng::create<gameLayer>();
}

gameLayer::gameLayer()
    : W(visibleSize().width),
      H(visibleSize().height),
      game_(board::classicCells(W, H)),
      view_(this),
      tray_(this, view_, *this),
      display_(this, {W, H}),
      hop_(this, [this] { toolRunActionUpdate(0); }),
      save_(RuntimeParam::kClassicBoardFile,
            {kKeyScore, kKeyScoreBoardDigest, kKeyScorePrevious, kKeyScorePreviousBoardDigest}),
      money(display_.money),
      score(game_.score()),
      shownScore(display_.shownScore),
      combo(game_.combo()),
      moveStages(view_.moveStages),
      stageTime(view_.stageTime),
      burstTime(view_.burstTime),
      inputEnabled(tray_.inputEnabled),
      dragSlot(tray_.dragSlot),
      dragState(tray_.dragState),
      targetFloorIndex(tray_.targetFloorIndex),
      firstMoveDone(tray_.firstMoveDone),
      previewShown(tray_.previewShown),
      spawner(game_.spawner()),
      floors(view_.floors),
      boardHexagons(view_.tiles),
      previewHexagons(tray_.previewHexagons),
      leftHexagon(tray_.node(0)),
      rightHexagon(tray_.node(1)),
      rollbackSnapshot(game_.snapshot()),
      rollbackBtn(rollbackTool_.parts().button),
      rollbackDisabled(rollbackTool_.parts().disabled),
      rollbackIcon(rollbackTool_.parts().icon),
      rollbackHelp(rollbackTool_.parts().help),
      rollbackPrice(rollbackTool_.parts().price),
      zhadanBtn(zhadanTool_.parts().button),
      zhadanDisabled(zhadanTool_.parts().disabled),
      zhadanIcon(zhadanTool_.parts().icon),
      zhadanHelp(zhadanTool_.parts().help),
      zhadanPrice(zhadanTool_.parts().price) {}

gameLayer::~gameLayer() {
  sdk()->myAddDayCompleteLevel();
  unscheduleUpdate();
  gift_.stop();
  hop_.stop();
}

bool gameLayer::init() {
  // Construction.
  money = store().getInt(kKeyMoney);
  rollbackCost = board::kUndoBasePrice;
  hammerCost = board::kHammerBasePrice;
  inputEnabled = true;
  targetFloorIndex = -1;
  rp()->gameMode = 0;
  eng::Clock::instance().seedRandom();
  // The end-of-game screen compares the final score against this.
  store().setInt(kKeyBeforeMaxScore, store().getInt(kKeyMaxScore));

  // Initialisation: the layout and its widget table, then the board.
  if (!initScreen(kId, kLayout, eng::Color4B{54, 54, 54, 255})) return false;
  initParam();
  initUI();
  initFloor();
  if (floors.empty()) return false;
  listenerTouchEvent();
  startGame();
  if (!leftHexagon || !rightHexagon) return false;
  scheduleUpdate();
  gift_.start();
  hop_.start();
  sdk()->myAddDayStartLevel();
  return true;
}

void gameLayer::initParam() {
  targetFloorIndex = -1;
  dragState = 0;
  leftHexagon.reset();
  rightHexagon.reset();
  const board::TraySlots slots = board::traySlots(W);
  leftSlot = {slots.leftX, slots.y};
  rightSlot = {slots.rightX, slots.y};
  middleSlot = {slots.middleX, slots.y};
  tray_.setSlot(0, {leftSlot, 1});
  tray_.setSlot(1, {rightSlot, 2});
  tray_.watch(&game_.board());
  // The score of a saved game comes with its board (readJsonData); a new
  // game starts at 0.
  savedScore_ = 0;
  shownScore = 0;
}

void gameLayer::onEnter() {
  Screen::onEnter();
  rp()->classicRunning = true;
}

// The model's start (tray, saved game or opening board, first scan), then
// the nodes that show it.
void gameLayer::startGame() {
  // The model draws with the bounds as they stood when the screen was
  // built; a damaged file set aside below resets the stored ones.
  game_.setBounds(storedBounds());
  (void)readJsonData();
  const board::ClassicGame::StartResult started = game_.start(savedFileLoaded_ ? &saved_ : nullptr, savedScore_);

  // The tray tiles as they were made: the first two, then a new one for
  // each saved tray record.
  showTrayTile(0, started.firstTray[0]);
  showTrayTile(1, started.firstTray[1]);
  for (int slot = 0; slot < 2; ++slot) {
    if (!started.remade[slot]) continue;
    if (const eng::RefPtr<Hexagon> old = tray_.node(slot)) {
      Tray::stopTouches(old.get());
      old->removeFromParent();
    }
    showTrayTile(slot, game_.tray(slot));
  }
  if (started.dealt) {
    initChckerboard();
  } else {
    for (const board::Tile& tile : game_.board().tiles) (void)view_.addTile(tile);
    view_.showOccupancy(game_.board());
  }
  shownScore = score;
  display_.showScore();

  // The first scan finishes any merge left on the loaded or dealt board.
  const bool changed = showScan(started.scan);
  applyBounds();
  // Saved now, so a relaunch neither deals again nor merges and scores the
  // same group again.
  if (started.gameOver) {
    // A game whose end was cut short: it ends now, as after the placement
    // that filled the board, once the screen is on stage.
    scheduleOnce([this](float) { checkCrash(); }, 0.0f, kLoadedOverKey);
  } else if (started.dealt || changed) {
    writeJsonData();
  }
}

// --- layout ------------------------------------------------------------------

void gameLayer::initUI() {
  root_up = find("root_up");
  root_down = find("root_down");
  bindTool(rollbackTool_, "RollbackBtn", "Text_5_0", store().getBool(kKeyRollbackHelp), [this] { btnRollbackTouch(); });
  bindTool(zhadanTool_, "ZhadanBtn", "Text_5", store().getBool(kKeyChuiziHelp), [this] { btnZhadanTouch(); });

  coinText = find<eng::ui::Text>("root_up/coin");
  scoreText = find<eng::ui::Text>("root_up/score");
  bestText = find<eng::ui::Text>("root_up/best");
  display_.bind(scoreText, bestText, coinText);
  money = store().getInt(kKeyMoney);
  display_.showCoins();
  // The pause button clicks like every button; its handler clicks itself
  // only when called directly.
  pauseButton = onPress("root_up/Button_1", [this] { openPause(); });
  display_.showScore();
  bestText->setString(std::to_string(store().getInt(kKeyMaxScore)));

  // The gift box, hidden until its check shows it; a tap takes it and opens
  // the gift screen.
  gift_.build(this, H);
  giftAnimation = gift_.animation();
  giftTouchArea = gift_.touchArea();
  onPress(
      giftTouchArea,
      [this] {
        gift_.taken();
        (void)screens().open(ScreenId::CoinGift1, this);
      },
      PressOptions{.click = false});
}

void gameLayer::bindTool(ToolButton& tool, std::string_view button, std::string_view price, bool helpSeen,
                         std::function<void()> press) {
  const std::string at = "root_down/" + std::string(button);
  tool.bind({find<eng::ui::Widget>(at), find(at + "/Image_5"), find(at + "/Image_8"), find(at + "/Image_10"),
             find<eng::ui::Text>("root_down/" + std::string(price))},
            helpSeen);
  // The tool buttons play their own sounds, one for each outcome.
  onPress(tool.parts().button, std::move(press), PressOptions{.click = false});
}

void gameLayer::btnPauseTouch() {
  if (!rp()->buttonsEnabled) return;
  RuntimeParam::playBtnEffect();
  openPause();
}

void gameLayer::openPause() {
  (void)screens().open(ScreenId::Pause);
}

// --- cells -------------------------------------------------------------------

void gameLayer::initFloor() {
  (void)view_.buildCells(game_.board().cells);
}

void gameLayer::bindHexagonAroundByVector(std::vector<eng::RefPtr<Hexagon>> tiles) {
  BoardView::bindNeighbours(tiles);
}

board::Bounds gameLayer::storedBounds() const {
  return {rp()->classicMaxNumber, rp()->classicMinNumber};
}

void gameLayer::applyBounds() {
  rp()->classicMaxNumber = game_.bounds().maxNumber;
  rp()->classicMinNumber = game_.bounds().minNumber;
}

// --- tray --------------------------------------------------------------------

void gameLayer::newHexagon(bool left) {
  const int slot = left ? 0 : 1;
  showTrayTile(slot, game_.newTrayTile(slot));
  applyBounds();
}

void gameLayer::showTrayTile(int slot, board::TileValue value) {
  (void)tray_.makeTile(slot, value);
}

void gameLayer::listenerTouchEvent() {
  tray_.listenerTouchEvent();
}

// --- dragging ----------------------------------------------------------------

bool gameLayer::onTouchBegan(eng::Touch* touch, Hexagon* tile) {
  return tray_.touchBegan(touch, tile);
}

void gameLayer::onTouchMoved(eng::Touch* touch, Hexagon* tile) {
  tray_.touchMoved(touch, tile);
}

void gameLayer::onTouchEened(eng::Touch* touch, Hexagon* tile) {
  tray_.touchEnded(touch, tile);
}

bool gameLayer::trayMayTouch() {
  return rp()->gameInputEnabled;
}

void gameLayer::trayTouched(int) {
  // A touch on a tray tile ends hammer targeting.
  setHammerTargeting(false);
}

void gameLayer::trayTouchDecided(int, bool accepted) {
  hop_.stop();
  // A refused touch gets no end event, so the hop resumes here.
  if (!accepted) hop_.start();
}

void gameLayer::trayReleasing(int) {
  inputEnabled = false;
  hop_.start();
}

void gameLayer::trayReleased(int slot, Hexagon* tile, Tray::Release how) {
  switch (how) {
    case Tray::Release::Away:
      RuntimeParam::playNoputEffect();
      returnTile(tile);
      break;
    case Tray::Release::Tap:
      RuntimeParam::playTapEffect();
      returnTile(tile);
      break;
    case Tray::Release::OverCell:
      placeTile(slot, tile);
      break;
  }
}

void gameLayer::returnTile(Hexagon* tile) {
  tray_.returnToSlot(tile);
  inputEnabled = true;
}

void gameLayer::placeTile(int slot, Hexagon* tile) {
  // The model takes the undo snapshot and puts the tile on the cell.
  const int cell = targetFloorIndex;
  if (!game_.drop(slot, cell)) {
    returnTile(tile);
    return;
  }
  RuntimeParam::playPutEffect();
  view_.adoptTile(tile, cell);
  view_.showOccupancy(game_.board());
  // Placed tiles are never dragged again.
  Tray::stopTouches(tile);
  postDropPending = true;
  auto* step = eng::Sequence::create(
      {eng::DelayTime::create(kPostDropDelay), eng::CallFunc::create([this] { postDropStep(); })});
  step->setTag(kPostDropTag);
  runAction(step);
}

void gameLayer::postDropStep() {
  postDropPending = false;
  const board::ClassicGame::PlacementResult placed = game_.postDrop();
  if (!placed.placed) return;
  (void)showScan(placed.scan);
  showTrayTile(placed.slot, placed.newTrayTile);
  applyBounds();
  // The move that ends the game saves no full board: the game-over handling
  // removes the file, and a kill before it finds the board before the move.
  if (!placed.gameOver) writeJsonData();
  checkCrash();
  inputEnabled = true;
}

// --- merging -----------------------------------------------------------------

void gameLayer::checkHexagonUpdate(float) {
  (void)showScan(game_.continueChain());
  applyBounds();
}

void gameLayer::continueChain() {
  // The post-drop step saved where the chain ends; this step only gets
  // there (the save writes nothing for the same board and score), unless
  // something changed the chain meanwhile.
  const bool changed = showScan(game_.continueChain());
  applyBounds();
  if (changed) writeJsonData();
}

bool gameLayer::showScan(const board::ScanResult& scan) {
  // A new scan replaces the re-scan a step before it armed.
  if (!boardHexagons.empty()) unschedule(kRescanKey);
  const bool merged = view_.showScan(scan, game_.board(), [this] { inputEnabled = true; });
  if (!merged) return !scan.fizzled.empty();
  mergeStepStarted(*scan.merge);
  // One delayed re-scan, after this step's animation: the next chain step.
  scheduleOnce([this](float) { continueChain(); }, scan.merge->chainDelay, kRescanKey);
  return true;
}

void gameLayer::mergeStepStarted(const board::MergeStep& step) {
  inputEnabled = false;
  mergeScore = step.mergeScore;
  display_.addPoints(step.mergeScore, step.combo, Hexagon::colourOf(step.number), [this] { endScoreCountUp(); });
  if (store().getInt(kKeyMaxNumber) < step.newNumber) store().setInt(kKeyMaxNumber, step.newNumber);
  for (int r = 0; r < step.achievementCount(); ++r) sdk()->ReportAchievement(achievementId(kFirstComboRow + r));
}

// --- scoring -----------------------------------------------------------------

// The score is stored with its board (writeJsonData), never on its own.
void gameLayer::endScoreCountUp() {
  if (rp()->classicLaunchBest < score) rp()->classicLaunchBest = score;
  RuntimeParam::submitAchievements();
  sdk()->mySubmitScore(0, 0);
  sdk()->mySubmitMaxNumber();
}

void gameLayer::addMoneyEffect(int amount) {
  display_.addCoins(amount, [this] {
    if (rp()->classicRunning) {
      money = store().getInt(kKeyMoney);
      display_.showCoins();
    }
  });
}

// --- tools -------------------------------------------------------------------

void gameLayer::toolRunActionUpdate(float) {
  zhadanTool_.hop(0);
  rollbackTool_.hop(kUndoHopDelay);
}

void gameLayer::setHammerTargeting(bool on) {
  view_.setHammerMode(on);
  hammerMode = on;
}

void gameLayer::btnZhadanTouch() {
  if (!rp()->buttonsEnabled) return;
  // A finished game takes no more tools.
  if (gameOverHandled) return;
  // Coins may have arrived since the label was last read.
  money = store().getInt(kKeyMoney);
  switch (board::hammerPress(zhadanTool_.helpShown(), money, hammerCost, game_.board().tiles.empty(), hammerMode)) {
    case board::HammerPress::ShowHelp:
      zhadanTool_.hideHelp();
      store().setBool(kKeyChuiziHelp, true);
      RuntimeParam::playBtnEffect();
      (void)screens().open(ScreenId::HelpPages, nullptr, helpPage(1));
      break;
    case board::HammerPress::OpenStore:
      RuntimeParam::playLackCoinEffect();
      (void)screens().open(ScreenId::Store);
      break;
    case board::HammerPress::Tap:
      RuntimeParam::playTapEffect();
      break;
    case board::HammerPress::TargetingOn:
      RuntimeParam::playBtnEffect();
      setHammerTargeting(true);
      hop_.stop();
      break;
    case board::HammerPress::TargetingOff:
      RuntimeParam::playBtnEffect();
      setHammerTargeting(false);
      break;
  }
}

void gameLayer::hammerBlow(Hexagon* tile) {
  hop_.stop();
  eng::RefPtr<Hexagon> keep(tile);
  tile->hammerHit = false;
  // The blow is paid from the stored coins at this moment, so coins that
  // arrived meanwhile are neither lost nor spent twice.
  const int available = store().getInt(kKeyMoney);
  if (available < hammerCost) {
    money = available;
    display_.showCoins();
    setHammerTargeting(false);
    RuntimeParam::playLackCoinEffect();
    return;
  }
  const long index = boardHexagons.indexOf(tile);
  // The model takes the undo snapshot and smashes the tile.
  if (index < 0 || !game_.hammer(static_cast<int>(index))) {
    setHammerTargeting(false);
    return;
  }
  RuntimeParam::playChuiziEffect();
  money = available - hammerCost;
  store().setInt(kKeyMoney, money);
  display_.showCoins();
  store().setInt(kKeyChuiziUseCount, store().getInt(kKeyChuiziUseCount) + 1);
  store().setInt(kKeyChuiziAllUseCount, store().getInt(kKeyChuiziAllUseCount) + 1);
  RuntimeParam::submitAchievements();
  view_.playHammer(tile);
  view_.removeTile(static_cast<int>(index));
  view_.showOccupancy(game_.board());
  setHammerTargeting(false);
  writeJsonData();
}

// --- undo --------------------------------------------------------------------

void gameLayer::saveRollback() {
  game_.saveRollback();
}

void gameLayer::btnRollbackTouch() {
  if (!rp()->buttonsEnabled) return;
  // A finished game takes no more tools.
  if (gameOverHandled) return;
  // A drop whose post-drop step has not run yet cannot be taken back halfway.
  if (postDropPending) return;
  money = store().getInt(kKeyMoney);
  const board::UndoPress press =
      board::undoPress(rollbackTool_.helpShown(), money, rollbackCost, rollbackSnapshot.empty());
  if (press == board::UndoPress::ShowHelp) {
    rollbackTool_.hideHelp();
    store().setBool(kKeyRollbackHelp, true);
    RuntimeParam::playBtnEffect();
    (void)screens().open(ScreenId::HelpPages, nullptr, helpPage(2));
    return;
  }
  setHammerTargeting(false);
  if (press == board::UndoPress::OpenStore) {
    RuntimeParam::playLackCoinEffect();
    (void)screens().open(ScreenId::Store);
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
  display_.stopCountUps();
  money = store().getInt(kKeyMoney) - rollbackCost;
  store().setInt(kKeyMoney, money);
  display_.showCoins();
  runRollback();
  store().setInt(kKeyRollbackUseCount, store().getInt(kKeyRollbackUseCount) + 1);
  store().setInt(kKeyRollbackAllUseCount, store().getInt(kKeyRollbackAllUseCount) + 1);
  RuntimeParam::submitAchievements();
}

void gameLayer::runRollback() {
  // The model restores board, tray, score and bounds; the next tray tile
  // repeats the last one drawn.
  if (!game_.undo(store().getBool(kKeyJiaocheng))) return;
  RuntimeParam::playRollbackEffect();
  // The undone move's chain ends with it.
  unschedule(kRescanKey);
  view_.rebuild(game_.board());
  bindHexagonAroundByVector(boardHexagons.raw());
  for (int slot = 0; slot < 2; ++slot) {
    if (const eng::RefPtr<Hexagon>& tile = tray_.node(slot)) {
      tile->number = game_.tray(slot).number;
      tile->isTool = game_.tray(slot).isTool;
    }
  }
  applyBounds();
  shownScore = score;
  display_.showScore();
  writeJsonData();
}

// --- saved board -------------------------------------------------------------

std::string gameLayer::boardFilePath() {
  return eng::FileUtils::instance().writablePath() + RuntimeParam::kClassicBoardFile;
}

void gameLayer::writeJsonData() {
  // The board and score where the chain in progress ends, as one: a restart
  // at any moment of the chain finds its end, with all its points. A failed
  // save is kept and tried again with the next move.
  const board::ClassicGame end = game_.settled();
  (void)save_.commit(end.saveText(), end.score());
}

bool gameLayer::readJsonData() {
  savedFileLoaded_ = false;
  saved_ = {};
  // A pipe or a huge file in the file's place is set aside like damage.
  SavedGame::Loaded found = save_.load(board::kMaxSavedBoardBytes);
  BoardFile::Contents& contents = found.contents;
  savedScore_ = found.score;
  std::string damage = contents.unusable;
  board::LoadResult loaded;
  if (damage.empty()) {
    if (!contents.text || contents.text->empty()) return false;
    loaded = board::parseBoardText(*contents.text, game_.board().cells);
    if (loaded.status == board::LoadStatus::NoGame) return false;
    if (loaded.status == board::LoadStatus::Damaged) damage = loaded.error;
  }
  if (!damage.empty()) {
    savedScore_ = 0;
    if (save_.setAside(damage, std::move(contents.text))) {
      // A new game, as after a finished one: score and use counts back to 0.
      rp()->gameMode = 0;
      rp()->overRefreshParam();
    }
    return false;
  }
  savedFileLoaded_ = true;
  saved_ = std::move(loaded.saved);
  return !saved_.tiles.empty();
}

void gameLayer::initChckerboard() {
  for (const board::Tile& tile : game_.board().tiles) (void)view_.addTile(tile);
  view_.showOccupancy(game_.board());
}

// --- game over and gift box --------------------------------------------------

void gameLayer::checkCrash() {
  if (game_.over() && !gameOverHandled) {
    gameOverHandled = true;
    checkCrashEvent();
  }
}

void gameLayer::checkCrashEvent() {
  // The tiles stay on screen; the game no longer counts them.
  view_.forgetTiles();
  // No board file, score 0: the next start is a new game.
  save_.clear();
  // A count-up still running would report its points after the game ended.
  if (display_.countingUp()) {
    display_.stopCountUps();
    shownScore = score;
    display_.showScore();
    endScoreCountUp();
  }
  rp()->classicFinalScore = score;
  tray_.lock();
  // The pre-game-over screen shows over the full board.
  if (sdk()->myIfSucFetchIncentivizedVideoWithPlacement(0)) {
    (void)screens().open(ScreenId::BeforeGameOver);
    return;
  }
  // Without the game-over screen the full board stays in view; open()
  // says that it is not part of this build.
  if (!screens().isBuilt(ScreenId::GameOver)) {
    (void)screens().open(ScreenId::GameOver);
    return;
  }
  eng::RefPtr<gameLayer> keep(this);
  unscheduleUpdate();
  removeFromParent();
  rp()->classicRunning = false;
  (void)screens().open(ScreenId::GameOver);
}

void gameLayer::giftboxTimeUpdate(float) {
  gift_.tick();
}

// --- per frame ---------------------------------------------------------------

void gameLayer::updateButtons() {
  // A finished game's tools do nothing, and look it.
  const bool undoHelp = rollbackTool_.helpShown();
  const bool hammerHelp = zhadanTool_.helpShown();
  rollbackTool_.showDisabled((rollbackSnapshot.empty() || gameOverHandled) && !undoHelp);
  zhadanTool_.showDisabled(board::hammerDisabledShown(game_.board().tiles.empty() || gameOverHandled, hammerHelp));
  hammerCost = board::toolPrice(board::kHammerBasePrice, store().getInt(kKeyChuiziUseCount));
  rollbackCost = board::toolPrice(board::kUndoBasePrice, store().getInt(kKeyRollbackUseCount));
  zhadanTool_.showPrice(hammerCost);
  rollbackTool_.showPrice(rollbackCost);
}

void gameLayer::update(float) {
  RuntimeParam* params = rp();
  if (params->refreshCoinLabel) {
    params->refreshCoinLabel = false;
    money = store().getInt(kKeyMoney);
    display_.showCoins();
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
    display_.showCoins();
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
                 {"giftShown", gift_.shown()},
                 {"gameOverHandled", gameOverHandled}};
}
