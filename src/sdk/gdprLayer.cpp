/*
 * Ties the consent notice's layout to its three button handlers. If the layout can't be set up,
 * init returns false before it connects a button.
 */
#include "sdk/gdprLayer.h"

#include "base/Create.h"
#include "platform/UrlOpener.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkConfig.h"
#include "ui/Widget.h"

gdprLayer* gdprLayer::create() {
  return eng::create<gdprLayer>();
}

bool gdprLayer::init() {
  if (!initScreen(kId, kLayout)) return false;
  const PressOptions anyTime{.needsButtonsEnabled = false};
  onPress(
      "Image_3/btn_continue", [this] { btnCloseTouch(); }, anyTime);
  onPress(
      "Image_3/btn_up", [this] { btnUpTouch(); }, anyTime);
  onPress(
      "Image_3/btn_down", [this] { btnDownTouch(); }, anyTime);
  return true;
}

void gdprLayer::btnCloseTouch() {
  MySdkTool::getMySdkTool()->SetGDPRResult(1);
  // Touch goes off before close(), so a second tap can't record the result again if the notice
  // stays up for a moment.
  find<eng::ui::Widget>("Image_3/btn_continue")->setTouchEnabled(false);
  close();
}

void gdprLayer::btnUpTouch() {
  eng::openUrl(sdkconfig::kTermsPageUrl);
}

void gdprLayer::btnDownTouch() {
  eng::openUrl(sdkconfig::kPrivacyPageUrl);
}
