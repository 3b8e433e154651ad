/*
 * Turns the game's requests for ads, purchases, scores, sharing and mail into calls on the SDK's
 * free functions, filling in the placement, product and store ids. The single object registers the
 * callbacks as it is built, and initSDKTool then sets up placements and products. Score and tile
 * records live in SettingsStore, with this run's values in RuntimeParam. The game mode picks
 * between the classic and the single set of keys.
 */
#include "sdk/MySdkTool.h"

#include "base/Log.h"
#include "io/SettingsStore.h"
#include "scene/Label.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "sdk/QZSDK.h"
#include "sdk/SdkCallbacks.h"
#include "sdk/SdkConfig.h"
#include "sdk/SdkHandlers.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"

namespace {
constexpr const char* kProductName = "Tessary";
}  // namespace

MySdkTool* MySdkTool::mySdkTool = nullptr;
// Holds empty strings until myInitWithPlacement copies the product ids in.
std::array<std::string, 7> MySdkTool::buyIds{};
bool MySdkTool::IsGetGDPRCallBack = false;

MySdkTool* MySdkTool::getMySdkTool() {
  if (!mySdkTool) mySdkTool = new MySdkTool();  // lives to the end of the process
  return mySdkTool;
}

// Registration happens here so that the callbacks are in place before initSDKTool, which needs the
// object, can set up the first placement.
MySdkTool::MySdkTool() {
  setAdShowCloseClickCallBack(showAdCallBack, hideAdCallBack, clickAdCallBack);
  setRewardVedioCallBack(finishRewardADCallBack, notFinishRewardADCallBack);
  setPurchaseSuccCallBack(purchaseCallBack, getProductPriceCallBack);
  setLocalVideoCallBack(LocalVideoCloseCallBack);
  setShowGDPRDialogCallBack(showGDPRDialogCallBack);
}

// The no-ads flag is read once, at this call; a later change to the setting does not touch
// placements already set up.
void MySdkTool::initSDKTool() {
  myInitWithPlacement(eng::SettingsStore::instance().getBool(kKeyNoADS));
  myDeclareNoneConsumableProducts();
}

void MySdkTool::myInitWithPlacement(bool noAds) {
  // Filled before the early return below, so the ids are there with or without ads. kProductIds
  // needs at least as many entries as buyIds.
  for (std::size_t i = 0; i < buyIds.size(); ++i) buyIds[i] = kProductIds[i];
  // Rewarded videos stay available with no ads bought.
  const char* rewarded[] = {sdkconfig::kRewardedVideoPlacementId};
  initRewardVideoGroup(rewarded, 1);
  // Everything below serves banners and interstitials, so a placement that must survive the no-ads
  // purchase belongs above this line.
  if (noAds) return;
  const char* banner[] = {sdkconfig::kBannerPlacementId};
  initBannerNav(banner, 1, 1, 0);
  const char* interstitial[] = {sdkconfig::kInterstitialPlacementId};
  initInterstitialGroup(interstitial, 1);
  eng::logLine("++++++++++++++myInitWithPlacement+++++++++++++++");
}

void MySdkTool::myDeclareNoneConsumableProducts() {
  // Picked by position: reordering kProductIds changes which two products are declared
  // non-consumable.
  const char* ids[] = {kProductIds[0], kProductIds[1]};
  declareNoneConsumableProducts(ids, 2);
}

// The count 7 has to stay in step with kProductIds and the size of buyIds. The second list is
// passed as empty, null with a count of 0.
void MySdkTool::myGetAllProductsInfo() {
  const char* ids[7];
  for (std::size_t i = 0; i < 7; ++i) ids[i] = kProductIds[i];
  getAllProductsInfo(ids, 7, nullptr, 0);
}

// An interval of 0 picks the call without an interval; any other value, say 30, is passed on
// unchanged. The result is dropped, so a caller who needs to know asks
// myIsBigAdAvailableWithPlacementInterval first, with the same interval.
void MySdkTool::myShowBigAdWithPlacementInterval(int, int interval) {
  if (interval == 0) {
    (void)showInterstitialGroup();
  } else {
    (void)showInterstitialGroupInterval(interval);
  }
}

