/*
 * Runs the second mode's screen: a SecondGame holds the rules, and the screen mirrors its state
 * with tile nodes, labels, tool buttons and the saved board. A placed tile passes through
 * placeTile(), a short delay, postDropStep() and slideNextTile(); slideEnded() then brings the new
 * pair and saves. A merge schedules a re-scan, which repeats until a scan merges nothing. Flags
 * such as inputEnabled, deleting_, postDropPending_, sharePending and mergeRunning_ hold back
 * moves or tools while a step runs, and gameOverHandled closes the game for good.
 */
#include "modes/gameLayer_single.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "actions/Actions.h"
#include "base/Clock.h"
#include "base/Create.h"
#include "board/Floor.h"
#include "board/Hexagon.h"
#include "board/rules/Cells.h"
#include "board/rules/Tools.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/SkeletonAnimation.h"
#include "screens/ScreenRegistry.h"
#include "screens/ZOrder.h"
#include "sdk/Achievements.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

constexpr const char* kRescanKey = "checkHexagonUpdate";
constexpr const char* kShareKey = "sharePrompt";
constexpr int kFirstComboRow = 39;
constexpr float kUndoHopDelay = 2.3f;
// The tray: the current tile in the middle, the next one 4a + 2b further
// right, its caption under it.
constexpr float kTrayY = board::kTrayLineY;
constexpr float kNextOffset = 4 * board::hexagonHalfWidth + 2 * board::hexagonGap;
constexpr float kNextScale = 0.6f;
const eng::Vec2 kNextLabelOffset(board::hexagonHalfWidth * 0.5f + 9, -50);
constexpr const char* kDeleteSkeleton = "spine/Delete/DeleteBtn.json";
constexpr const char* kDeleteAtlas = "spine/Delete/DeleteBtn.atlas";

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
eng::Rect worldBox(const eng::Node* node) {
  const eng::Size s = node->getContentSize();
  return node->nodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
}
eng::FiniteTimeAction* eased(eng::ActionInterval* action) {
  return eng::EaseSineInOut::create(action);
}

}  // namespace

// --- life --------------------------------------------------------------------

gameLayer_single* gameLayer_single::create() {
  return eng::create<gameLayer_single>();
}

// The rules, the board view, the tray and the score display own the values; members such as score,
// floors and curHexagon are bound to them. C++ initialises members in the order the class declares
// them, so game_, view_, tray_ and display_ have to be declared ahead of whatever is bound to
// them, whatever the order of this list. W and H come before game_ for the same reason, since the
// cells are computed from them.
gameLayer_single::gameLayer_single()
    : W(visibleSize().width),
      H(visibleSize().height),
      game_(board::classicCells(W, H)),
      view_(this),
      tray_(this, view_, *this),
      display_(this, {W, H}),
      hop_(this, [this] { toolRunActionUpdate(0); }),
      boardFile_(RuntimeParam::kSingleBoardFile),
      money(display_.money),
      score(game_.score()),
      shownScore(display_.shownScore),
      inputEnabled(tray_.inputEnabled),
      dragState(tray_.dragState),
      targetFloorIndex(tray_.targetFloorIndex),
      firstMoveDone(tray_.firstMoveDone),
      curHexagon(tray_.node(0)),
      nextHexagon(tray_.node(1)),
      floors(view_.floors),
      boardHexagons(view_.tiles),
      rollbackSnapshot(game_.snapshot()) {}

// Stops the frame update and both timers, as the hop timer's callback captures this screen and
// must not run once it is gone.
gameLayer_single::~gameLayer_single() {
  sdk()->myAddDayCompleteLevel();
  unscheduleUpdate();
  gift_.stop();
  hop_.stop();
}

