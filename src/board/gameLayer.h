#pragma once
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"
#include "board/BoardView.h"
#include "board/GiftBox.h"
#include "board/SavedGame.h"
#include "board/ScoreDisplay.h"
#include "board/ToolButton.h"
#include "board/ToolHop.h"
#include "board/Tray.h"
#include "board/rules/Board.h"
#include "board/rules/ClassicGame.h"
#include "board/rules/Merge.h"
#include "board/rules/Rollback.h"
#include "board/rules/SavedBoard.h"
#include "board/rules/TileDraw.h"
#include "scene/Scene.h"
#include "screens/Screen.h"

namespace eng {
class SkeletonAnimation;
class Touch;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

class Floor;
class Hexagon;

// The classic game screen. Its model, a board::ClassicGame (board, two-slot
// tray, score, combo, bounds, undo snapshot), is the truth: the screen turns
// touches and button presses into model calls and shows what each returns
// with the board pieces, and never derives the model from its nodes. The
// pieces are the ones every board screen assembles: the board view (cells,
// tile nodes index for index with the model's tiles, the merge animation),
// the tray with dragging, the tool buttons and their hop, the score display
// and the board file "data.txt". The screen itself keeps what is classic:
// the hammer and undo with their prices and keys, the post-drop step and
// the chain's timer, the gift box, game over and the run-time flags.
//
// The bounds of new tiles live in RuntimeParam (classicMaxNumber,
// classicMinNumber): read when the screen starts, written back after every
// model call that may change them. The seed is set at construction, before
// the model's start, so a seed gives one game on the screen and through the
// rules alone.
//
// A Screen with the layout "gameLayer_0.csb" on a (54, 54, 54) ground; the
// screens it opens (pause, store, help pages, gift box, the end-of-game
// screens) it opens through the registry. Owns its pieces, and through them
// its cells, board tiles, tray tiles and every effect (all children of the
// screen). It is a child of the main scene's layer and leaves it when
// `closeGameLayer` is raised, at game over (when the end-of-game screens
// exist) or when its parent removes it. Delays are actions and timers on the
// screen itself, so removing it with clean-up stops every pending step.
class gameLayer : public Screen, private Tray::Owner {
 public:
  static constexpr ScreenId kId = ScreenId::Classic;
  static constexpr const char* kLayoutFile = "gameLayer_0.csb";
  // The tool buttons' parts are used only as shown or hidden nodes, so any
  // kind of widget serves (the overlays are panels).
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
      {"root_down/ZhadanBtn/Image_5", WidgetKind::Widget, WidgetNeed::Optional},
      {"root_down/ZhadanBtn/Image_8", WidgetKind::Widget, WidgetNeed::Optional},
      {"root_down/ZhadanBtn/Image_10", WidgetKind::Widget, WidgetNeed::Optional},
      {"root_down/Text_5", WidgetKind::Text},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  static gameLayer* create();
  bool init() override;
  ~gameLayer() override;

  void onEnter() override;
  void update(float dt) override;

  // --- board and cells --------------------------------------------------
  void initFloor();
  // Rewrites the neighbour links of the listed tiles.
  static void bindHexagonAroundByVector(std::vector<eng::RefPtr<Hexagon>> tiles);

  // --- tray -------------------------------------------------------------
  // A new tray tile for the left (true) or right slot, drawn by the model.
  void newHexagon(bool left);

  // --- touches on tray tiles ------------------------------------------------
  void listenerTouchEvent();
  bool onTouchBegan(eng::Touch* touch, Hexagon* tile);
  void onTouchMoved(eng::Touch* touch, Hexagon* tile);
  // The spelling is the game's fixed name.
  void onTouchEened(eng::Touch* touch, Hexagon* tile);

  // --- merging ------------------------------------------------------------
  // The scan: resolves tool tiles, merges the first group found (one chain
  // step) and arms the delayed re-scan of the next step.
  void checkHexagonUpdate(float dt);

  // --- scoring ----------------------------------------------------------
  void addMoneyEffect(int amount);

  // --- tools ----------------------------------------------------------------
  void toolRunActionUpdate(float dt);
  void btnZhadanTouch();
  void btnRollbackTouch();
  void btnPauseTouch();
  void saveRollback();
  void runRollback();

  // --- saved board --------------------------------------------------------
  void writeJsonData();
  // Reads and checks "data.txt" for the start (a damaged file is set
  // aside); true when it holds at least one board tile.
  bool readJsonData();
  // Shows the opening board the model dealt. The spelling is the game's
  // fixed name.
  void initChckerboard();

  // --- game over and gift box ---------------------------------------------
  void checkCrash();
  void checkCrashEvent();
  void giftboxTimeUpdate(float dt);

  [[nodiscard]] const char* typeName() const override { return "gameLayer"; }
  void dumpFields(nlohmann::json& out) const override;

  // The model's board.
  [[nodiscard]] const board::Board& ruleBoard() const { return game_.board(); }
  // The model itself, for tests and tools that compare with the rules.
  [[nodiscard]] const board::ClassicGame& model() const { return game_; }
  [[nodiscard]] static std::string boardFilePath();

