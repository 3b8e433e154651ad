#include "modes/jiaochengLayer.h"

#include <nlohmann/json.hpp>

#include "actions/Actions.h"
#include "base/Create.h"
#include "base/Log.h"
#include "board/Floor.h"
#include "board/Hexagon.h"
#include "board/Pictures.h"
#include "board/rules/Cells.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "screens/RewardSteps.h"
#include "screens/ScreenRegistry.h"
#include "screens/WidgetTable.h"
#include "screens/ZOrder.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"
#include "util/CommUtils.h"

namespace {

constexpr const char* kFingerKey = "jiaochengAction";
constexpr const char* kRescanKey = "checkHexagonUpdate";

constexpr const char* kBackground = "UIWood/bluebgwood.png";
constexpr const char* kPanel = "UIWood/HelpTxTBgWood.png";
constexpr const char* kPictures[board::kTutorialSteps] = {"UIWood/jicheng_wood.png", "UIWood/correct_wood.png",
                                                          "UIWood/wrong_wood.png"};
constexpr const char* kArrow = "UIWood/arrowwood.png";
constexpr const char* kFinger = "spine/finger.png";
constexpr const char* kCaptionFont = "Font/ARIALNB_0.TTF";
constexpr float kCaptionSize = 100;
constexpr const char* kFireworks[] = {"spine/lihua/Blue.plist", "spine/lihua/Green.plist", "spine/lihua/Red.plist",
                                      "spine/lihua/Yellow.plist"};

// The arrow's caption for the steps that show it: the tool tile beside two
// equal tiles, then beside two unequal ones.
struct Caption {
  const char* text;
  eng::Color4B colour;
};
constexpr Caption kSame{"Same", {0, 255, 210, 255}};
constexpr Caption kNotSame{"Not same", {255, 0, 0, 255}};

// The finger points a little left of the tile's middle, at its foot.
constexpr float kFingerOffsetX = board::hexagonHalfWidth - 20;
// The arrow stands on the cell's top edge, just left of its middle.
constexpr float kArrowOffsetX = board::hexagonHalfWidth - 10;

eng::SettingsStore& store() {
  return eng::SettingsStore::instance();
}
RuntimeParam* rp() {
  return RuntimeParam::getInstance();
}
ScreenRegistry& screens() {
  return ScreenRegistry::instance();
}
eng::Size visibleSize() {
  return eng::Director::instance().getVisibleSize();
}

}  // namespace

// --- life --------------------------------------------------------------------

jiaochengLayer* jiaochengLayer::create() {
  return eng::create<jiaochengLayer>();
}

jiaochengLayer::jiaochengLayer()
    : W(visibleSize().width),
      H(visibleSize().height),
      game_(board::rowCells(W, H / 2, board::kTutorialCells)),
      view_(this),
      tray_(this, view_, *this),
      step(game_.step()),
      trayHexagon(tray_.node(0)),
      inputEnabled(tray_.inputEnabled),
      dragState(tray_.dragState),
      targetFloorIndex(tray_.targetFloorIndex),
      firstMoveDone(tray_.firstMoveDone),
      floors(view_.floors),
      boardHexagons(view_.tiles) {}

jiaochengLayer::~jiaochengLayer() {
  unschedule(kFingerKey);
}

bool jiaochengLayer::init() {
  fingerActive = false;
  inputEnabled = true;
  if (!initScreen(kId, ScreenLayout{}, eng::Color4B{54, 54, 54, 255})) return false;
  initParam();
  initUI();
  initFloor();
  if (floors.empty()) return false;
  listenerTouchEvent();
  initJiaocheng();
  if (!trayHexagon) return false;
  schedule([this](float dt) { jiaochengAction(dt); }, kFingerInterval, kFingerKey);
  return true;
}

void jiaochengLayer::onGone() {
  // The closing screen holds every button of the game until its own button
  // wakes; a tutorial that goes before that must not leave them dead.
  if (closingOpened_ && !closingReady_) rp()->buttonsEnabled = true;
}