bool gameLayer_single::init() {
  money = storedMoney();
  rollbackCost = board::kUndoBasePrice;
  deleteCost = board::kDeleteBasePrice;
  inputEnabled = true;
  targetFloorIndex = -1;
  rp()->gameMode = 1;
  // Seeding comes before startGame(), whose start() call draws the first pair; SecondGame leaves
  // the seed to its caller.
  eng::Clock::instance().seedRandom();
  // The end-of-game screen compares the final score against this.
  store().setInt(kKeyBeforeMaxScoreSingle, store().getInt(kKeyMaxScoreSingle));
  store().setBool(kKeyOpenSingle, true);

  if (!initScreen(kId, kLayout, eng::Color4B{54, 54, 54, 255})) return false;
  // These calls build on one another. The slots are set before tiles are made in them, the labels
  // are bound before startGame() shows a score, and the cells exist before tiles are added to
  // them. If either tray node is null afterwards, init() fails, so play begins with both.
  initParam();
  initUI();
  initFloor();
  if (floors.empty()) return false;
  listenerTouchEvent();
  startGame();
  if (!curHexagon || !nextHexagon) return false;
  scheduleUpdate();
  gift_.start();
  hop_.start();
  sdk()->myAddDayStartLevel();
  return true;
}

void gameLayer_single::initParam() {
  targetFloorIndex = -1;
  dragState = 0;
  curSlot = {W / 2 - board::hexagonHalfWidth, kTrayY};
  nextSlot = {curSlot.x + kNextOffset, kTrayY};
  tray_.setSlot(0, {curSlot, 1, true, 1.0f, false});
  tray_.setSlot(1, {nextSlot, 2, false, kNextScale, true});
  tray_.watch(&game_.board());
}

void gameLayer_single::onEnter() {
  Screen::onEnter();
  rp()->singleRunning = true;
}

void gameLayer_single::startGame() {
  // A damaged file is set aside first, so a new game draws with the
  // bounds of a new game.
  (void)readJsonData();
  game_.setBounds(storedBounds());
  // The test is on savedFileLoaded_, not on the result of readJsonData(), which is also false for
  // a valid file that holds no board tiles. Such a file is still passed on; start() then deals the
  // opening board at score 0.
  const board::SecondGame::StartResult started = game_.start(savedFileLoaded_ ? &saved_ : nullptr, savedScore_);
  // The appear animations show the tiles the game goes on with, restored
  // or drawn.
  showPair(game_.tray());
  if (started.dealt) {
    initChckerboard();
  } else {
    for (const board::Tile& tile : game_.board().tiles) (void)view_.addTile(tile);
    view_.showOccupancy(game_.board());
  }
  shownScore = score;
  display_.showScore();
  const bool changed = showScan(started.scan);
  applyBounds();
  // A new game stores its board and its score 0 at once.
  if (started.dealt || changed) writeJsonData();
}

// --- layout ------------------------------------------------------------------