  // Seconds from a drop to the post-drop step.
  static constexpr float kPostDropDelay = board::kPostDropDelay;
  // Tags of the screen's own actions.
  static constexpr int kScoreCountUpTag = ScoreDisplay::kScoreCountUpTag;
  static constexpr int kPostDropTag = 0x9d0b;

  // --- fields (the game's names) ------------------------------------------
  // The visible size, read at construction.
  float W = 0, H = 0;

 private:
  // The model and the pieces; the public names below refer into them.
  board::ClassicGame game_;
  BoardView view_;
  Tray tray_;
  ScoreDisplay display_;
  ToolButton rollbackTool_;
  ToolButton zhadanTool_;
  ToolHop hop_;
  GiftBox gift_;
  // The board file with its score, saved as one.
  SavedGame save_;

 public:
  float hexagonHalfWidth = 97;
  float hexagonGap = 10;
  int firstRowLength = 3;
  int rowCount = 5;

  // The coins shown (the stored "money" key is the balance).
  int& money;
  // The score of this game: every merge step adds its points at once; the
  // score text shows `shownScore`, which the count-up moves towards it.
  const int& score;
  int& shownScore;
  int mergeScore = 0;
  const int& combo;
  int rollbackCost = 100;
  int hammerCost = 150;
  int& moveStages;
  float& stageTime;
  float& burstTime;

  bool& inputEnabled;
  int& dragSlot;
  int& dragState;
  int& targetFloorIndex;
  bool& firstMoveDone;
  bool& previewShown;
  // A drop waits for its post-drop step.
  bool postDropPending = false;
  bool hammerMode = false;
  bool gameOverHandled = false;

  // The tray's memory of its last draw (repeat after undo).
  const board::TraySpawner& spawner;
  eng::Vec2 leftSlot, rightSlot, middleSlot;

  eng::RefVector<Floor>& floors;
  eng::RefVector<Hexagon>& boardHexagons;
  eng::RefVector<Hexagon>& previewHexagons;
  eng::RefPtr<Hexagon>& leftHexagon;
  eng::RefPtr<Hexagon>& rightHexagon;
  const board::RollbackSnapshot& rollbackSnapshot;

  // Layout (Screen::layoutRoot() is its root).
  eng::Node* root_up = nullptr;
  eng::Node* root_down = nullptr;
  eng::ui::Text* coinText = nullptr;
  eng::ui::Text* scoreText = nullptr;
  eng::ui::Text* bestText = nullptr;
  eng::ui::Widget* pauseButton = nullptr;
  // The tool buttons' parts, as their ToolButton found them.
  eng::ui::Widget* const& rollbackBtn;
  eng::Node* const& rollbackDisabled;   // "Image_8"
  eng::Node* const& rollbackIcon;       // "Image_5"
  eng::Node* const& rollbackHelp;       // "Image_10"
  eng::ui::Text* const& rollbackPrice;  // "Text_5_0"
  eng::ui::Widget* const& zhadanBtn;
  eng::Node* const& zhadanDisabled;
  eng::Node* const& zhadanIcon;
  eng::Node* const& zhadanHelp;
  eng::ui::Text* const& zhadanPrice;  // "Text_5"
  eng::SkeletonAnimation* giftAnimation = nullptr;
  eng::ui::Widget* giftTouchArea = nullptr;

 protected:
  friend eng::CreateAccess;
  gameLayer();

 private:
  // Tray::Owner: the classic screen's part of a touch on a tray tile.
  bool trayMayTouch() override;
  void trayTouched(int slot) override;
  void trayTouchDecided(int slot, bool accepted) override;
  void trayReleasing(int slot) override;
  void trayReleased(int slot, Hexagon* tile, Tray::Release how) override;

  void initParam();
  void initUI();
  // Binds a tool button of "root_down" with its parts and price text.
  void bindTool(ToolButton& tool, std::string_view button, std::string_view price, bool helpSeen,
                std::function<void()> press);
  void openPause();
  void startGame();
  void placeTile(int slot, Hexagon* tile);
  void returnTile(Hexagon* tile);
  void postDropStep();
  // Shows a scan of the model and arms the re-scan after a merge step;
  // true when the scan changed the board.
  bool showScan(const board::ScanResult& scan);
  // The screen's part of a merge step: points, keys, achievements.
  void mergeStepStarted(const board::MergeStep& step);
  // The delayed re-scan of a chain: the next step, saved when it changed
  // the board.
  void continueChain();
  // A new tray node for slot 0 (left) or 1 showing `value`.
  void showTrayTile(int slot, board::TileValue value);
  void endScoreCountUp();
  void hammerBlow(Hexagon* tile);
  void setHammerTargeting(bool on);
  void updateButtons();
  void applyBounds();
  [[nodiscard]] board::Bounds storedBounds() const;

  // What readJsonData() found for the start.
  bool savedFileLoaded_ = false;
  board::SavedBoard saved_;
  int savedScore_ = 0;
};
