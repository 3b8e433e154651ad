#pragma once
#include "screens/Screen.h"

// The game-services chooser: achievements, leaderboards or close. A child
// of the home screen; `gameCenterOpen` is set for its life. The first press
// of any of its three buttons ends all of them.
class GameCenterLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::GameServices;
  static constexpr const char* kLayoutFile = "GameCenterLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"root/btn_close", WidgetKind::Button},
      {"root/btn_achievement", WidgetKind::Button},
      {"root/btn_leaderboard", WidgetKind::Button},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};
  static constexpr float kExitSeconds = 0.333f;

  static GameCenterLayer* create();
  bool init() override;

  void btnCloseTouch();
  void btnAchievementTouch();
  void btnLeaderboardTouch();

 protected:
  friend eng::CreateAccess;
  GameCenterLayer() = default;

 private:
  void leave();
};
