#pragma once
#include <string>

#include "base/Math.h"
#include "base/Ref.h"
#include "board/BoardView.h"
#include "board/Tray.h"
#include "board/rules/Merge.h"
#include "board/rules/TutorialGame.h"
#include "screens/Screen.h"

namespace eng {
class Label;
class Touch;
namespace ui {
class ImageView;
}
}  // namespace eng

class Floor;
class Hexagon;

// The tutorial: three scripted steps on a row of three cells, then a closing
// screen whose button starts a classic game. Each step lays out two board
// tiles and one tray tile, shows its instruction picture (and, for the tool
// tile's steps, an arrow with "Same" or "Not same") and a finger that glides
// from the tray to the one cell where the tile must go; a drop anywhere else
// sends the tile back. What the right drop does (a merge, a tool tile that
// merges or fizzles) is decided by the ordinary rules, through the model, a
// board::TutorialGame, and shown with the board pieces every board screen
// shares. No score, coins, tools, saving or game over.
//
// The first completion pays 300 coins once: whether this run is the first is
// decided when the closing screen opens, and "jiaocheng" is set together
// with the payment, so leaving the app between the payment and the button
// neither pays again nor shows the tutorial again at the next start. Leaving
// before the payment shows it again.
//
// A Screen without a layout of its own on a (54, 54, 54) ground; it holds
// `tutorialOpen` for its life. It is a child of the main layer (first run)
// or of the running scene (from the pause screen) and removes itself when
// its closing button is pressed. Owns its pieces and, through them, its
// cells, tiles and effects (all children of the screen); delays are actions
// and timers on the screen, so removing it stops every pending step.
class jiaochengLayer : public Screen, private Tray::Owner {
 public:
  static constexpr ScreenId kId = ScreenId::Tutorial;
  // The closing screen, loaded when the last step is done.
  static constexpr const char* kClosingFile = "TutorialsLayer_0.csb";
  static constexpr WidgetSpec kClosingWidgets[] = {
      {"Panel_3", WidgetKind::Panel},
      {"Panel_3/Text_1_0_0", WidgetKind::Node},
      {"Panel_3/Text_1_0_0_0", WidgetKind::Node},
      {"Panel_3/Image_2", WidgetKind::Node},
      {"Panel_4", WidgetKind::Panel},
      {"Panel_4/Button_1", WidgetKind::Widget},
  };
  static constexpr ScreenLayout kClosingLayout{kClosingFile, kClosingWidgets};
  // The closing screen's timeline, and how long its button stays dead.
  static constexpr int kClosingFirstFrame = 0;
  static constexpr int kClosingLastFrame = 20;
  static constexpr float kClosingButtonDelay = 0.5f;
  static constexpr int kFirstCompletionCoins = 300;
  // From a right drop to its scan, and from the scan to the next step.
  static constexpr float kScanDelay = 0.1f;
  static constexpr float kStepEndDelay = 2.0f;
  // The finger's glide, once a second.
  static constexpr float kFingerInterval = 1.0f;
  static constexpr int kStepActionTag = 0x7a01;

  static jiaochengLayer* create();
  bool init() override;
  ~jiaochengLayer() override;

  // --- set-up -------------------------------------------------------------
  void initParam();
  void initUI();
  void initFloor();
  void listenerTouchEvent();
  // The tray tile of the step, with its appear animation.
  void newHexagon();
  // Lays out the step `step`.
  void initJiaocheng();

  // --- play ----------------------------------------------------------------
  // The finger's glide (every second).
  void jiaochengAction(float dt);
  bool onTouchBegan(eng::Touch* touch, Hexagon* tile);
  void onTouchMoved(eng::Touch* touch, Hexagon* tile);
  // The spelling is the game's fixed name.
  void onTouchEened(eng::Touch* touch, Hexagon* tile);
  // A release over the free cell cells[cellIndex]: the step goes on when it
  // is the step's target, else the tile goes back.
  void jiaochengNext(Hexagon* tile, int cellIndex);
  // The scan after a right drop, and each re-scan of its chain.
  void checkHexagonUpdate(float dt);

  // --- the end ---------------------------------------------------------------
  void jiaochengOverEvent();
  void btnPlayGameTouch();

  [[nodiscard]] const char* typeName() const override { return "jiaochengLayer"; }
  void dumpFields(nlohmann::json& out) const override;

  [[nodiscard]] const board::TutorialGame& model() const { return game_; }
  // The closing screen's layout once it is open, else null.
  [[nodiscard]] eng::Node* closingScreen() const { return closing_; }
  // Whether this run is the first completion (decided as the closing
  // screen opens).
  [[nodiscard]] bool firstCompletion() const { return firstCompletion_; }

  // --- fields (the game's names) ------------------------------------------
  float W = 0, H = 0;

 private:
  board::TutorialGame game_;
  BoardView view_;
  Tray tray_;

 public:
  const int& step;
  eng::RefPtr<Hexagon>& trayHexagon;
  eng::Vec2 traySlot;
  bool& inputEnabled;
  bool fingerActive = false;
  eng::Vec2 fingerFrom;
  eng::Vec2 fingerTo;
  int& dragState;
  int& targetFloorIndex;
  bool& firstMoveDone;
  eng::RefVector<Floor>& floors;
  eng::RefVector<Hexagon>& boardHexagons;

  eng::ui::ImageView* panel = nullptr;
  eng::ui::ImageView* pictures[board::kTutorialSteps] = {};
  eng::ui::ImageView* arrow = nullptr;
  eng::Label* arrowCaption = nullptr;
  eng::ui::ImageView* finger = nullptr;

 protected:
  friend eng::CreateAccess;
  jiaochengLayer();
  void onGone() override;

 private:
  // Tray::Owner: the tutorial's part of a touch on the tray tile.
  void trayTouchDecided(int slot, bool accepted) override;
  void trayReleased(int slot, Hexagon* tile, Tray::Release how) override;

  void stepEnd();
  void closingReady();
  void fireworks();
  void applyBounds();

  eng::Node* closing_ = nullptr;  // a child once the closing screen is open
  bool closingOpened_ = false;
  bool closingReady_ = false;
  bool firstCompletion_ = false;
  bool rewardPaid_ = false;
};
