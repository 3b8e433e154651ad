#pragma once
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"
#include "board/rules/Board.h"
#include "board/rules/Merge.h"
#include "board/rules/Rollback.h"
#include "board/rules/TileDraw.h"
#include "scene/Scene.h"

namespace eng {
class EventListenerTouchOneByOne;
class Label;
class SkeletonAnimation;
class Sprite;
class Touch;
namespace ui {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

class Floor;
class Hexagon;

// The classic game screen: the 19-cell board, the two-tile tray, dragging and
// placing, merges and chains on their timers, scoring with its count-up, tool
// tiles, the hammer, undo, the saved board "data.txt", the gift-box timer and
// the game-over test. The rules themselves are the board library's
// (board::scanBoard, resolveTool, takeSnapshot ...); this screen mirrors
// their records with nodes, animates them, plays the sounds and keeps the
// settings keys.
//
// Owns its cells (`floors`), board tiles (`boardHexagons`, index for index
// with the rules' tile list), tray tiles and undo snapshot. It is a child of
// the main scene's layer and leaves it when `closeGameLayer` is raised, at
// game over (when the end-of-game screens exist) or when its parent removes
// it. Delays are actions and timers on the screen itself, so removing it with
// clean-up stops every pending step.
class gameLayer : public eng::LayerColor {
 public:
  static gameLayer* create();
  ~gameLayer() override;

  void onEnter() override;
  void update(float dt) override;

  // --- board and cells --------------------------------------------------
  void initFloor();
  // Rewrites the neighbour links of the listed tiles.
  static void bindHexagonAroundByVector(std::vector<eng::RefPtr<Hexagon>> tiles);

  // --- tray -------------------------------------------------------------
  // Makes a new tray tile for the left (true) or right slot.
  void newHexagon(bool left);

  // --- touches on tray tiles ------------------------------------------------
  void listenerTouchEvent();
  bool onTouchBegan(eng::Touch* touch, Hexagon* tile);
  void onTouchMoved(eng::Touch* touch, Hexagon* tile);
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
  // Reads "data.txt"; true when at least one board tile was put back.
  bool readJsonData();
  void initChckerboard();

  // --- game over and gift box ---------------------------------------------
  void checkCrash();
  void checkCrashEvent();
  void giftboxTimeUpdate(float dt);

  [[nodiscard]] const char* typeName() const override { return "gameLayer"; }
  void dumpFields(nlohmann::json& out) const override;

  // The board as the rules see it, built from the nodes.
  [[nodiscard]] board::Board ruleBoard() const;
  [[nodiscard]] static std::string boardFilePath();

  // Seconds from a drop to the post-drop step.
  static constexpr float kPostDropDelay = board::kPostDropDelay;
  // Tags of the screen's own actions.
  static constexpr int kScoreCountUpTag = 0x5c0e;
  static constexpr int kPostDropTag = 0x9d0b;

  // --- fields (the game's names) ------------------------------------------
  float W = 0, H = 0;
  float hexagonHalfWidth = 97;
  float hexagonGap = 10;
  int firstRowLength = 3;
  int rowCount = 5;

  int money = 0;
  // The score of this game: every merge step adds its points at once; the
  // score text shows `shownScore`, which the count-up moves towards it.
  int score = 0;
  int shownScore = 0;
  int mergeScore = 0;
  int combo = 1;
  int rollbackCost = 100;
  int hammerCost = 150;
  int moveStages = 1;
  float stageTime = board::stageTime;
  float burstTime = board::burstTime;

  bool inputEnabled = true;
  bool mergeBusy = false;
  int dragSlot = 1;
  int dragState = 0;
  int targetFloorIndex = -1;
  bool firstMoveDone = false;
  bool previewShown = false;
  bool postDropPending = false;
  bool hammerMode = false;
  bool toolFound = false;
  int toolCandidate = 0;
  bool giftShown = false;
  bool gameOverHandled = false;