void gameLayer_single::initUI() {
  rollbackTool_.bind({find<eng::ui::Widget>("root_down/RollbackBtn"), find("root_down/RollbackBtn/Image_5"),
                      find("root_down/RollbackBtn/Image_8"), find("root_down/RollbackBtn/Image_10"),
                      find<eng::ui::Text>("root_down/Text_5_0")},
                     store().getBool(kKeyRollbackHelp));
  onPress(
      rollbackTool_.parts().button, [this] { btnRollbackTouch(); }, PressOptions{.click = false});

  deleteBtn = find<eng::ui::Widget>("root_down/ZhadanBtn");
  deleteTool_.bind(
      {deleteBtn, nullptr, nullptr, find("root_down/ZhadanBtn/Image_10"), find<eng::ui::Text>("root_down/Text_5")},
      store().getBool(kKeyDeleteHelp));
  onPress(
      deleteBtn, [this] { btnZhadanTouch(); }, PressOptions{.click = false});
  // The button's look is its skeleton; the help badge stands above it.
  deleteSkeleton = eng::SkeletonAnimation::createWithJsonFile(kDeleteSkeleton, kDeleteAtlas, 1);
  if (deleteSkeleton) {
    deleteSkeleton->setPosition({90, 85});
    deleteSkeleton->setAnimation(0, "static", false);
    deleteBtn->addChild(deleteSkeleton, 0);
  }
  if (eng::Node* help = deleteTool_.parts().help) help->setLocalZOrder(1);

  coinText = find<eng::ui::Text>("root_up/coin");
  scoreText = find<eng::ui::Text>("root_up/score");
  bestText = find<eng::ui::Text>("root_up/best");
  display_.bind(scoreText, bestText, coinText);
  display_.showCoins();
  onPress("root_up/Button_1", [] { (void)screens().open(ScreenId::Pause); });
  display_.showScore();
  bestText->setString(std::to_string(store().getInt(kKeyMaxScoreSingle)));

  // The caption under the next tile, at the next slot's fixed place.
  const eng::Vec2 next(W / 2 - board::hexagonHalfWidth + kNextOffset, kTrayY);
  nextLabel = eng::Label::createWithTTF("NEXT", "Font/ARIALNB_0.TTF", 50);
  if (nextLabel) {
    nextLabel->setAnchorPoint({0.5f, 0.5f});
    nextLabel->setColor({142, 142, 142});
    nextLabel->setPosition(next + kNextLabelOffset);
    nextLabel->setName("txt_next");
    addChild(nextLabel);
  }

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

void gameLayer_single::initFloor() {
  (void)view_.buildCells(game_.board().cells);
}

// The runtime parameters hold the mode's bounds. They are handed to the rules once, before
// start(), and applyBounds() copies them back after the steps that scan, draw or undo, so the
// stored pair follows the game.
board::Bounds gameLayer_single::storedBounds() const {
  return {rp()->singleMaxNumber, rp()->singleMinNumber};
}

void gameLayer_single::applyBounds() {
  rp()->singleMaxNumber = game_.bounds().maxNumber;
  rp()->singleMinNumber = game_.bounds().minNumber;
}

int gameLayer_single::storedMoney() const {
  return store().getInt(kKeyMoney);
}

// --- tray --------------------------------------------------------------------

void gameLayer_single::newHexagon() {
  showPair(game_.newPair());
  applyBounds();
}

void gameLayer_single::showPair(const board::TrayPair& pair) {
  // The tile that slid over is replaced by the new current tile; the old
  // current one is on the board or gone.
  if (nextHexagon) {
    nextHexagon->removeFromParent();
    nextHexagon.reset();
  }
  curSlot = {W / 2 - board::hexagonHalfWidth, kTrayY};
  nextSlot = {curSlot.x + kNextOffset, kTrayY};
  // Only the first current tile appears with its effect; later ones are
  // the next tile that slid over, shown at once.
  (void)tray_.makeTile(0, pair.current, firstSpawn);
  firstSpawn = false;
  (void)tray_.makeTile(1, pair.next, true);
}

void gameLayer_single::listenerTouchEvent() {
  tray_.listenerTouchEvent();
}

bool gameLayer_single::onTouchBegan(eng::Touch* touch, Hexagon* tile) {
  return tray_.touchBegan(touch, tile);
}

void gameLayer_single::onTouchMoved(eng::Touch* touch, Hexagon* tile) {
  tray_.touchMoved(touch, tile);
}

void gameLayer_single::onTouchEened(eng::Touch* touch, Hexagon* tile) {
  tray_.touchEnded(touch, tile);
}

void gameLayer_single::trayReleasing(int) {
  // Input goes off as soon as a release begins, and the outcome decides when it returns:
  // returnTile() restores it at once, while a placement or a deletion leaves it off for the slide
  // that follows.
  inputEnabled = false;
  hop_.start();
}

void gameLayer_single::trayReleased(int, Hexagon* tile, Tray::Release how) {
  // The delete button is tried first. The call returns true only when the tile was really thrown
  // away; otherwise, for example with too few coins, the release goes on to be handled as an
  // ordinary tap, miss or placement.
  if (releaseOverDeleteButton(tile)) return;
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
      placeTile(tile);
      break;
  }
}

void gameLayer_single::returnTile(Hexagon* tile) {
  tray_.returnToSlot(tile);
  inputEnabled = true;
}

void gameLayer_single::placeTile(Hexagon* tile) {
  const int cell = targetFloorIndex;
  // drop() changes the rules' board first, and refuses a cell that is not free or a move made
  // while another is pending. The nodes follow only after it succeeds, so a refusal needs no more
  // than sending the tile home.
  if (!game_.drop(cell)) {
    returnTile(tile);
    return;
  }
  RuntimeParam::playPutEffect();
  view_.adoptTile(tile, cell);
  view_.showOccupancy(game_.board());
  Tray::stopTouches(tile);
  // The tray is busy until the next tile has slid over.
  if (deleteBtn) deleteBtn->setTouchEnabled(false);
  // The scan waits for kPostDropDelay, and this flag keeps both tool buttons shut until
  // postDropStep() clears it.
  postDropPending_ = true;
  auto* step = eng::Sequence::create(
      {eng::DelayTime::create(kPostDropDelay), eng::CallFunc::create([this] { postDropStep(); })});
  step->setTag(kPostDropTag);
  runAction(step);
}

