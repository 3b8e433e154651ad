#pragma once
#include "screens/Screen.h"

namespace eng {
class ProgressTimer;
}

// The offer before the game-over screen, shown over the full board when a
// rewarded video is ready: the game's coins roll up inside a ring, and a
// video doubles them. Either exit ("No, thanks" or, after doubling, "OK")
// asks the game screen below to leave (`closeGameLayer`) and opens the
// game-over screen, which pays the coins.
//
// The game's coins are worked out once, when the offer is built, into
// `RuntimeParam::gameCoins`, and `gameCoinsCounted` tells the game-over
// screen not to work them out again (which would undo the doubling). A
// finished video is picked up on a later frame from `beforeOverRewardDone`
// while `rewardPurpose` is 4; building the offer clears that flag, so a late
// report of an earlier video cannot double this game.
//
// The buttons act only from 0.333 s after it is built. The back key leaves
// it alone (the main scene ignores the key while `beforeOverOpen` is set).
// Owned by the running scene; main thread only.
class beforeOverLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::BeforeGameOver;
  static constexpr WidgetSpec kWidgets[] = {
      {"root_bg", WidgetKind::Panel},
      {"root_bg/btn_CoinsDisagree", WidgetKind::Button},
      {"root_bg/btn_CoinsAgree", WidgetKind::Button},
      {"root_bg/btn_CoinsOk", WidgetKind::Button},
      {"root_bg/txt_Gain", WidgetKind::Text},
      {"root_bg/txt_getMoney_item", WidgetKind::Text},
      {"root_bg/txt_additional", WidgetKind::Text},
      {"root_bg/txt_Great", WidgetKind::Text},
      {"root_bg/txt_getMoney", WidgetKind::Text},
  };
  static constexpr ScreenLayout kLayout{"beforeOverLayer_0.csb", kWidgets};
  static constexpr float kReadySeconds = 0.333f;
  static constexpr float kRollSeconds = 0.5f;
  // The ring's centre, from the body's position.
  static constexpr float kRingRise = 233.01f;
  static constexpr const char* kBarPicture = "UIWood/bar.png";
  static constexpr const char* kRingPicture = "UIWood/Progress.png";

  static beforeOverLayer* create();
  bool init() override;
  void update(float dt) override;

  // Watch a video to double the coins.
  void btnAgreeTouch();
  // "No, thanks" and "OK": on to the game-over screen.
  void btnLeaveTouch();

  [[nodiscard]] bool buttonsReady() const { return buttonsReady_; }
  [[nodiscard]] const char* typeName() const override { return "beforeOverLayer"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend eng::CreateAccess;
  beforeOverLayer() = default;

 private:
  void becomeReady();
  void doubleCoins();
  // Rolls the coin text from `from` to `to` and fills the ring from `fromPercent`
  // to `toPercent`, both over kRollSeconds.
  void rollAndFill(int from, int to, int fromPercent, int toPercent);

  bool buttonsReady_ = false;
  eng::Vec2 ringCentre_;
  eng::ProgressTimer* bar_ = nullptr;  // a child
};