void jiaochengLayer::initParam() {
  targetFloorIndex = -1;
  dragState = 0;
  trayHexagon.reset();
  traySlot = {0, 0};
  tray_.watch(&game_.board());
  // The tutorial's merges move the classic game's bounds, as its own do.
  game_.setBounds({rp()->classicMaxNumber, rp()->classicMinNumber});
}

void jiaochengLayer::applyBounds() {
  rp()->classicMaxNumber = game_.bounds().maxNumber;
  rp()->classicMinNumber = game_.bounds().minNumber;
}

// --- layout ------------------------------------------------------------------

void jiaochengLayer::initUI() {
  eng::ui::ImageView* background = boardart::makeImage(kBackground);
  const eng::Size picture = background->getContentSize();
  if (picture.width > 0 && picture.height > 0) background->setScale(W / picture.width, H / picture.height);
  background->setPosition({W / 2, H / 2});
  background->setName("img_bg");
  addChild(background, ZOrder::kScreen);

  panel = boardart::makeImage(kPanel);
  panel->setAnchorPoint({0.5f, 1.0f});
  panel->setPosition({W / 2, H - 300});
  panel->setVisible(false);
  panel->setName("panel");
  addChild(panel, ZOrder::kTutorialPanel);
  const eng::Size panelSize = panel->getContentSize();
  for (int k = 0; k < board::kTutorialSteps; ++k) {
    pictures[k] = boardart::makeImage(kPictures[k]);
    pictures[k]->setPosition({panelSize.width / 2, panelSize.height / 2});
    pictures[k]->setVisible(false);
    pictures[k]->setName("picture_" + std::to_string(k));
    panel->addChild(pictures[k]);
  }

  arrow = boardart::makeImage(kArrow);
  arrow->setAnchorPoint({0, 0});
  arrow->setVisible(false);
  arrow->setName("arrow");
  addChild(arrow, ZOrder::kScreen);
  arrowCaption = eng::Label::createWithTTF(kSame.text, kCaptionFont, kCaptionSize);
  if (arrowCaption) {
    const eng::Size arrowSize = arrow->getContentSize();
    arrowCaption->setPosition({arrowSize.width / 2, arrowSize.height + 40});
    arrowCaption->setName("caption");
    arrow->addChild(arrowCaption);
  }

  finger = boardart::makeImage(kFinger);
  finger->setPosition({-W, -H});
  finger->setName("finger");
  addChild(finger, ZOrder::kTutorialFinger);
}

void jiaochengLayer::initFloor() {
  (void)view_.buildCells(game_.board().cells);
}

void jiaochengLayer::listenerTouchEvent() {
  tray_.listenerTouchEvent();
}

// --- steps -------------------------------------------------------------------

void jiaochengLayer::newHexagon() {
  traySlot = {W / 2 - board::hexagonHalfWidth, H / 6};
  tray_.setSlot(0, {traySlot, 1});
  // The appear animation shows the value the step gives the tile.
  (void)tray_.makeTile(0, game_.tray());
}

void jiaochengLayer::initJiaocheng() {
  // A re-scan of the last step's chain must not run on the new board.
  unschedule(kRescanKey);
  game_.layOut();
  // The old tiles, the last tray tile among them, leave the screen; the
  // step's two tiles take their cells.
  view_.rebuild(game_.board());
  newHexagon();

  const board::TutorialStep& shown = game_.shownStep();
  panel->setVisible(true);
  for (int k = 0; k < board::kTutorialSteps; ++k) pictures[k]->setVisible(k == step);
  arrow->setVisible(shown.arrowOver >= 0);
  if (shown.arrowOver >= 0) {
    const Floor* over = floors[static_cast<std::size_t>(shown.arrowOver)];
    arrow->setPosition({over->getPositionX() + kArrowOffsetX, over->getPositionY() + over->getContentSize().height});
    const Caption& caption = step == 1 ? kSame : kNotSame;
    if (arrowCaption) {
      arrowCaption->setString(caption.text);
      arrowCaption->setTextColor(caption.colour);
    }
  }
  fingerFrom = traySlot + eng::Vec2(kFingerOffsetX, 0);
  fingerTo = floors[static_cast<std::size_t>(shown.target)]->getPosition() + eng::Vec2(kFingerOffsetX, 0);
  fingerActive = true;
}

