#pragma once
#include "screens/Screen.h"

namespace eng::ui {
class Button;
}

// The second mode's lock: the mode for 2000 coins. The home screen opens it
// (as its child) when the second mode is tapped before it was bought;
// `lockOpen` is set for its life.
//
// The unlock button reads "money" at the tap: with 2000 or more it takes
// the 2000, sets "single_unlock", reports the achievements and plays the
// leaving frames (the home screen sees the unlock on its next frame and
// starts the mode from then on); with less it takes nothing, goes at once
// and opens the store on the running scene. The first press of either
// button stops both, so two quick taps deduct once. Neither waits for
// `buttonsEnabled`; the back key removes the lock at once.
class LockLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::ModeLock;
  static constexpr const char* kLayoutFile = "LockLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"Panel_63", WidgetKind::Panel},
      {"Panel_63/btn_close", WidgetKind::Button},
      {"Panel_63/btn_leaderboard", WidgetKind::Button},
      {"Panel_63/Text_39_0", WidgetKind::Text},
      {"Panel_63/Text_39", WidgetKind::Text},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  static constexpr int kPrice = 2000;
  static constexpr int kOpenLastFrame = 36;
  static constexpr int kLeaveFirstFrame = 65;
  static constexpr int kLeaveLastFrame = 85;
  static constexpr float kLeaveSeconds = 0.33333334f;

  static LockLayer* create();
  bool init() override;

  void btnUnlockTouch();
  void btnCloseTouch();

  [[nodiscard]] const char* typeName() const override { return "LockLayer"; }

 protected:
  friend eng::CreateAccess;
  LockLayer() = default;

 private:
  void leave();

  eng::ui::Button* close_ = nullptr;
  eng::ui::Button* unlock_ = nullptr;
  bool done_ = false;  // a button was pressed; the lock is on its way out
};
