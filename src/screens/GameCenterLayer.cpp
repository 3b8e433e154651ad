/*
 * Shows the chooser by loading its layout, playing frames 0 to 36 and binding three buttons, whose
 * handlers all finish in leave(). The achievement and leaderboard buttons make the same SDK call.
 */
#include "screens/GameCenterLayer.h"

#include "base/Create.h"
#include "screens/ScreenSteps.h"
#include "sdk/MySdkTool.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"

GameCenterLayer* GameCenterLayer::create() {
  return eng::create<GameCenterLayer>();
}

bool GameCenterLayer::init() {
  // The layout has to be in place first, as the timeline plays on its root.
  if (!initScreen(kId, kLayout)) return false;
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, 36, false);
  onPress("root/btn_close", [this] { btnCloseTouch(); });
  onPress("root/btn_achievement", [this] { btnAchievementTouch(); });
  onPress("root/btn_leaderboard", [this] { btnLeaderboardTouch(); });
  return true;
}

void GameCenterLayer::leave() {
  // The exit plays frames 65 to 85 and is handed all three buttons.
  leaveScreen(this, kLayoutFile, 65, 85, kExitSeconds,
              {find<eng::ui::Widget>("root/btn_close"), find<eng::ui::Widget>("root/btn_achievement"),
               find<eng::ui::Widget>("root/btn_leaderboard")});
}

void GameCenterLayer::btnCloseTouch() {
  leave();
}

void GameCenterLayer::btnAchievementTouch() {
  MySdkTool::getMySdkTool()->myShowGameCenter();
  leave();
}

void GameCenterLayer::btnLeaderboardTouch() {
  MySdkTool::getMySdkTool()->myShowGameCenter();
  leave();
}
