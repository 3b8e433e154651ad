#pragma once
#include <string>

// The game's handlers for the SDK's reports, installed by MySdkTool. They only
// set RuntimeParam flags and persistent keys (and pause or resume the music);
// screens pick the state up on their next frame. Main thread only.

// An interstitial is on screen: music paused, waiting overlay released.
void showAdCallBack();
// The interstitial was closed: music back (unless switched off), overlay released.
void hideAdCallBack();
void clickAdCallBack();
// A rewarded video was watched to the end: raises the pending flag of the
// current `rewardPurpose` (0 coin gift doubled, 1 store free coins, 2 game-over
// coins doubled, 3 gift box, 4 before-game-over coins doubled).
void finishRewardADCallBack(const char* text);
// A rewarded video was closed early or failed: drops the three rewards that
// are still waiting for a video. The game-over and before-game-over flags of
// a video that did finish earlier are left as they are.
void notFinishRewardADCallBack(const char* text);
void LocalVideoCloseCallBack();
// A purchase ended. A coin pack's coins are added to "money" here, at once,
// so a paid pack is never lost whatever screen is (or is not) open; the
// pack's `coinPackPending` count only tells the screens to show the arrival.
void purchaseCallBack(const char* productId, bool success, bool flag);
// One product's localised price arrived: the display price becomes b + a.
void getProductPriceCallBack(const char* productId, const char* a, const char* b, bool success);
// The SDK decided about the consent dialog: nonzero asks for the consent
// screen, zero shows the banner (unless no-ads was bought).
void showGDPRDialogCallBack(int callBack, const char* a, const char* b);

// Store prices sometimes arrive with the currency's full precision
// ("$1.990000"). Keeps two digits after the first point and drops up to four
// digits that directly follow them; only digits are dropped, so
// "$1.990000" becomes "$1.99" while "1.99 USD", "$1.9" and "1,99 €" stay as
// they are.
[[nodiscard]] std::string trimPriceText(const std::string& price);

// The coins of coin pack k (0..4).
inline constexpr int kCoinPackCoins[5] = {1000, 4000, 8000, 20000, 40000};
