/*
 * Shows the explanation screen and, when its continue text is pressed, closes it and then asks for
 * the platform's permission prompt. Both handlers check `attReady`, which init() sets last.
 */
#include "sdk/AttLayer.h"

#include "base/Create.h"
#include "platform/UrlOpener.h"
#include "scene/Director.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkConfig.h"

AttLayer* AttLayer::create() {
  return eng::create<AttLayer>();
}

bool AttLayer::init() {
  if (!initScreen(kId, kLayout)) return false;
  // The layout root is stretched to the visible size, whatever size the layout was drawn for.
  layoutRoot()->setContentSize(eng::Director::instance().getVisibleSize());
  const PressOptions quiet{.needsButtonsEnabled = false, .click = false};
  PressOptions pressedLook = quiet;
  pressedLook.pressedScale = 0.97f;
  onPress(
      "root/Text_5", [this] { okCallBackFunc(); }, pressedLook);
  onPress(
      "root/btn_down", [this] { privacyCallBackFunc(); }, quiet);
  attReady = true;
  return true;
}

void AttLayer::okCallBackFunc() {
  if (!attReady) return;
  // The request is made after the screen has gone, as the prompt follows
  // the explanation.
  close();
  MySdkTool::getMySdkTool()->myAttRequestATT();
}

void AttLayer::privacyCallBackFunc() {
  if (attReady) eng::openUrl(sdkconfig::kPrivacyPageUrl);
}
