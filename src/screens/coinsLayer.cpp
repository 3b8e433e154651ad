/*
 * Pays a fixed gift on opening and may pay it again, for a purchase or a watched video. Both ways
 * to the second payment go through coinsGiftDoublePending: init or the finished video raises it,
 * and update pays and lowers it. The offer's state lives in offered_, which ends the polling once
 * the button is pressed with a video ready. onGone does the closing steps and hands the delayed
 * ones to the stage, not to this screen.
 */
#include "screens/coinsLayer.h"

#include "actions/Actions.h"
#include "base/Create.h"
#include "io/SettingsStore.h"
#include "screens/RewardSteps.h"
#include "screens/ScreenSteps.h"
#include "sdk/MySdkTool.h"
#include "shell/Keys.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"

namespace {

RuntimeParam* rp() {
  return RuntimeParam::getInstance();
}

bool videoReady() {
  return MySdkTool::getMySdkTool()->myIfSucFetchIncentivizedVideoWithPlacement(0) != 0;
}

}  // namespace

coinsLayer* coinsLayer::create() {
  return eng::create<coinsLayer>();
}

bool coinsLayer::init() {
  RuntimeParam* params = rp();
  params->coinsGiftVideoWatched = false;
  params->coinsGiftAmount = kGiftCoins;
  // Paid first: the window's gift is marked given already.
  Money::credit(kGiftCoins);

  if (!initScreen(kId, kLayout)) return false;
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, 30, false);
  amount_ = find<eng::ui::Text>("root_bg/txt_getMoney");
  amountItem_ = find<eng::ui::Text>("root_bg/txt_getMoney_item");
  double_ = find<eng::ui::Button>("root_bg/btn_CoinsDouble");
  const bool twoCoins = eng::SettingsStore::instance().getBool(kKeyTwoCoins);
  if (twoCoins) {
    // The second payment is left to the first update: 100 above and 100 there make 200.
    params->coinsGiftDoublePending = true;
    double_->setVisible(false);
  }
  offered_ = !twoCoins;
  showDoubled(twoCoins);
  onPress(double_, [this] { btnDoubleTouch(); }, PressOptions{.click = false});
  // The click is part of the screen's going, whatever closes it.
  onPress("root_bg/btn_close", [this] { btnCloseTouch(); }, PressOptions{.click = false});
  scheduleUpdate();
  return true;
}

void coinsLayer::showDoubled(bool doubled) {
  amountItem_->setVisible(doubled);
  find("root_bg/excess")->setVisible(doubled);
  find("root_bg/excess_0")->setVisible(doubled);
}

void coinsLayer::update(float) {
  RuntimeParam* params = rp();
  amount_->setString(std::to_string(params->coinsGiftAmount));
  amountItem_->setString("+" + std::to_string(params->coinsGiftAmount));
  // The platform is asked only while the offer stands.
  if (offered_) {
    if (videoReady()) {
      showPicture(double_, kVideoReadyPicture);
      // Starts the endless pulse once; without the flag every frame would add another. One beat is
      // 0.25 s up to 1.2 and 0.25 s back to 1.
      if (!pulsing_) {
        pulsing_ = true;
        double_->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::ScaleTo::create(kPulseHalf, kPulseScale), eng::ScaleTo::create(kPulseHalf, 1.0f)})));
      }
    } else {
      showPicture(double_, kNoVideoPicture);
    }
  }
  if (params->coinsGiftDoublePending) {
    // Lowered before paying, so the next frame does not pay again.
    params->coinsGiftDoublePending = false;
    Money::credit(params->coinsGiftAmount);
    showDoubled(true);
  }
}

void coinsLayer::btnDoubleTouch() {
  if (!offered_) return;
  // Asked again at the press, since readiness may have changed after the last frame. Without a
  // video the offer stands and the button can be pressed again.
  if (!videoReady()) {
    RuntimeParam::playLackCoinEffect();
    return;
  }
  // A further call now returns at the top, and update stops swapping the picture while the button
  // fades.
  offered_ = false;
  RuntimeParam* params = rp();
  params->rewardPurpose = 0;
  RuntimeParam::playBtnEffect();
  double_->setTouchEnabled(false);
  double_->runAction(eng::FadeOut::create(kFadeSeconds));
  params->waitingForAd = true;
  MySdkTool::getMySdkTool()->myShowIncentivizedVideoWithPlacement(0);
  params->coinsGiftVideoWatched = true;
}

void coinsLayer::btnCloseTouch() {
  close();
}

void coinsLayer::onGone() {
  RuntimeParam* params = rp();
  params->buttonsEnabled = false;
  RuntimeParam::playBtnEffect();
  flyCoinsToCounter();
  // Read now: a gift opened within the 0.7 s clears it for itself.
  const bool watched = params->coinsGiftVideoWatched;
  // Only the copied flag is captured, not this, because the screen has closed by the time the 0.7
  // s are over.
  runOnStage(kButtonsBackSeconds, [watched] {
    RuntimeParam* p = rp();
    p->buttonsEnabled = true;
    if (!eng::SettingsStore::instance().getBool(kKeyNoADS) && !watched) showClosingInterstitial();
    p->refreshCoinLabel = true;
  });
}
