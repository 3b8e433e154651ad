#include "shell/RuntimeDump.h"

#include "shell/RuntimeParam.h"

nlohmann::json dumpRuntimeParam() {
  const RuntimeParam* rp = RuntimeParam::getInstance();
  nlohmann::json j = nlohmann::json::object();
  j["canShowATT"] = rp->canShowATT;
  j["dailyClosed"] = rp->dailyClosed;
  j["dailyShown"] = rp->dailyShown;
  j["refreshCoinLabel"] = rp->refreshCoinLabel;
  j["firstGameAfterTutorial"] = rp->firstGameAfterTutorial;
  j["dailyClosedInFirstGame"] = rp->dailyClosedInFirstGame;
  j["notificationsScheduled"] = rp->notificationsScheduled;
  j["buttonsEnabled"] = rp->buttonsEnabled;
  j["coinsGiftVideoWatched"] = rp->coinsGiftVideoWatched;
  j["gameMode"] = rp->gameMode;
  j["rewardPurpose"] = rp->rewardPurpose;
  j["chosenGiftBox"] = rp->chosenGiftBox;
  j["coinPackPending"] = rp->coinPackPending;
  j["closeGameLayer"] = rp->closeGameLayer;
  j["waitingForAd"] = rp->waitingForAd;
  j["beforeOverRewardDone"] = rp->beforeOverRewardDone;
  j["coinsGiftDoublePending"] = rp->coinsGiftDoublePending;
  j["coinsGiftAmount"] = rp->coinsGiftAmount;
  j["overDoublePending"] = rp->overDoublePending;
  j["gameCoins"] = rp->gameCoins;
  j["giftBoxReward"] = rp->giftBoxReward;
  j["giftAddMoneyEffect"] = rp->giftAddMoneyEffect;
  j["giftBoxRewardPending"] = rp->giftBoxRewardPending;
  j["storeVideoRewardPending"] = rp->storeVideoRewardPending;
  j["storeVideoReward"] = rp->storeVideoReward;
  j["productPrices"] = rp->productPrices;
  j["firstMainSceneInit"] = rp->firstMainSceneInit;
  j["classicMaxNumber"] = rp->classicMaxNumber;
  j["classicMinNumber"] = rp->classicMinNumber;
  j["singleMaxNumber"] = rp->singleMaxNumber;
  j["singleMinNumber"] = rp->singleMinNumber;
  j["classicFinalScore"] = rp->classicFinalScore;
  j["classicLaunchBest"] = rp->classicLaunchBest;
  j["singleFinalScore"] = rp->singleFinalScore;
  j["singleLaunchBest"] = rp->singleLaunchBest;
  j["beforeOverOpen"] = rp->beforeOverOpen;
  j["coinGift1Open"] = rp->coinGift1Open;
  j["coinGift2Open"] = rp->coinGift2Open;
  j["coinsGiftOpen"] = rp->coinsGiftOpen;
  j["dailyOpen"] = rp->dailyOpen;
  j["gameCenterOpen"] = rp->gameCenterOpen;
  j["classicRunning"] = rp->classicRunning;
  j["helpPageOpen"] = rp->helpPageOpen;
  j["homeOpen"] = rp->homeOpen;
  j["overOpen"] = rp->overOpen;
  j["pauseOpen"] = rp->pauseOpen;
  j["rateOpen"] = rp->rateOpen;
  j["setOpen"] = rp->setOpen;
  j["storeOpen"] = rp->storeOpen;
  j["waitAdOpen"] = rp->waitAdOpen;
  j["singleRunning"] = rp->singleRunning;
  j["lockOpen"] = rp->lockOpen;
  j["tutorialOpen"] = rp->tutorialOpen;
  j["gameInputEnabled"] = rp->gameInputEnabled;
  return j;
}
