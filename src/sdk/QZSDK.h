#pragma once
#include <string>

// The native side of the app's SDK class: one plain function per static Java
// method. Each converts its arguments, calls the method once through the
// engine's Java seam and converts the result back. They keep no state and
// cache nothing. When the class or the method cannot be resolved, or the
// method throws, they return 0, false or an empty string and do nothing else.
// A text list is `count` UTF-8 texts; a null list or a count below 1 passes an
// empty (never null) array, a null text an empty string.
// Main thread (any thread works: the seam attaches it).

void initBannerNav(const char* const* ids, int count, int a, int b);
void initInterstitialGroup(const char* const* ids, int count);
void initRewardVideoGroup(const char* const* ids, int count);
// The returned text means nothing to the game.
std::string showInterstitialGroup();
std::string showInterstitialGroupInterval(int interval);
[[nodiscard]] int isCanShowInterstitialGroup();
[[nodiscard]] int isCanShowInterstitialGroupInterval(int interval);
[[nodiscard]] int isCanShowRewardVideoGroup();
void showRewardVideoGroup();
void showBanner();
void removeBanner();

void submitScoreToCatagory(int score, const char* board);
void showLeaderboard(const char* board);
void showGameCenter();
void authenticateLocalPlayer();
void reportAchievement(const char* id);
void showAchievements();

void purchase(const char* productId, int n);
void declareNoneConsumableProducts(const char* const* ids, int count);
void getAllProductsInfo(const char* const* ids, int count, const char* const* ids2, int count2);

void rateAppSystem(const char* packageName, const char* storeId);
void shareAppAllUrl(const char* text, const char* extra, const char* packageName, const char* storeId);
void sendMailUrl(const char* to, const char* a, const char* subject, const char* b);
[[nodiscard]] std::string getVersionName();
void faceBook(const char* page, const char* pageId);
void instagram(const char* account);
void twitter(const char* account);

// Returns when the copy is complete.
void copyFileFromAssetsToSDCard(const char* asset, const char* dest);

void addDayStartLevel();
void addDayCompleteLevel();
void sucPassLevel();

void setGDPRResult(int result);
[[nodiscard]] int isGDPRRegion();
void clearQZSDKAllData();

void initLocalVideo(const char* name, int a, int b);
[[nodiscard]] int ifSucFetchLocalVideo();
void showLocalVideo();
[[nodiscard]] int getBannerHeightPx();
[[nodiscard]] int isIphoneX();
void openStore();