void gameLayer_single::postDropStep() {
  postDropPending_ = false;
  const board::SecondGame::PlacementResult placed = game_.postDrop();
  if (!placed.placed) return;
  (void)showScan(placed.scan);
  applyBounds();
  // The slide starts even if this move ended the game; finishSlide() then returns null and
  // slideEnded() stops there. checkCrash() stays last because it can take the screen out of the
  // scene, after which no member should be touched.
  slideNextTile(0);
  checkCrash();
}

void gameLayer_single::slideNextTile(float delay) {
  if (!nextHexagon) return;
  // The steps run on the screen: the end replaces the tile that slid, which
  // must not be the node whose action is running.
  eng::RefPtr<Hexagon> sliding = nextHexagon;
  const eng::Vec2 to = curSlot;
  std::vector<eng::FiniteTimeAction*> steps;
  if (delay > 0) steps.push_back(eng::DelayTime::create(delay));
  steps.push_back(eng::CallFunc::create([sliding, to] {
    sliding->runAction(
        eased(eng::Spawn::create({eng::MoveTo::create(kSlideSeconds, to), eng::ScaleTo::create(kSlideSeconds, 1.0f)})));
  }));
  // The movement runs on the tile, so the screen waits the same kSlideSeconds before slideEnded()
  // replaces it. After a placement that is the whole time; after a deletion kDeleteFlightSeconds
  // is added in front.
  steps.push_back(eng::DelayTime::create(kSlideSeconds));
  steps.push_back(eng::CallFunc::create([this] { slideEnded(); }));
  auto* slide = eng::Sequence::create(steps);
  slide->setTag(kSlideTag);
  runAction(slide);
}

void gameLayer_single::slideEnded() {
  deleting_ = false;
  const board::TrayPair* pair = game_.finishSlide();
  // The move that ended the game brings no new tile and saves nothing.
  if (!pair || gameOverHandled) return;
  showPair(*pair);
  applyBounds();
  if (curHexagon) curHexagon->setVisible(true);
  if (deleteBtn) deleteBtn->setTouchEnabled(true);
  writeJsonData();
  // A share prompt still waiting keeps input off; shareStep() gives it back through
  // giveInputBack().
  if (!sharePending) inputEnabled = true;
}

// Called when a merge animation or the share wait ends. Either may finish while something else is
// still running, so input returns only when none of the holds is left; a slide under way is left
// to slideEnded().
void gameLayer_single::giveInputBack() {
  if (gameOverHandled || deleting_ || game_.busy() || sharePending || mergeRunning_) return;
  inputEnabled = true;
}

// --- merging -----------------------------------------------------------------

void gameLayer_single::checkHexagonUpdate(float) {
  (void)showScan(game_.continueChain());
  applyBounds();
}

void gameLayer_single::continueChain() {
  const bool changed = showScan(game_.continueChain());
  applyBounds();
  // A slide under way saves at its end, with the tray as it will stand.
  if (changed && !game_.busy()) writeJsonData();
}

// Shows one scan and returns whether it changed the board, which decides on saving in startGame()
// and continueChain(). A merge schedules continueChain(), which scans again and comes back here,
// so two merges in a row take three scans: the third finds nothing and ends the chain. A tool tile
// that fizzled counts as a change but starts no re-scan.
bool gameLayer_single::showScan(const board::ScanResult& scan) {
  if (!boardHexagons.empty()) unschedule(kRescanKey);
  const bool merged = view_.showScan(scan, game_.board(), [this] { mergeStepEnded(); });
  if (!merged) return !scan.fizzled.empty();
  mergeStepStarted(*scan.merge);
  scheduleOnce([this](float) { continueChain(); }, scan.merge->chainDelay, kRescanKey);
  return true;
}

