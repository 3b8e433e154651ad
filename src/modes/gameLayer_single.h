#pragma once
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"
#include "board/BoardFile.h"
#include "board/BoardView.h"
#include "board/GiftBox.h"
#include "board/ScoreDisplay.h"
#include "board/ToolButton.h"
#include "board/ToolHop.h"
#include "board/Tray.h"
#include "board/rules/Board.h"
#include "board/rules/Merge.h"
#include "board/rules/SecondGame.h"
#include "screens/Screen.h"

namespace eng {
class Label;
class SkeletonAnimation;
class Touch;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

class Floor;
class Hexagon;

// The second mode's game screen. Its model, a board::SecondGame (board,
// current and next tile, score, combo, bounds, undo snapshot), is the truth;
// the screen turns touches and presses into model calls and plays back what
// they return with the board pieces every board screen shares (board view,
// tray, tool buttons and their hop, score display, board file "single.txt").
// What is the mode's own lives here: the tray's slide after each move, the
// delete tool on "ZhadanBtn" with its flights, undo with the mode's keys, the
// share prompt for a new record tile, the gift box, game over.
//
// Input. The current tile takes touches while `inputEnabled`. A drop or a
// deletion turns it off (and the delete button's touches) until the next
// tile's slide has ended; the end of a merge step and the share prompt give
// it back only when no slide or deletion runs and the game is not over.
// Undo and delete ignore presses during a move and after game over. Every
// coin spent is taken from the stored "money" at that moment.
//
// The bounds of new tiles live in RuntimeParam (singleMaxNumber,
// singleMinNumber). Keys, bounds and the file are the mode's own: nothing
// here touches the classic game's.
//
// A Screen with the layout "gameLayer_single_0.csb" on a (54, 54, 54)
// ground, a child of the main scene. It leaves when `closeGameLayer` is
// raised, at game over (when the end-of-game screens exist) or when its
// parent removes it. Every delay is an action or timer on the screen or on
// its nodes, so removing it with clean-up stops them.
class gameLayer_single : public Screen, private Tray::Owner {
 public:
  static constexpr ScreenId kId = ScreenId::SecondMode;
  static constexpr const char* kLayoutFile = "gameLayer_single_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"root_up", WidgetKind::Node},
      {"root_up/coin", WidgetKind::Text},
      {"root_up/Button_1", WidgetKind::Button},
      {"root_up/score", WidgetKind::Text},
      {"root_up/best", WidgetKind::Text},
      {"root_down", WidgetKind::Node},
      {"root_down/RollbackBtn", WidgetKind::Button},
      {"root_down/RollbackBtn/Image_5", WidgetKind::Widget, WidgetNeed::Optional},
      {"root_down/RollbackBtn/Image_8", WidgetKind::Widget, WidgetNeed::Optional},
      {"root_down/RollbackBtn/Image_10", WidgetKind::Widget, WidgetNeed::Optional},
      {"root_down/Text_5_0", WidgetKind::Text},
      {"root_down/ZhadanBtn", WidgetKind::Button},
      {"root_down/ZhadanBtn/Image_10", WidgetKind::Widget, WidgetNeed::Optional},
      {"root_down/Text_5", WidgetKind::Text},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  static gameLayer_single* create();
  bool init() override;
  ~gameLayer_single() override;

  void onEnter() override;
  void update(float dt) override;

  // --- board, tray, touches (the game's names) -----------------------------
  void initFloor();
  // A new pair from the model: the current and the next tile's nodes.
  void newHexagon();
  void listenerTouchEvent();
  bool onTouchBegan(eng::Touch* touch, Hexagon* tile);
  void onTouchMoved(eng::Touch* touch, Hexagon* tile);
  void onTouchEened(eng::Touch* touch, Hexagon* tile);
  void checkHexagonUpdate(float dt);

  // --- tools and coins ----------------------------------------------------
  void toolRunActionUpdate(float dt);
  void btnZhadanTouch();
  void btnRollbackTouch();
  void saveRollback();
  void runRollback();
  // Counts `giftBoxReward` coins up in the coin text.
  void addMoneyEffect();

