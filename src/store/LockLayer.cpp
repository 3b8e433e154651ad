/*
 * Builds the lock's layout and wires its two buttons, which share `done_`: the first press sets it
 * and nothing here clears it, so that press alone decides the outcome. A purchase or a plain close
 * goes through leave() and its closing frames, while a refused debit calls close() directly.
 */
#include "store/LockLayer.h"

#include "base/Create.h"
#include "io/SettingsStore.h"
#include "screens/ScreenSteps.h"
#include "shell/Keys.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"

LockLayer* LockLayer::create() {
  return eng::create<LockLayer>();
}

bool LockLayer::init() {
  // Must succeed before the lookups below, whose results are used without a null test.
  if (!initScreen(kId, kLayout)) return false;
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, kOpenLastFrame, false);
  close_ = find<eng::ui::Button>("Panel_63/btn_close");
  unlock_ = find<eng::ui::Button>("Panel_63/btn_leaderboard");
  // The sounds differ by outcome, so each handler plays its own.
  const PressOptions options{.needsButtonsEnabled = false, .click = false};
  onPress(
      close_, [this] { btnCloseTouch(); }, options);
  onPress(
      unlock_, [this] { btnUnlockTouch(); }, options);
  find<eng::ui::Text>("Panel_63/Text_39_0")->setString(std::to_string(Money::balance()));
  find<eng::ui::Text>("Panel_63/Text_39")->setString(std::to_string(kPrice));
  return true;
}

void LockLayer::btnUnlockTouch() {
  if (done_) return;
  done_ = true;
  // The balance as it is now, not as the label showed it when the lock opened.
  if (!Money::debit(kPrice)) {
    RuntimeParam::playTapEffect();
    layoutRoot()->stopAllActions();
    close();
    (void)ScreenRegistry::instance().open(ScreenId::Store);
    return;
  }
  // The 2000 coins are already gone from the stored balance (2500 leaves 500), so an early return
  // before this write would charge for a mode still locked.
  eng::SettingsStore::instance().setBool(kKeySingleUnlock, true);
  RuntimeParam::submitAchievements();
  RuntimeParam::playBtnEffect();
  leave();
}

void LockLayer::btnCloseTouch() {
  if (done_) return;
  done_ = true;
  RuntimeParam::playBtnEffect();
  leave();
}

void LockLayer::leave() {
  // Frames 65 to 85 take a third of a second at 60 frames a second; change range and time
  // together.
  leaveScreen(this, kLayoutFile, kLeaveFirstFrame, kLeaveLastFrame, kLeaveSeconds, {close_, unlock_});
}