void gameLayer_single::mergeStepStarted(const board::MergeStep& step) {
  inputEnabled = false;
  mergeRunning_ = true;
  mergeScore = step.mergeScore;
  display_.addPoints(step.mergeScore, step.combo, Hexagon::colourOf(step.number), [this] { endScoreCountUp(true); });
  // A new record tile of this mode above 9 opens the share dialog.
  const int stored = store().getInt(kKeyMaxNumberSingle);
  // The stored record rises with any larger number, but the prompt needs more than 9: going from 8
  // to 9 is just stored, while going from 9 to 10 also sets sharePending and holds input until
  // shareStep().
  if (stored < step.newNumber) {
    store().setInt(kKeyMaxNumberSingle, step.newNumber);
    if (board::shareOnNewRecord(stored, step.newNumber)) {
      sharePending = true;
      inputEnabled = false;
      scheduleOnce([this](float) { shareStep(); }, 2 * view_.stageTime + view_.burstTime + 0.05f, kShareKey);
    }
  }
  // Combo achievements sit in consecutive rows from kFirstComboRow: a count of 2 reports rows 39
  // and 40, a count of 0 reports none.
  for (int r = 0; r < step.achievementCount(); ++r) sdk()->ReportAchievement(achievementId(kFirstComboRow + r));
}

void gameLayer_single::mergeStepEnded() {
  mergeRunning_ = false;
  giveInputBack();
}

void gameLayer_single::shareStep() {
  sharePending = false;
  RuntimeParam::playShareEffect();
  sdk()->myShareApp("a.png");
  giveInputBack();
}

// --- scoring -----------------------------------------------------------------

void gameLayer_single::endScoreCountUp(bool storeScore) {
  // During a move the score is saved with the board at the slide's end.
  if (storeScore && !boardFile_.held() && !game_.busy() && !gameOverHandled) store().setInt(kKeyScoreSingle, score);
  if (rp()->singleLaunchBest < score) rp()->singleLaunchBest = score;
  RuntimeParam::submitAchievements();
  sdk()->mySubmitScore(0, 0);
  sdk()->mySubmitMaxNumber();
}

void gameLayer_single::addMoneyEffect() {
  // When the coin effect ends, the balance is read again from the store rather than added up here,
  // so coins spent while the effect ran are taken into account. singleRunning is tested because
  // the screen may have closed in the meantime.
  display_.addCoins(rp()->giftBoxReward, [this] {
    if (rp()->singleRunning) {
      money = storedMoney();
      display_.showCoins();
    }
  });
}

// --- tools -------------------------------------------------------------------

void gameLayer_single::toolRunActionUpdate(float) {
  if (deleteSkeleton) deleteSkeleton->setAnimation(0, "rock", false);
  rollbackTool_.hop(kUndoHopDelay);
}

void gameLayer_single::btnZhadanTouch() {
  if (!rp()->buttonsEnabled) return;
  // No tool during a move or after the game.
  if (gameOverHandled || deleting_ || postDropPending_ || game_.busy()) return;
  money = storedMoney();
  switch (board::deletePress(deleteTool_.helpShown(), money, deleteCost)) {
    case board::DeletePress::ShowHelp:
      deleteTool_.hideHelp();
      store().setBool(kKeyDeleteHelp, true);
      RuntimeParam::playBtnEffect();
      (void)screens().open(ScreenId::HelpPages, this, helpPage(3));
      break;
    case board::DeletePress::OpenStore:
      RuntimeParam::playLackCoinEffect();
      (void)screens().open(ScreenId::Store, this);
      break;
    case board::DeletePress::Delete:
      (void)deleteCurrent(Flight::Curved);
      break;
  }
}

bool gameLayer_single::overDeleteButton(const Hexagon* tile) const {
  return deleteBtn && tile && worldBox(tile).intersects(worldBox(deleteBtn));
}

bool gameLayer_single::releaseOverDeleteButton(Hexagon* tile) {
  if (!overDeleteButton(tile) || gameOverHandled || game_.busy()) return false;
  money = storedMoney();
  if (deleteTool_.helpShown()) {
    deleteTool_.hideHelp();
    store().setBool(kKeyDeleteHelp, true);
    RuntimeParam::playBtnEffect();
    (void)screens().open(ScreenId::HelpPages, this, helpPage(0));
    return false;
  }
  if (money >= deleteCost) return deleteCurrent(Flight::Straight);
  RuntimeParam::playLackCoinEffect();
  (void)screens().open(ScreenId::Store, this);
  return false;
}