  // --- saved board --------------------------------------------------------
  void writeJsonData();
  // Reads and checks "single.txt" for the start (a damaged file is set
  // aside and a new game starts); true when it holds a board tile.
  bool readJsonData();
  void initChckerboard();

  // --- game over and gift box ---------------------------------------------
  void checkCrash();
  void checkCrashEvent();
  void giftboxTimeUpdate(float dt);

  [[nodiscard]] const char* typeName() const override { return "gameLayer_single"; }
  void dumpFields(nlohmann::json& out) const override;

  [[nodiscard]] const board::SecondGame& model() const { return game_; }
  [[nodiscard]] static std::string boardFilePath();

  static constexpr float kPostDropDelay = board::kPostDropDelay;
  // The next tile's slide, and a deleted tile's flight (during a wait as long).
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr float kDeleteFlightSeconds = 0.3f;
  static constexpr int kPostDropTag = 0x9d0c;
  static constexpr int kSlideTag = 0x51de;

  float W = 0, H = 0;

 private:
  board::SecondGame game_;
  BoardView view_;
  Tray tray_;
  ScoreDisplay display_;
  ToolButton rollbackTool_;
  ToolButton deleteTool_;
  ToolHop hop_;
  GiftBox gift_;
  BoardFile boardFile_;

 public:
  // The coins shown; the stored "money" is the balance.
  int& money;
  const int& score;
  int& shownScore;
  int mergeScore = 0;
  int rollbackCost = 100;
  int deleteCost = 10;

  bool& inputEnabled;
  int& dragState;
  int& targetFloorIndex;
  bool& firstMoveDone;
  bool firstSpawn = true;
  bool sharePending = false;
  bool gameOverHandled = false;

  eng::Vec2 curSlot, nextSlot;
  eng::RefPtr<Hexagon>& curHexagon;
  eng::RefPtr<Hexagon>& nextHexagon;
  eng::RefVector<Floor>& floors;
  eng::RefVector<Hexagon>& boardHexagons;
  const board::RollbackSnapshot& rollbackSnapshot;

  eng::ui::Text* coinText = nullptr;
  eng::ui::Text* scoreText = nullptr;
  eng::ui::Text* bestText = nullptr;
  eng::Label* nextLabel = nullptr;
  eng::ui::Widget* deleteBtn = nullptr;  // "ZhadanBtn"
  eng::SkeletonAnimation* deleteSkeleton = nullptr;
  eng::SkeletonAnimation* giftAnimation = nullptr;
  eng::ui::Widget* giftTouchArea = nullptr;

 protected:
  friend eng::CreateAccess;
  gameLayer_single();

 private:
  // How the current tile reaches the delete button.
  enum class Flight { Curved, Straight };

  bool trayMayTouch() override { return true; }
  void trayReleasing(int slot) override;
  void trayReleased(int slot, Hexagon* tile, Tray::Release how) override;

  void initParam();
  void initUI();
  void startGame();
  void showPair(const board::TrayPair& pair);
  void placeTile(Hexagon* tile);
  void returnTile(Hexagon* tile);
  void postDropStep();
  // Moves the next tile onto the current slot; its end is slideEnded().
  void slideNextTile(float delay);
  void slideEnded();
  // The delete button under a released tile: true when the tool acted (the
  // release ends there).
  bool releaseOverDeleteButton(Hexagon* tile);
  // Throws the current tile away, paid; false (nothing done) when it
  // cannot be paid or no deletion may start.
  bool deleteCurrent(Flight flight);
  [[nodiscard]] bool overDeleteButton(const Hexagon* tile) const;
  bool showScan(const board::ScanResult& scan);
  void mergeStepStarted(const board::MergeStep& step);
  void mergeStepEnded();
  void shareStep();
  void continueChain();
  void endScoreCountUp(bool storeScore);
  void giveInputBack();
  void updateButtons();
  void applyBounds();
  [[nodiscard]] board::Bounds storedBounds() const;
  [[nodiscard]] int storedMoney() const;

  // What readJsonData() found for the start.
  bool savedFileLoaded_ = false;
  board::SavedBoard saved_;
  int savedScore_ = 0;
  bool postDropPending_ = false;
  bool deleting_ = false;
  bool mergeRunning_ = false;
};