void jiaochengLayer::jiaochengAction(float) {
  finger->stopAllActions();
  if (!fingerActive) {
    finger->setVisible(false);
    return;
  }
  finger->setVisible(true);
  finger->setPosition(fingerFrom);
  finger->runAction(eng::MoveTo::create(kFingerInterval, fingerTo));
}

// --- touches -----------------------------------------------------------------

bool jiaochengLayer::onTouchBegan(eng::Touch* touch, Hexagon* tile) {
  return tray_.touchBegan(touch, tile);
}

void jiaochengLayer::onTouchMoved(eng::Touch* touch, Hexagon* tile) {
  tray_.touchMoved(touch, tile);
}

void jiaochengLayer::onTouchEened(eng::Touch* touch, Hexagon* tile) {
  tray_.touchEnded(touch, tile);
}

void jiaochengLayer::trayTouchDecided(int, bool accepted) {
  // The finger stays out of the way while the tile is held.
  if (accepted) fingerActive = false;
}

void jiaochengLayer::trayReleased(int, Hexagon* tile, Tray::Release how) {
  switch (how) {
    case Tray::Release::Away:
      RuntimeParam::playNoputEffect();
      tray_.returnToSlot(tile);
      fingerActive = true;
      break;
    case Tray::Release::Tap:
      RuntimeParam::playTapEffect();
      tray_.returnToSlot(tile);
      fingerActive = true;
      break;
    case Tray::Release::OverCell:
      jiaochengNext(tile, targetFloorIndex);
      break;
  }
}

void jiaochengLayer::jiaochengNext(Hexagon* tile, int cellIndex) {
  if (!game_.drop(cellIndex)) {
    // Not the step's cell: back to the tray, the cell free again. The finger
    // waits for the next tap or release away from the cells, so it does not
    // point the way at once after a wrong try.
    RuntimeParam::playNoputEffect();
    tray_.returnToSlot(tile);
    view_.showOccupancy(game_.board());
    return;
  }
  RuntimeParam::playPutEffect();
  view_.adoptTile(tile, cellIndex);
  view_.showOccupancy(game_.board());
  Tray::stopTouches(tile);
  arrow->setVisible(false);
  fingerActive = false;
  auto* steps = eng::Sequence::create(
      {eng::DelayTime::create(kScanDelay), eng::CallFunc::create([this] { checkHexagonUpdate(0); }),
       eng::DelayTime::create(kStepEndDelay), eng::CallFunc::create([this] { stepEnd(); })});
  steps->setTag(kStepActionTag);
  runAction(steps);
}

void jiaochengLayer::checkHexagonUpdate(float) {
  unschedule(kRescanKey);
  const board::ScanResult scan = game_.scan();
  applyBounds();
  const bool merged = view_.showScan(scan, game_.board(), [this] { inputEnabled = true; });
  if (!merged) return;
  // No points here; the highest tile ever made still counts.
  inputEnabled = false;
  if (store().getInt(kKeyMaxNumber) < scan.merge->newNumber) store().setInt(kKeyMaxNumber, scan.merge->newNumber);
  scheduleOnce([this](float) { checkHexagonUpdate(0); }, scan.merge->chainDelay, kRescanKey);
}

void jiaochengLayer::stepEnd() {
  if (!game_.finished()) {
    initJiaocheng();
    return;
  }
  panel->setVisible(false);
  for (eng::ui::ImageView* picture : pictures) picture->setVisible(false);
  arrow->setVisible(false);
  unschedule(kFingerKey);
  fingerActive = false;
  finger->stopAllActions();
  finger->setVisible(false);
  jiaochengOverEvent();
}

// --- the closing screen ------------------------------------------------------