int MySdkTool::myIsBigAdAvailableWithPlacementInterval(int, int interval) {
  return interval == 0 ? isCanShowInterstitialGroup() : isCanShowInterstitialGroupInterval(interval);
}

int MySdkTool::myIfSucFetchIncentivizedVideoWithPlacement(int) {
  return isCanShowRewardVideoGroup();
}
void MySdkTool::myShowIncentivizedVideoWithPlacement(int) {
  showRewardVideoGroup();
}
void MySdkTool::myRemoveBanner() {
  removeBanner();
}

void MySdkTool::myPurchase(const char* productId, int n) {
  purchase(productId, n);
}
void MySdkTool::myRestore() {}

// Both arguments are ignored; the score is the larger of the stored best and the launch best. With
// 500 stored and a launch best of 800, 800 is saved and submitted; with 900 stored, 900 is
// submitted and nothing is written. Modes other than 0 and 1 do nothing.
void MySdkTool::mySubmitScore(int, int) {
  auto& store = eng::SettingsStore::instance();
  RuntimeParam* rp = RuntimeParam::getInstance();
  if (rp->gameMode == 0) {
    int best = store.getInt(kKeyMaxScore);
    if (best < rp->classicLaunchBest) {
      best = rp->classicLaunchBest;
      store.setInt(kKeyMaxScore, best);
    }
    submitScoreToCatagory(best, sdkconfig::kClassicLeaderboardId);
  } else if (rp->gameMode == 1) {
    int best = store.getInt(kKeyMaxScoreSingle);
    if (best < rp->singleLaunchBest) {
      best = rp->singleLaunchBest;
      store.setInt(kKeyMaxScoreSingle, best);
    }
    submitScoreToCatagory(best, sdkconfig::kSingleLeaderboardId);
  }
}

// Raises the stored tile record of the current mode and never lowers it. Nothing is submitted;
// screenShoot reads these keys for its picture.
void MySdkTool::mySubmitMaxNumber() {
  auto& store = eng::SettingsStore::instance();
  RuntimeParam* rp = RuntimeParam::getInstance();
  if (rp->gameMode == 0) {
    if (store.getInt(kKeyMaxNumber) < rp->classicMaxNumber) store.setInt(kKeyMaxNumber, rp->classicMaxNumber);
  } else if (rp->gameMode == 1) {
    if (store.getInt(kKeyMaxNumberSingle) < rp->singleMaxNumber) {
      store.setInt(kKeyMaxNumberSingle, rp->singleMaxNumber);
    }
  }
}

void MySdkTool::myShowLeaderboard() {
  showLeaderboard(sdkconfig::kClassicLeaderboardId);
}
void MySdkTool::myShowGameCenter() {
  showGameCenter();
}
void MySdkTool::myLoginGameCenter() {
  authenticateLocalPlayer();
}
void MySdkTool::AuthenticateLocalPlayer() {}
void MySdkTool::ReportAchievement(const char* achievementId) {
  reportAchievement(achievementId);
}
void MySdkTool::ShowAchievements() {
  showAchievements();
}

void MySdkTool::myShowRateApp() {
  rateAppSystem(sdkconfig::kStorePackageName, sdkconfig::kRatingStoreId);
}
void MySdkTool::myFacebook() {
  faceBook(sdkconfig::kFacebookPage, sdkconfig::kFacebookPageId);
}
void MySdkTool::myTwitter() {
  twitter(sdkconfig::kTwitterAccount);
}
void MySdkTool::myInstagram() {
  instagram(sdkconfig::kInstagramAccount);
}
void MySdkTool::showStoreAllApps() {
  openStore();
}

std::string MySdkTool::shareText(int best) {
  return "I got " + std::to_string(best) + " points in #" + kProductName + " Can you beat me?" + sdkconfig::kShareLink;
}

void MySdkTool::myShareApp(const char*) {
  // Drops a call that arrives while shareAppAllUrl is still running. The flag is raised again once
  // that call returns, not on any later outcome.
  if (!shareIdle) return;
  shareIdle = false;
  const auto& store = eng::SettingsStore::instance();
  const int best =
      RuntimeParam::getInstance()->gameMode == 1 ? store.getInt(kKeyMaxScoreSingle) : store.getInt(kKeyMaxScore);
  const std::string text = shareText(best);
  shareAppAllUrl(text.c_str(), "", sdkconfig::kStorePackageName, sdkconfig::kShareStoreId);
  shareIdle = true;
}