  // The tray's memory of its last draw (repeat after undo).
  board::TraySpawner spawner;
  eng::Vec2 leftSlot, rightSlot, middleSlot;

  eng::RefVector<Floor> floors;
  eng::RefVector<Hexagon> boardHexagons;
  eng::RefVector<Hexagon> previewHexagons;
  eng::RefPtr<Hexagon> leftHexagon;
  eng::RefPtr<Hexagon> rightHexagon;
  board::RollbackSnapshot rollbackSnapshot;

  // Merge step in progress.
  eng::Vec2 mergeTargetCenter;
  eng::Color3B effectColor{255, 255, 255};
  std::vector<eng::Vec2> removedCenters;
  eng::RefVector<eng::Sprite> pieces;

  // Layout.
  eng::Node* layoutRoot = nullptr;
  eng::Node* root_up = nullptr;
  eng::Node* root_down = nullptr;
  eng::ui::Text* coinText = nullptr;
  eng::ui::Text* scoreText = nullptr;
  eng::ui::Text* bestText = nullptr;
  eng::ui::Widget* pauseButton = nullptr;
  eng::ui::Widget* rollbackBtn = nullptr;
  eng::ui::ImageView* rollbackDisabled = nullptr;  // "Image_8"
  eng::ui::ImageView* rollbackIcon = nullptr;      // "Image_5"
  eng::ui::ImageView* rollbackHelp = nullptr;      // "Image_10"
  eng::ui::Text* rollbackPrice = nullptr;          // "Text_5_0"
  eng::ui::Widget* zhadanBtn = nullptr;
  eng::ui::ImageView* zhadanDisabled = nullptr;
  eng::ui::ImageView* zhadanIcon = nullptr;
  eng::ui::ImageView* zhadanHelp = nullptr;
  eng::ui::Text* zhadanPrice = nullptr;  // "Text_5"
  eng::SkeletonAnimation* giftAnimation = nullptr;
  eng::ui::Widget* giftTouchArea = nullptr;

 protected:
  gameLayer() = default;
  bool initGame();

 private:
  void initParam();
  void initUI();
  void placeTile(Hexagon* tile);
  void postDropStep();
  // One scan; true when a merge step started.
  bool scanAndMerge();
  // The delayed re-scan of a chain: the next step, saved when it merges.
  void continueChain();
  void returnTile(Hexagon* tile);
  void clearPreview();
  void runToolPreview(Hexagon* dragged);
  void fizzleEffect(const board::FizzledTool& gone, Hexagon* node);
  void newTrayTile(bool left, const board::TileValue* forced);
  void startMergeStep(const board::MergeStep& step, Hexagon* target, const std::vector<eng::RefPtr<Hexagon>>& members);
  void runMoveAction(const board::MergeStep& step);
  void endScoreCountUp(bool storeScore);
  void addSpineByMoveAction(const eng::Color3B& colour, const eng::Vec2& position, float angle, float duration);
  void addScoreEffect(int stepCombo);
  void hammerBlow(Hexagon* tile);
  void setHammerTargeting(bool on);
  void updateButtons();
  void showCoins();
  void showScore();
  void stopScoreCountUps();
  void markOccupied();
  // Copies the rules' cell flags (highlighted, occupied) onto the cells.
  void applyCells(const std::vector<board::Cell>& cells);
  void applyBounds(const board::Bounds& bounds);
  [[nodiscard]] board::Bounds bounds() const;
  [[nodiscard]] eng::Vec2 cellPosition(int i, int j) const;
  [[nodiscard]] Hexagon* makeBoardTile(int i, int j, int number, bool isTool);
  void setAsideDamagedBoard(const std::string& reason);
  void scheduleToolHop();
  void writeBoardText(const std::vector<board::Tile>& tiles);

  eng::RefPtr<eng::EventListenerTouchOneByOne> touchPrototype_;
  std::vector<board::MergedMember> adjacentMembers_;
  std::vector<board::MergedMember> distantMembers_;
};
