/*
 * Builds the settings panel, sets the pictures of both switches from the stored keys and binds the
 * buttons to methods that flip a switch, close the screen or hand over to the platform. Both keys
 * store the off state: true under `kKeyShengyin` or `kKeyBgmusic` means silence. Each resume of
 * the music here first asks mayResumeMusic(), while a pause needs no such check.
 */
#include "screens/setLayer.h"

#include "base/Create.h"
#include "io/SettingsStore.h"
#include "platform/UrlOpener.h"
#include "screens/DeleteData.h"
#include "screens/OpenPrivacyEmail.h"
#include "screens/ScreenSteps.h"
#include "sdk/MySdkTool.h"
#include "sdk/PrivacyWebTool.h"
#include "sdk/SdkConfig.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"

namespace {

eng::SettingsStore& store() {
  return eng::SettingsStore::instance();
}

// The pause screen keeps the music paused while it is up.
bool mayResumeMusic() {
  return !RuntimeParam::getInstance()->pauseOpen;
}

}  // namespace

setLayer* setLayer::create() {
  return eng::create<setLayer>();
}

eng::ui::Button* setLayer::btn(std::string_view path) const {
  return find<eng::ui::Button>(path);
}

bool setLayer::init() {
  if (!initScreen(kId, kLayout)) return false;
  // Registered before any button is bound, so both handlers are in place by the time the player
  // can open the privacy tool from here.
  setDeletePlayerDataCallBack(DeleteData);
  setOpenEmailCallBack(OpenPrivacyEmail);
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, 95, false);

  find("root_restore")->setVisible(false);
  find("Panel_1_1_0")->setVisible(false);

  showPicture(btn("root_sound/btn_sound"), store().getBool(kKeyShengyin) ? kSoundOff : kSoundOn);
  // Opening the screen also brings the player in line with the stored key, so picture, key and
  // what is heard agree from the start.
  if (store().getBool(kKeyBgmusic)) {
    showPicture(btn("root_message/btn_message"), kMusicOff);
    RuntimeParam::pauseBgMusic();
  } else {
    showPicture(btn("root_message/btn_message"), kMusicOn);
    if (mayResumeMusic()) RuntimeParam::resumeBgMusic();
  }

  onPress("root_close/btn_close", [this] { btnCloseTouch(); });
  onPress("root_sound/btn_sound", [this] { btnSoundTouch(); });
  onPress("root_message/btn_message", [this] { btnMessageTouch(); });
  onPress("root_restore/btn_restore", [this] { btnRestoreTouch(); });
  onPress("root_fb/btn_fb", [this] { btnFbTouch(); });
  onPress("root_twitter/btn_twitter", [this] { btnTwitterTouch(); });
  const PressOptions legal{.needsButtonsEnabled = false, .click = false};
  onPress(
      "root_T/btn_T", [this] { btnTermsTouch(); }, legal);
  onPress(
      "root_P/btn_P", [this] { btnPrivacyTouch(); }, legal);
  onPress(
      "root_P_0/btn_P", [this] { btnPrivacySettingsTouch(); }, legal);
  return true;
}

void setLayer::btnCloseTouch() {
  // The button goes dead first, so a quick second press cannot close the screen twice; then the
  // opening timeline is stopped in case it is still running.
  btn("root_close/btn_close")->setTouchEnabled(false);
  layoutRoot()->stopAllActions();
  close();
}

void setLayer::btnSoundTouch() {
  // The returned value is the state after the flip, so it picks the picture directly.
  const bool on = RuntimeParam::toggleSoundSwitch();
  showPicture(btn("root_sound/btn_sound"), on ? kSoundOn : kSoundOff);
}

void setLayer::btnMessageTouch() {
  eng::ui::Button* music = btn("root_message/btn_message");
  // The key still holds the state before the press: true means the music was off, so this branch
  // switches it on.
  if (store().getBool(kKeyBgmusic)) {
    showPicture(music, kMusicOn);
    if (mayResumeMusic()) RuntimeParam::resumeBgMusic();
    store().setBool(kKeyBgmusic, false);
  } else {
    showPicture(music, kMusicOff);
    RuntimeParam::pauseBgMusic();
    store().setBool(kKeyBgmusic, true);
  }
}

void setLayer::btnRestoreTouch() {
  MySdkTool::getMySdkTool()->mySendEmail("Tessary");
}

void setLayer::btnFbTouch() {
  MySdkTool::getMySdkTool()->myFacebook();
}

void setLayer::btnTwitterTouch() {
  MySdkTool::getMySdkTool()->myTwitter();
}

void setLayer::btnTermsTouch() {
  eng::openUrl(sdkconfig::kTermsPageUrl);
}

void setLayer::btnPrivacyTouch() {
  eng::openUrl(sdkconfig::kPrivacyPageUrl);
}

void setLayer::btnPrivacySettingsTouch() {
  openPrivacyWeb("#", MySdkTool::getMySdkTool()->isGDPROK() ? "1" : "0", "#", sdkconfig::kPrivacyPageUrl);
}