// Version 1.0 gives "Tessary_ANDROID_1.0_Feedback", or "Tessary_ANDROID_1.0_PrivacyFeedBack" for
// privacy mail; note the capital B in the second.
std::string MySdkTool::emailSubject(bool privacy, const std::string& version) {
  return std::string(kProductName) + "_ANDROID_" + version + (privacy ? "_PrivacyFeedBack" : "_Feedback");
}

void MySdkTool::mySendEmail(const char*) {
  const std::string subject = emailSubject(false, getVersionName());
  sendMailUrl(sdkconfig::kHelpEmail, "", subject.c_str(), "");
}

void MySdkTool::myPricyEmail() {
  const std::string subject = emailSubject(true, getVersionName());
  sendMailUrl(sdkconfig::kPrivacyEmail, "", subject.c_str(), "");
}

// Draws the share picture: the background, then the best tile number over it. Returns null if the
// target cannot be created or finished; a background or label that cannot be created is left out
// and the rest is still drawn.
eng::RefPtr<eng::RenderTexture> MySdkTool::screenShoot() {
  eng::RefPtr<eng::RenderTexture> target(eng::RenderTexture::create(975, 975));
  if (!target) return nullptr;
  target->begin();
  if (eng::Sprite* background = eng::Sprite::createWithSpriteFrameName("UIWood/shareImg.png")) {
    background->setAnchorPoint({0.5f, 0.5f});
    // Half of 975, which centres the sprite; change it along with the target size.
    background->setPosition(487.5f, 487.5f);
    target->visit(background);
  }
  const auto& store = eng::SettingsStore::instance();
  // Mode 1 reads the single record and every other mode the classic one, as in myShareApp.
  const int tile =
      RuntimeParam::getInstance()->gameMode == 1 ? store.getInt(kKeyMaxNumberSingle) : store.getInt(kKeyMaxNumber);
  if (eng::Label* number = eng::Label::createWithTTF(std::to_string(tile), "Font/ARIALNB_0.TTF", 100)) {
    number->setAnchorPoint({0.5f, 0.5f});
    number->setRotation(-6);
    number->setScale(1.7f);
    number->setPosition(480, 460);
    number->setTextColor({84, 48, 21, 255});
    target->visit(number);
  }
  if (!target->end()) return nullptr;
  return target;
}

void MySdkTool::SetGDPRResult(int result) {
  setGDPRResult(result);
}
// Only an answer of exactly 1 counts as inside the region.
bool MySdkTool::isGDPROK() {
  return isGDPRRegion() == 1;
}
int MySdkTool::myCheckAttPopUp() {
  return 0;
}

// Acts only in state 0. Answers 0 and 2 lead to state 1, answer 1 to state 2 with the flag raised,
// and any other answer leaves state 0, so the next call asks again. After myAttRequestATT sets 3,
// this does nothing.
void MySdkTool::myCheckAttState() {
  if (attState != 0) return;
  const int answer = myCheckAttPopUp();
  if (answer == 0 || answer == 2) {
    attState = 1;
  } else if (answer == 1) {
    attState = 2;
    RuntimeParam::getInstance()->setCanShowATT(true);
  }
}

void MySdkTool::myAttRequestATT() {
  attState = 3;
}
void MySdkTool::myAttChoiceResult(int) {}

void MySdkTool::myAddDayStartLevel() {
  addDayStartLevel();
}
void MySdkTool::myAddDayCompleteLevel() {
  addDayCompleteLevel();
}
void MySdkTool::mySucPassLevel() {
  sucPassLevel();
}

bool MySdkTool::myIsIphoneX() {
  return isIphoneX() != 0;
}
void MySdkTool::InitLocalVideo(const char* name, int a, int b) {
  initLocalVideo(name, a, b);
}
bool MySdkTool::IfSucFetchLocalVideo() {
  return ifSucFetchLocalVideo() != 0;
}
void MySdkTool::ShowLocalVideo() {
  // Paused before the video is requested; this method does not resume the music.
  RuntimeParam::pauseBgMusic();
  showLocalVideo();
}
void MySdkTool::ios_delayOpenNotifications() {}
void MySdkTool::ios_LocalNotifications() {}
