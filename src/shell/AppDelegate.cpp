#include "shell/AppDelegate.h"

#include "audio/AudioEngine.h"
#include "board/SavedGame.h"
#include "io/FileUtils.h"
#include "platform/Application.h"
#include "render/Rasterizer.h"
#include "scene/Director.h"
#include "screens/ScreenCatalog.h"
#include "sdk/MySdkTool.h"
#include "sdk/QZSDK.h"
#include "shell/LogoScene.h"
#include "shell/RuntimeParam.h"

bool AppDelegate::applicationDidFinishLaunching() {
  // The platform has already made the view (a 540 x 960 window on the
  // desktop, or the headless target).
  eng::Director& director = eng::Director::instance();
  // The facade installs the SDK's report handlers before anything can report.
  MySdkTool::getMySdkTool()->initSDKTool();
  director.setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FixedHeight);
  director.setAnimationInterval(1.0f / 60);
  // The game's stage is charcoal wherever no screen draws.
  eng::setStageClearColor({54, 54, 54, 255});

  // The splash goes on screen first; the rest of the start happens behind
  // it, within its second.
  ScreenCatalog::install();
  director.runWithScene(LogoScene::createScene());
  eng::Application::instance().presentNow();
  // A device that will not open falls back to recording sound, never to a
  // wait in the start.
  eng::AudioEngine::instance().init();

  // The resource package is read out of the writable directory; the copy
  // is complete when the call returns, and runs at every start.
  eng::FileUtils& files = eng::FileUtils::instance();
  const std::string package = files.writablePath() + kPackageFile;
  copyFileFromAssetsToSDCard(kPackageAsset, package.c_str());

  for (const char* effect : kPreloadedEffects) eng::AudioEngine::instance().preloadEffect(effect);

  for (const char* path : kSearchPaths) files.addSearchPath(path);

  RuntimeParam::startBgMusicAtLaunch();
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  // A game whose last save failed tries again: the process may be ended in
  // the background.
  SavedGame::retryAll();
  RuntimeParam::pauseBgMusic();
  eng::Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
  RuntimeParam::resumeBgMusicIfOn();
  eng::Director::instance().startAnimation();
}
