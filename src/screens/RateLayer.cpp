/*
 * Builds the rate prompt from its layout, plays its entrance and routes the two buttons to two
 * ways out. Rating records the press and removes the screen at once; later hands the removal to a
 * timed leaving animation.
 */
#include "screens/RateLayer.h"

#include "base/Create.h"
#include "io/SettingsStore.h"
#include "screens/ScreenSteps.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

RateLayer* RateLayer::create() {
  return eng::create<RateLayer>();
}

bool RateLayer::init() {
  if (!initScreen(kId, kLayout)) return false;
  eng::ui::playTimeline(layoutRoot(), std::string(kLayout.file), 0, 40, false);
  onPress("root_bg/btn_rate", [this] { btnRateTouch(); });
  // "Later" does not wait for `buttonsEnabled`: the prompt can always be put away.
  onPress("root_bg/btn_next", [this] { btnNextTouch(); }, {.needsButtonsEnabled = false});
  return true;
}

eng::ui::Widget* RateLayer::button(std::string_view path) const {
  return find<eng::ui::Widget>(path);
}

void RateLayer::btnRateTouch() {
  // No null check is needed: init() fails when either button is missing.
  button("root_bg/btn_rate")->setTouchEnabled(false);
  button("root_bg/btn_next")->setTouchEnabled(false);
  MySdkTool::getMySdkTool()->myShowRateApp();
  // Stored on the press itself, whatever the player does next; ratePromptDue() gives false from
  // then on.
  eng::SettingsStore::instance().setBool(kKeyClickRate, true);
  RuntimeParam::submitAchievements();
  layoutRoot()->stopAllActions();
  close();
}

void RateLayer::btnNextTouch() {
  // 35 frames, which is 0.583 s at 60 a second, matching kLeaveSeconds.
  leaveScreen(this, std::string(kLayout.file), 50, 85, kLeaveSeconds,
              {button("root_bg/btn_rate"), button("root_bg/btn_next")});
}