void jiaochengLayer::jiaochengOverEvent() {
  RuntimeParam* params = rp();
  params->buttonsEnabled = false;
  closingOpened_ = true;
  // Decided now, once: the payment and the button both follow it, whatever
  // the key says by the time they run.
  firstCompletion_ = !store().getBool(kKeyJiaocheng);

  eng::Node* root = eng::ui::loadLayout(kClosingFile, visibleSize());
  WidgetCheck check;
  if (root) check = checkWidgets(root, kClosingWidgets);
  if (!root || !check.faults.empty()) {
    std::string why = root ? check.faults.front() : "it cannot be loaded";
    eng::logf("jiaochengLayer: closing screen %s: %s; the game starts without it", kClosingFile, why.c_str());
  } else {
    closing_ = root;
    addChild(root, ZOrder::kScreen);
    // A replay pays nothing, so it does not show the reward lines.
    if (!firstCompletion_) {
      for (std::size_t k = 1; k <= 3; ++k) check.found[k]->setVisible(false);
    }
    onPress(dynamic_cast<eng::ui::Widget*>(check.found[5]), [this] {
      // Dead until the closing screen has settled, whoever enabled the
      // buttons meanwhile.
      if (closingReady_) btnPlayGameTouch();
    });
    eng::ui::playTimeline(root, kClosingFile, kClosingFirstFrame, kClosingLastFrame, false);
  }
  runAction(eng::Sequence::create(
      {eng::DelayTime::create(kClosingButtonDelay), eng::CallFunc::create([this] { closingReady(); })}));
}

void jiaochengLayer::closingReady() {
  rp()->buttonsEnabled = true;
  closingReady_ = true;
  if (firstCompletion_ && !rewardPaid_) {
    rewardPaid_ = true;
    // Paid and marked done in one step: from here a restart is a returning
    // player's, with nothing paid twice.
    (void)Money::credit(kFirstCompletionCoins);
    store().setBool(kKeyJiaocheng, true);
    flyCoinsToCounter();
  }
  RuntimeParam::playNewrecordEffect();
  fireworks();
  // Without its closing screen the tutorial has no button to wait for.
  if (!closing_) {
    RuntimeParam::playBtnEffect();
    btnPlayGameTouch();
  }
}

void jiaochengLayer::fireworks() {
  for (const char* file : kFireworks) {
    eng::ParticleSystem* burst = eng::ParticleSystem::create(file);
    if (!burst) continue;
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition({W / 2, H / 2 + 500});
    addChild(burst, ZOrder::kEffect);
  }
}

void jiaochengLayer::btnPlayGameTouch() {
  eng::RefPtr<jiaochengLayer> keep(this);
  const bool first = firstCompletion_;
  // The tutorial always leads to a classic game, whichever mode ran before.
  close();
  (void)screens().open(ScreenId::Classic);
  if (!first) return;
  RuntimeParam* params = rp();
  params->firstGameAfterTutorial = true;
  const int today = CommUtils::getcurrTime_ymd();
  store().setInt(kKeyFirstGameTime, today);
  store().setInt(kKeyLastGameTime, today);
  store().setInt(kKeyGameTimeCount, 1);
  (void)screens().open(ScreenId::DailyReward);
  store().setInt(kKeyGameCount, store().getInt(kKeyGameCount) + 1);
  if (!params->notificationsScheduled) {
    MySdkTool::getMySdkTool()->ios_delayOpenNotifications();
    MySdkTool::getMySdkTool()->ios_LocalNotifications();
  }
}

void jiaochengLayer::dumpFields(nlohmann::json& out) const {
  out["tutorial"] = {{"step", step},
                     {"fingerActive", fingerActive},
                     {"inputEnabled", inputEnabled},
                     {"dragState", dragState},
                     {"targetFloorIndex", targetFloorIndex},
                     {"target", game_.shownStep().target},
                     {"boardTiles", boardHexagons.size()},
                     {"caption", arrowCaption ? arrowCaption->getString() : std::string()},
                     {"closingOpen", closing_ != nullptr},
                     {"firstCompletion", firstCompletion_},
                     {"rewardPaid", rewardPaid_}};
}
