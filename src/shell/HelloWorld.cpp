#include "shell/HelloWorld.h"

#include "base/Create.h"
#include "io/SettingsStore.h"
#include "npk/NPKHelper.h"
#include "scene/Director.h"
#include "scene/SpriteFrameCache.h"
#include "screens/ScreenRegistry.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"
#include "shell/StartOptions.h"

eng::Scene* HelloWorld::createScene() {
  eng::Scene* scene = eng::Scene::create();
  if (!scene) return nullptr;
  if (HelloWorld* layer = create()) scene->addChild(layer);
  return scene;
}

HelloWorld* HelloWorld::create() {
  return eng::create<HelloWorld>();
}

void HelloWorld::firstInitOfProcess() {
  RuntimeParam* rp = RuntimeParam::getInstance();
  eng::SettingsStore& store = eng::SettingsStore::instance();
  MySdkTool* sdk = MySdkTool::getMySdkTool();
  if (store.getInt(kKeyGameCount) != 0) {
    rp->notificationsScheduled = true;
    sdk->ios_delayOpenNotifications();
    sdk->ios_LocalNotifications();
  }
  if (store.getInt(kKeyMaxNumber) == 0) store.setInt(kKeyMaxNumber, 7);
  rp->firstMainSceneInit = false;
  // The prices arrive later, one report per product.
  sdk->myGetAllProductsInfo();
  // The atlas pictures come out of the resource package into the texture
  // cache under their full paths, so the sheets, skeletons and particles
  // below find them there and never read the files on disk.
  for (const char* picture : kPackagedPictures) NPKHelper::AddImage(picture);
  // The sprite-frame sheets every screen draws from.
  eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
  for (int k = 1; k <= 7; ++k) {
    const std::string base = "UI/uiwood" + std::to_string(k);
    frames.addSpriteFramesWithFile(base + ".plist", base + ".png");
  }
  frames.addSpriteFramesWithFile("UI/hexagonWood.plist", "UI/hexagonWood.png");
}

bool HelloWorld::init() {
  if (!eng::Layer::init()) return false;
  if (RuntimeParam::getInstance()->firstMainSceneInit) firstInitOfProcess();

  scheduleUpdate();
  schedule([this](float dt) { updateCheckMeiriLibao(dt); }, kGiftCheckInterval, "updateCheckMeiriLibao");
  auto* keys = eng::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
  eng::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

  // Quick play: a game screen instead of the first screen.
  switch (StartOptions::instance().start) {
    case StartOptions::Screen::Classic:
      ScreenRegistry::instance().open(ScreenId::Classic, this);
      return true;
    case StartOptions::Screen::Single:
      ScreenRegistry::instance().open(ScreenId::SecondMode, this);
      return true;
    case StartOptions::Screen::Default:
      break;
  }
  ScreenRegistry& screens = ScreenRegistry::instance();
  if (eng::SettingsStore::instance().getBool(kKeyJiaocheng)) {
    screens.open(ScreenId::Home, this);
    // The daily reward goes on this layer, over the home screen.
    RuntimeParam::getInstance()->libao_qiri(this);
  } else if (!screens.open(ScreenId::Tutorial, this)) {
    // A tutorial that cannot be built (it says why) must not leave the
    // stage empty: the player starts at home instead.
    screens.open(ScreenId::Home, this);
  }
  return true;
}

void HelloWorld::updateCheckMeiriLibao(float) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  if (rp->waitAdOpen) return;
  rp->libao_meiri();
}

void HelloWorld::checkWaitAdLayer() {
  RuntimeParam* params = RuntimeParam::getInstance();
  if (!params->waitingForAd || params->waitAdOpen || params->tutorialOpen || params->dailyOpen) return;
  // A cover that cannot be shown ends the request as its going would, so
  // it is not tried (and logged) again every frame.
  if (!ScreenRegistry::instance().open(ScreenId::WaitingOverlay)) params->waitingForAd = false;
}

void HelloWorld::update(float) {
  checkWaitAdLayer();
  RuntimeParam* rp = RuntimeParam::getInstance();
  MySdkTool* sdk = MySdkTool::getMySdkTool();
  if (!bannerRemoved_ && eng::SettingsStore::instance().getBool(kKeyNoADS)) {
    bannerRemoved_ = true;
    sdk->myRemoveBanner();
  }
  if (!consentShown_ && MySdkTool::IsGetGDPRCallBack) {
    consentShown_ = true;
    ScreenRegistry::instance().open(ScreenId::Consent, this);
  }
  sdk->myCheckAttState();
  if (rp->getCanShowATT()) {
    rp->setCanShowATT(false);
    ScreenRegistry::instance().open(ScreenId::Tracking, this);
  }
  // While the store is open it credits its own rewards.
  if (rp->storeOpen) return;
  creditWaitingRewards();
}

void HelloWorld::creditWaitingRewards() {
  RuntimeParam* rp = RuntimeParam::getInstance();
  if (rp->coinsGiftDoublePending && !rp->coinsGiftOpen) {
    rp->coinsGiftDoublePending = false;
    Money::credit(rp->coinsGiftAmount);
  }
  if (rp->giftBoxRewardPending && !rp->coinGift2Open) {
    rp->giftBoxRewardPending = false;
    Money::credit(rp->giftBoxReward);
  }
  if (rp->storeVideoRewardPending) {
    rp->storeVideoRewardPending = false;
    Money::credit(rp->storeVideoReward);
  }
  if (rp->overDoublePending && !rp->overOpen) {
    rp->overDoublePending = false;
    Money::credit(rp->gameCoins);
  }
  // Coin packs were paid into "money" by the purchase report itself; what is
  // left here is only showing them: the game screen re-reads its label.
  for (int& pending : rp->coinPackPending) {
    if (pending > 0) {
      pending = 0;
      rp->refreshCoinLabel = true;
    }
  }
}

HelloWorld::BackResult HelloWorld::handleBackKey() {
  RuntimeParam* rp = RuntimeParam::getInstance();
  if (rp->waitAdOpen || rp->beforeOverOpen || !rp->gameInputEnabled) return BackResult::Ignored;
  // Every screen with a place in the order, built or not.
  for (const OpenFlag::Field flag : ScreenRegistry::backKeyOrder()) {
    if (rp->*flag) {
      // The popup sees its flag cleared on its next frame and closes itself.
      rp->*flag = false;
      return BackResult::ClosedPopup;
    }
  }
  if ((rp->singleRunning || rp->classicRunning) && !rp->pauseOpen) return BackResult::OpenedPause;
  return BackResult::Nothing;
}

void HelloWorld::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::Back && key != eng::KeyCode::Backspace) return;
  if (handleBackKey() == BackResult::OpenedPause) ScreenRegistry::instance().open(ScreenId::Pause);
}
