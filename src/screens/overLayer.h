#pragma once
#include "screens/Screen.h"

namespace eng::ui {
class Text;
class Widget;
}  // namespace eng::ui

// The game-over screen: the rating of the game, its score, the mode's best,
// the coins won and a coin counter of its own, then replay, home, share,
// store and rate. On the running scene at ZOrder::kPopup over a charcoal
// stage; `overOpen` is set for its life.
//
// It pays the game's coins (`gameCoins`, worked out by the before-game-over
// screen when it showed, else here) into "money" as it is built, then plays
// its sequence on a clock that starts at the build:
//   0.667 s  the score rolls up (0.5 s)
//   1.997 s  the coins roll up (0.5 s)
//   2.497 s  coins fly to its counter; 0.5 s later the counter grows, counts
//            up to the balance in whole steps, and shrinks back; six add-coin
//            sounds from 2.997 s
//   3.333 s  the music resumes unless switched off; with double coins
//            bought ("2coins") the coins are paid once more
//   3.833 s  it settles: buttons and the back key act again, and the rate
//            prompt may show.
// From its build until it settles `buttonsEnabled` and `gameInputEnabled`
// are false; a screen that goes before it settles sets both again (and
// resumes the music unless switched off), so nothing is left held.
//
// Replay and home share one exit (0.25 s): the first press stops both, the
// tile bounds and the tool use counts of the mode just played go back to
// their start, and a new game or the home screen takes its place. The back
// key (its open flag cleared) leaves for home; during the exit it finishes
// the exit at once.
//
// Owned by the running scene; main thread only.
class overLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::GameOver;
  static constexpr const char* kLayoutFile = "overLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"Panel_6_2", WidgetKind::Panel},
      {"Panel_6_2/Image_5", WidgetKind::Image},
      {"root_score/txt_score", WidgetKind::Text},
      {"root_maxscore/txt_maxscore", WidgetKind::Text},
      {"root_gotcoins/txt_gotcoins", WidgetKind::Text},
      {"root_replay/btn_replay", WidgetKind::Button},
      {"root_home/btn_home", WidgetKind::Button},
      {"root_home/btn_share", WidgetKind::Button},
      {"root_home/Button_1", WidgetKind::Button},
      {"root_home/btn_rate", WidgetKind::Button},
      {"Panel_6_0_1_0", WidgetKind::Panel},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  // The clock of the screen, from its build.
  static constexpr float kScoreRollAt = 0.667f;
  static constexpr float kCoinsRollAfter = 1.33f;
  static constexpr float kFlightAfter = 0.5f;
  static constexpr float kRollSeconds = 0.5f;
  static constexpr float kMusicAt = 3.333f;
  static constexpr float kSettleAfter = 0.5f;
  static constexpr float kFireworksAt = 1.2f;
  static constexpr float kExitSeconds = 0.25f;

  static constexpr const char* kReplayPicture = "UIWood/gameoverReplay_wood.png";
  static constexpr const char* kNewBestPicture = "UIWood/gameoverNewBest_wood.png";
  static constexpr const char* kCoinFont = "Font/ARIALNB_0.TTF";
  // Names of the coin icon and counter it adds over the layout.
  static constexpr const char* kCoinIconName = "img_money";
  static constexpr const char* kCoinCounterName = "txt_money";

  static overLayer* create();
  bool init() override;
  void update(float dt) override;

  void btnReplayTouch();
  void btnHomeTouch();
  void btnShareTouch();
  void btnStoreTouch();
  void btnRateTouch();

  // The rating picture of a final score.
  [[nodiscard]] static const char* ratingPicture(int score);

  [[nodiscard]] bool settled() const { return settled_; }
  [[nodiscard]] bool isLeaving() const { return static_cast<bool>(afterExit_); }
  // The coin count its own counter shows.
  [[nodiscard]] int shownCoins() const { return shownCoins_; }
  [[nodiscard]] const char* typeName() const override { return "overLayer"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend eng::CreateAccess;
  overLayer() = default;
  void onOpenFlagCleared() override;
  void onGone() override;

 private:
  void buildCoinCounter();
  void startSequences();
  void coinFlight();
  void musicStep();
  void settle();
  void payAgain();
  void fireworks();
  // Replay and home: `after` runs once the screen is off the stage.
  void leave(std::function<void()> after);
  void finishLeaving();
  [[nodiscard]] eng::ui::Widget* button(std::string_view path) const;

  int shownCoins_ = 0;
  bool settled_ = false;
  bool musicResumed_ = false;
  eng::Node* coinIcon_ = nullptr;       // a child
  eng::ui::Text* coinLabel_ = nullptr;  // a child
  std::function<void()> afterExit_;
};