bool gameLayer_single::deleteCurrent(Flight flight) {
  // Paid from the stored coins at this moment.
  const int available = storedMoney();
  // The order of the tests matters: beginDelete() changes the rules' state, so it is tried last,
  // after the coins and both nodes are known to be there. Once it succeeds the deletion is under
  // way, and slideEnded() must follow to finish it.
  if (available < deleteCost || !curHexagon || !nextHexagon || !game_.beginDelete()) return false;
  deleting_ = true;
  inputEnabled = false;
  deleteBtn->setTouchEnabled(false);
  if (deleteSkeleton) deleteSkeleton->setAnimation(0, "delete", false);
  RuntimeParam::playDeleteEffect();

  // The button's corner and size in the screen's space.
  const eng::Vec2 b = convertToNodeSpace(deleteBtn->getParent()->convertToWorldSpace(deleteBtn->getPosition()));
  const eng::Size s = deleteBtn->getContentSize();
  eng::RefPtr<Hexagon> gone = curHexagon;
  Tray::stopTouches(gone.get());
  eng::ActionInterval* move = nullptr;
  if (flight == Flight::Curved) {
    // A button at (600, 100) measuring 200 by 200 gives the end point (650, 200) and a first
    // control point at (800, 450).
    const eng::Vec2 end(b.x + s.width / 4, b.y + s.height / 4 + 50);
    move = eng::BezierTo::create(kDeleteFlightSeconds, {end.x + 150, end.y + 250}, {0, 0}, end);
  } else {
    move = eng::MoveTo::create(kDeleteFlightSeconds, b);
  }
  gone->runAction(eased(eng::Spawn::create({move, eng::ScaleTo::create(kDeleteFlightSeconds, 0.0f)})));
  // The flight runs during a wait as long; then the tile goes and the next
  // one slides over: 0.6 s in all.
  runAction(eng::Sequence::create({eng::DelayTime::create(kDeleteFlightSeconds), eng::CallFunc::create([this, gone] {
                                     gone->removeFromParent();
                                     // curHexagon is cleared only if it still is the thrown tile,
                                     // so a newer current tile would keep its place. The captured
                                     // reference holds the node alive until this step has run.
                                     if (curHexagon == gone) curHexagon.reset();
                                   })}));
  slideNextTile(kDeleteFlightSeconds);

  RuntimeParam::playChuiziEffect();
  money = available - deleteCost;
  store().setInt(kKeyMoney, money);
  display_.showCoins();
  // The first count sets the price: with the count at 1 updateButtons() computes 10 x 2 = 20
  // coins, at 2 it computes 40. The second count plays no part in the price.
  store().setInt(kKeyDeleteUseCount, store().getInt(kKeyDeleteUseCount) + 1);
  store().setInt(kKeyDeleteAllUseCount, store().getInt(kKeyDeleteAllUseCount) + 1);
  RuntimeParam::submitAchievements();
  return true;
}

// --- undo --------------------------------------------------------------------

void gameLayer_single::saveRollback() {
  // The model takes the snapshot with each drop; there is nothing else to keep.
}

void gameLayer_single::btnRollbackTouch() {
  if (!rp()->buttonsEnabled) return;
  if (gameOverHandled || deleting_ || postDropPending_ || game_.busy()) return;
  money = storedMoney();
  const board::UndoPress press =
      board::undoPress(rollbackTool_.helpShown(), money, rollbackCost, rollbackSnapshot.empty());
  if (press == board::UndoPress::ShowHelp) {
    rollbackTool_.hideHelp();
    store().setBool(kKeyRollbackHelp, true);
    RuntimeParam::playBtnEffect();
    (void)screens().open(ScreenId::HelpPages, nullptr, helpPage(2));
    return;
  }
  if (press == board::UndoPress::OpenStore) {
    RuntimeParam::playLackCoinEffect();
    (void)screens().open(ScreenId::Store);
    return;
  }
  // In both of these cases undo() would refuse, so they are settled here, before the payment that
  // precedes runRollback().
  if (press == board::UndoPress::Tap || !store().getBool(kKeyJiaocheng)) {
    RuntimeParam::playTapEffect();
    return;
  }
  RuntimeParam::playBtnEffect();
  // A count-up still running would head for the score that is about to be undone. runRollback()
  // then sets shownScore directly.
  display_.stopCountUps();
  money = storedMoney() - rollbackCost;
  store().setInt(kKeyMoney, money);
  display_.showCoins();
  runRollback();
  store().setInt(kKeyRollbackUseCountSingle, store().getInt(kKeyRollbackUseCountSingle) + 1);
  store().setInt(kKeyRollbackAllUseCount, store().getInt(kKeyRollbackAllUseCount) + 1);
  RuntimeParam::submitAchievements();
}

