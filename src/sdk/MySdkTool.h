#pragma once
#include <array>
#include <string>

#include "base/Ref.h"

namespace eng {
class RenderTexture;
}

// The one object through which game code reaches the platform: it knows the
// product list and the ad placements, picks the native-to-Java call that
// serves each request, composes the texts that leave the app (share text,
// e-mail subjects), installs the game's SDK handlers and keeps the small state
// of the consent and tracking checks. Nothing in it draws.
// One instance, created by the first getMySdkTool() and never destroyed.
// Main thread only.
class MySdkTool {
 public:
  [[nodiscard]] static MySdkTool* getMySdkTool();

  MySdkTool(const MySdkTool&) = delete;  // one per process
  MySdkTool& operator=(const MySdkTool&) = delete;

  static MySdkTool* mySdkTool;
  // Store product ids: 0 no ads, 1 double coins, 2..6 the 1000, 4000, 8000,
  // 20000 and 40000 coin packs.
  static std::array<std::string, 7> buyIds;
  // The SDK asked for the consent screen; the main scene shows it.
  static bool IsGetGDPRCallBack;

  static constexpr std::array<const char*, 7> kProductIds = {
      "com.palvetta.quillon.noads01",   "com.palvetta.quillon.doublecoins01", "com.palvetta.quillon.1kcoins01",
      "com.palvetta.quillon.4kcoins01", "com.palvetta.quillon.8kcoins01",     "com.palvetta.quillon.2wcoins01",
      "com.palvetta.quillon.4wcoins"};

  // 0 not asked, 1 asked and no prompt needed, 2 prompt wanted, 3 prompt requested.
  int attState = 0;
  // No share is being composed.
  bool shareIdle = true;

  // Start-up: placements (per the "NoADS" key), then the non-consumables.
  void initSDKTool();
  void myInitWithPlacement(bool noAds);
  void myDeclareNoneConsumableProducts();
  // Asks for the localised prices of all seven products.
  void myGetAllProductsInfo();

  // Interstitials; the placement is ignored, interval 0 means no pacing.
  void myShowBigAdWithPlacementInterval(int placement, int interval);
  [[nodiscard]] int myIsBigAdAvailableWithPlacementInterval(int placement, int interval);
  // Rewarded videos; the placement is ignored. Callers set `rewardPurpose`
  // and `waitingForAd` before showing.
  [[nodiscard]] int myIfSucFetchIncentivizedVideoWithPlacement(int placement);
  void myShowIncentivizedVideoWithPlacement(int placement);
  void myRemoveBanner();

  void myPurchase(const char* productId, int n);
  // Nothing to restore on this platform.
  void myRestore();

  // Raises the current mode's stored best to its launch best and submits the
  // stored best to that mode's leaderboard. Both arguments are ignored.
  void mySubmitScore(int score, int mode);
  // Raises the current mode's stored highest tile; nothing is sent.
  void mySubmitMaxNumber();
  void myShowLeaderboard();
  void myShowGameCenter();
  void myLoginGameCenter();
  void AuthenticateLocalPlayer();
  void ReportAchievement(const char* achievementId);
  void ShowAchievements();

  void myShowRateApp();
  void myFacebook();
  void myTwitter();
  void myInstagram();
  void showStoreAllApps();
  // Shares the current mode's best score; the image name is ignored.
  void myShareApp(const char* imageName);
  // The help e-mail; the text is ignored.
  void mySendEmail(const char* text);
  // The privacy e-mail.
  void myPricyEmail();
  // The share picture: the share background with the current mode's
  // highest tile written over it, 975 x 975. Null when the picture cannot be
  // made; a missing background leaves only the number.
  [[nodiscard]] eng::RefPtr<eng::RenderTexture> screenShoot();

  void SetGDPRResult(int result);
  [[nodiscard]] bool isGDPROK();
  // No tracking prompt exists on this platform: always 0.
  [[nodiscard]] int myCheckAttPopUp();
  // Called every frame by the main scene; acts only while `attState` is 0.
  void myCheckAttState();
  void myAttRequestATT();
  void myAttChoiceResult(int result);

  void myAddDayStartLevel();
  void myAddDayCompleteLevel();
  void mySucPassLevel();

  [[nodiscard]] bool myIsIphoneX();
  void InitLocalVideo(const char* name, int a, int b);
  [[nodiscard]] bool IfSucFetchLocalVideo();
  // Pauses the music first.
  void ShowLocalVideo();
  void ios_delayOpenNotifications();
  void ios_LocalNotifications();

  // "I got <best> points in #Tessary Can you beat me?" and the share link.
  [[nodiscard]] static std::string shareText(int best);
  // "Tessary_ANDROID_<version>_Feedback" or "..._PrivacyFeedBack".
  [[nodiscard]] static std::string emailSubject(bool privacy, const std::string& version);

 private:
  MySdkTool();
  ~MySdkTool() = default;
};
