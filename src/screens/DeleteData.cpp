#include "screens/DeleteData.h"

#include "actions/Actions.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "sdk/PrivacyWebTool.h"
#include "sdk/QZSDK.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"

namespace {

// Marks the end action on the running scene, so a second report of the same
// reset is recognised.
constexpr int kEndActionTag = 0x0DA7A;

}  // namespace

void DeleteData(const char*) {
  eng::Director& director = eng::Director::instance();
  eng::Scene* scene = director.getRunningScene();
  if (director.isEnding() || (scene && scene->getActionByTag(kEndActionTag))) return;

  closeHtml();
  // The boards go first: a kept board would resume a game whose score key
  // is gone. The next start must find nothing, as after an install.
  eng::FileUtils& files = eng::FileUtils::instance();
  files.removeFile(files.writablePath() + RuntimeParam::kClassicBoardFile);
  files.removeFile(files.writablePath() + RuntimeParam::kSingleBoardFile);
  eng::SettingsStore& store = eng::SettingsStore::instance();
  for (const KeyInfo& key : kAllKeys) store.remove(key.name);
  for (const eng::IntKey key : kSavedGameKeys) store.remove(key);
  clearQZSDKAllData();

  // Nothing of the game may run again: a timer or a pending chain step would
  // write "money" or a board back before the end.
  director.scheduler().unscheduleAll();
  director.actionManager().removeAllActions();
  director.eventDispatcher().removeAllEventListeners();
  if (!scene) {
    director.end();
    return;
  }
  eng::Action* end = eng::Sequence::create(
      {eng::DelayTime::create(kDataResetEndDelay), eng::CallFunc::create([] { eng::Director::instance().end(); })});
  end->setTag(kEndActionTag);
  scene->runAction(end);
}