void gameLayer_single::runRollback() {
  if (!game_.undo(store().getBool(kKeyJiaocheng))) return;
  RuntimeParam::playRollbackEffect();
  // The chain's waiting re-scan belongs to the undone move and would otherwise run on the restored
  // board.
  unschedule(kRescanKey);
  view_.rebuild(game_.board());
  BoardView::bindNeighbours(boardHexagons.raw());
  const board::TrayPair& pair = game_.tray();
  if (curHexagon) {
    curHexagon->number = pair.current.number;
    curHexagon->isTool = pair.current.isTool;
  }
  if (nextHexagon) {
    nextHexagon->number = pair.next.number;
    nextHexagon->isTool = pair.next.isTool;
  }
  applyBounds();
  shownScore = score;
  display_.showScore();
  writeJsonData();
}

// --- saved board -------------------------------------------------------------

std::string gameLayer_single::boardFilePath() {
  return eng::FileUtils::instance().writablePath() + RuntimeParam::kSingleBoardFile;
}

void gameLayer_single::writeJsonData() {
  (void)boardFile_.save(game_.saveText());
  if (!boardFile_.held()) store().setInt(kKeyScoreSingle, score);
}

bool gameLayer_single::readJsonData() {
  // Resetting all three fields first lets each early return below mean a new game: startGame()
  // then passes null to start() along with a score of 0.
  savedFileLoaded_ = false;
  saved_ = {};
  savedScore_ = 0;
  BoardFile::Contents contents = boardFile_.read(board::kMaxSavedBoardBytes);
  std::string damage = contents.unusable;
  board::LoadResult loaded;
  // Three endings are kept apart. No text, empty text and NoGame simply mean a new game; unusable
  // or damaged content is set aside, and the mode's parameters are refreshed if that worked;
  // anything else is accepted as a saved game.
  if (damage.empty()) {
    if (!contents.text || contents.text->empty()) return false;
    loaded = board::parseBoardText(*contents.text, game_.board().cells);
    if (loaded.status == board::LoadStatus::NoGame) return false;
    if (loaded.status == board::LoadStatus::Damaged) damage = loaded.error;
  }
  if (!damage.empty()) {
    // A new game, as after a finished one of this mode.
    if (boardFile_.setAside(damage, std::move(contents.text))) {
      rp()->gameMode = 1;
      rp()->overRefreshParam();
    }
    return false;
  }
  savedFileLoaded_ = true;
  saved_ = std::move(loaded.saved);
  // The stored score counts only with the board it belongs to.
  if (!saved_.tiles.empty()) savedScore_ = store().getInt(kKeyScoreSingle);
  return !saved_.tiles.empty();
}

void gameLayer_single::initChckerboard() {
  for (const board::Tile& tile : game_.board().tiles) (void)view_.addTile(tile);
  view_.showOccupancy(game_.board());
}

// --- game over and gift box --------------------------------------------------

void gameLayer_single::checkCrash() {
  // The flag lets the ending run once and stays set, so the tools, slideEnded() and
  // giveInputBack() treat the screen as finished from here on.
  if (game_.over() && !gameOverHandled) {
    gameOverHandled = true;
    checkCrashEvent();
  }
}

