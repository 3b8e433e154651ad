#include "screens/RewardSteps.h"

#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/ScreenSteps.h"
#include "sdk/MySdkTool.h"
#include "shell/RuntimeParam.h"
#include "util/CommUtils.h"

namespace {

// The running scene while it is on stage; null while the director tears it
// down (a screen removed then must not start anything on it).
eng::Scene* sceneOnStage() {
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  return scene && scene->isRunning() ? scene : nullptr;
}

}  // namespace

void flyCoinsToCounter() {
  eng::Scene* scene = sceneOnStage();
  if (!scene) return;
  const eng::Director& director = eng::Director::instance();
  const eng::Size visible = director.getVisibleSize();
  const eng::Vec2 origin = director.getVisibleOrigin();
  CommUtils::moneyMoveAction({origin.x + visible.width - 100, origin.y + visible.height - 100}, scene);
}

void runOnStage(float seconds, std::function<void()> step) {
  runAfter(sceneOnStage(), seconds, std::move(step));
}

void showClosingInterstitial() {
  RuntimeParam::getInstance()->waitingForAd = true;
  MySdkTool::getMySdkTool()->myShowBigAdWithPlacementInterval(0, 0);
}
