#include "screens/pauseLayer.h"

#include "base/Create.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/GameOnStage.h"
#include "screens/ScreenSteps.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"

namespace {

RuntimeParam* rp() {
  return RuntimeParam::getInstance();
}

// Home and replay show an interstitial unless ads were bought away; the
// waiting cover shows while it loads.
void showInterstitialUnlessNoAds() {
  if (eng::SettingsStore::instance().getBool(kKeyNoADS)) return;
  rp()->waitingForAd = true;
  MySdkTool::getMySdkTool()->myShowBigAdWithPlacementInterval(0, 0);
}

}  // namespace

pauseLayer* pauseLayer::create() {
  return eng::create<pauseLayer>();
}

bool pauseLayer::init() {
  if (!initScreen(kId, kLayout)) return false;
  RuntimeParam::pauseBgMusic();
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, 56, false);
  onPress(
      "root/Button_1/btn_close", [this] { btnCloseTouch(); }, PressOptions{.click = false});
  onPress(
      "root/Button_1/btn_home", [this] { btnHomeTouch(); }, PressOptions{.click = false});
  onPress(
      "root/Button_1/btn_replay", [this] { btnReplayTouch(); }, PressOptions{.click = false});
  onPress(
      "root/Button_1/btn_tutorial", [this] { btnTutorialTouch(); }, PressOptions{.click = false});
  onPress("root/Button_1/btn_help", [this] { btnHelpTouch(); });
  onPress("root/Button_1/btn_set", [this] { btnSetTouch(); });
  return true;
}

pauseLayer::~pauseLayer() {
  RuntimeParam::resumeBgMusicIfOn();
}

eng::ui::Widget* pauseLayer::button(std::string_view name) const {
  return find<eng::ui::Widget>(name);
}

void pauseLayer::leave(std::function<void()> after) {
  afterExit_ = std::move(after);
  leaveScreen(this, kLayoutFile, 70, 90, kExitSeconds,
              {button("root/Button_1/btn_close"), button("root/Button_1/btn_home"), button("root/Button_1/btn_replay"),
               button("root/Button_1/btn_tutorial"), button("root/Button_1/btn_help"), button("root/Button_1/btn_set")},
              [this] { finishLeaving(); });
}

void pauseLayer::finishLeaving() {
  std::function<void()> after = std::move(afterExit_);
  afterExit_ = nullptr;
  if (after) after();
}

void pauseLayer::onOpenFlagCleared() {
  if (!afterExit_) {
    close();
    return;
  }
  // The back key during the exit: what the press asked for happens now.
  eng::RefPtr<pauseLayer> keep(this);
  stopAllActions();
  if (eng::Node* root = layoutRoot()) root->stopAllActions();
  close();
  finishLeaving();
}

void pauseLayer::btnCloseTouch() {
  RuntimeParam::playBtnEffect();
  leave({});
}

void pauseLayer::btnHomeTouch() {
  // The game screen leaves on its next frame; its saved board stays, so the
  // next game of that mode resumes it.
  rp()->closeGameLayer = true;
  showInterstitialUnlessNoAds();
  RuntimeParam::playBtnEffect();
  leave([] { ScreenRegistry::instance().open(ScreenId::Home); });
}

void pauseLayer::btnReplayTouch() {
  showInterstitialUnlessNoAds();
  RuntimeParam::playBtnEffect();
  // Nothing of the old game may run between here and its removal: a chain
  // step or a timer would write the board the next line deletes.
  stopGameOnStage();
  rp()->overRefreshParam();
  const int mode = rp()->gameMode;
  leave([mode] {
    removeGameOnStage();
    ScreenRegistry::instance().open(mode == 1 ? ScreenId::SecondMode : ScreenId::Classic);
  });
}

void pauseLayer::btnTutorialTouch() {
  rp()->closeGameLayer = true;
  RuntimeParam::playBtnEffect();
  leave([] {
    // A tutorial that cannot be built leaves the home screen in its place,
    // so the stage is never left empty.
    if (!ScreenRegistry::instance().open(ScreenId::Tutorial)) ScreenRegistry::instance().open(ScreenId::Home);
  });
}

void pauseLayer::btnHelpTouch() {
  OpenArgs args;
  args.page = 0;
  ScreenRegistry::instance().open(ScreenId::HelpPages, this, args);
}

void pauseLayer::btnSetTouch() {
  ScreenRegistry::instance().open(ScreenId::Settings);
}