void gameLayer_single::checkCrashEvent() {
  view_.forgetTiles();
  boardFile_.remove();
  // A running count-up is stopped, the final score shown at once and the end step called directly.
  // Passing false keeps that step from storing the score, as the stored value is about to be set
  // to 0.
  if (display_.countingUp()) {
    display_.stopCountUps();
    shownScore = score;
    display_.showScore();
    endScoreCountUp(false);
  }
  if (!boardFile_.held()) store().setInt(kKeyScoreSingle, 0);
  rp()->singleFinalScore = score;
  tray_.lock();
  inputEnabled = false;
  if (deleteBtn) deleteBtn->setTouchEnabled(false);
  if (sdk()->myIfSucFetchIncentivizedVideoWithPlacement(0)) {
    (void)screens().open(ScreenId::BeforeGameOver);
    return;
  }
  if (!screens().isBuilt(ScreenId::GameOver)) {
    (void)screens().open(ScreenId::GameOver);
    return;
  }
  // This path is taken only when the game-over screen is already built; the two above leave this
  // screen in the scene. The extra reference keeps removeFromParent() from freeing the screen
  // while the method is still running.
  eng::RefPtr<gameLayer_single> keep(this);
  unscheduleUpdate();
  removeFromParent();
  rp()->singleRunning = false;
  (void)screens().open(ScreenId::GameOver);
}

void gameLayer_single::giftboxTimeUpdate(float) {
  gift_.tick();
}

// --- per frame ---------------------------------------------------------------

void gameLayer_single::updateButtons() {
  // The delete tool works on an empty board too; it only looks dimmer.
  if (deleteBtn) deleteBtn->setOpacity(game_.board().tiles.empty() ? 200 : 255);
  // Prices are recomputed every frame from the stored counts, and the press handlers charge these
  // same fields, so the amount taken matches the one shown. Undo after 0, 1 and 2 uses costs 100,
  // 200 and 400 coins.
  deleteCost = board::toolPrice(board::kDeleteBasePrice, store().getInt(kKeyDeleteUseCount));
  deleteTool_.showPrice(deleteCost);
  rollbackTool_.showDisabled((rollbackSnapshot.empty() || gameOverHandled) && !rollbackTool_.helpShown());
  rollbackCost = board::toolPrice(board::kUndoBasePrice, store().getInt(kKeyRollbackUseCountSingle));
  rollbackTool_.showPrice(rollbackCost);
}

void gameLayer_single::update(float) {
  RuntimeParam* params = rp();
  // The coin refresh and the gift effect are one-time requests, cleared as they are taken so that
  // each acts once. storeOpen is left alone instead, and the balance is read again every frame
  // while it is set.
  if (params->refreshCoinLabel) {
    params->refreshCoinLabel = false;
    money = storedMoney();
    display_.showCoins();
  }
  if (params->giftAddMoneyEffect) {
    params->giftAddMoneyEffect = false;
    runAction(
        eng::Sequence::create({eng::DelayTime::create(0.5f), eng::CallFunc::create([this] { addMoneyEffect(); })}));
  }
  if (params->storeOpen) {
    money = storedMoney();
    display_.showCoins();
  }
  updateButtons();
  // Closing comes last in the frame because the screen leaves the scene here; the extra reference
  // keeps it alive until the method returns.
  if (params->closeGameLayer) {
    params->closeGameLayer = false;
    unscheduleUpdate();
    eng::RefPtr<gameLayer_single> keep(this);
    removeFromParent();
    params->singleRunning = false;
  }
}

void gameLayer_single::dumpFields(nlohmann::json& out) const {
  // The tray values come from the rules, while boardTiles further down counts the screen's nodes,
  // so a dump taken during a move can show the two sides at different stages.
  const board::TrayPair& pair = game_.tray();
  const board::TrayPair& last = game_.lastPair();
  auto value = [](board::TileValue v) { return nlohmann::json{{"number", v.number}, {"isTool", v.isTool}}; };
  out["game"] = {{"score", score},
                 {"shownScore", shownScore},
                 {"money", money},
                 {"combo", game_.combo()},
                 {"mergeScore", mergeScore},
                 {"rollbackCost", rollbackCost},
                 {"deleteCost", deleteCost},
                 {"inputEnabled", inputEnabled},
                 {"dragState", dragState},
                 {"current", value(pair.current)},
                 {"next", value(pair.next)},
                 {"lastPair", {value(last.current), value(last.next)}},
                 {"restorePair", game_.restorePair()},
                 {"sharePending", sharePending},
                 {"deleting", deleting_},
                 {"sliding", game_.sliding()},
                 {"snapshotTiles", rollbackSnapshot.tiles.size()},
                 {"boardTiles", boardHexagons.size()},
                 {"giftShown", gift_.shown()},
                 {"gameOverHandled", gameOverHandled}};
}
