/*
 * Answers the SDK's reports by changing game state: the music, the flags in RuntimeParam, the
 * stored settings and the coin balance. A finished rewarded video is settled by rewardPurpose,
 * which must be set before the video is shown; the handler raises one flag and leaves the reward
 * to the code that reads it. Purchases and prices find their product through productIndex, and
 * priceSlotOfProduct turns that index into the price list's own order.
 */
#include "sdk/SdkHandlers.h"

#include <cctype>
#include <cstring>

#include "base/Log.h"
#include "io/SettingsStore.h"
#include "sdk/MySdkTool.h"
#include "sdk/QZSDK.h"
#include "shell/Keys.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"

namespace {

// Keeps null out of the %s arguments and std::string, where it is undefined.
const char* orEmpty(const char* s) {
  return s ? s : "";
}

// Index of `productId` in MySdkTool::buyIds, or -1.
int productIndex(const char* productId) {
  if (!productId) return -1;
  for (int i = 0; i < static_cast<int>(MySdkTool::buyIds.size()); ++i) {
    // An unfilled id is skipped so that an empty productId matches nothing.
    if (!MySdkTool::buyIds[i].empty() && MySdkTool::buyIds[i] == productId) return i;
  }
  return -1;
}

// buyIds order (0 no ads, 1 double coins, 2..6 packs) to productPrices order
// (0..4 packs, 5 double coins, 6 no ads).
int priceSlotOfProduct(int index) {
  if (index == 0) return 6;
  if (index == 1) return 5;
  // Index 2 gives slot 0 and index 6 gives slot 4; callers must rule out -1 first.
  return index - 2;
}

// The cast is needed because isdigit is undefined for most negative values, which a plain char can
// hold for the bytes of a currency sign.
bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

void showAdCallBack() {
  RuntimeParam::pauseBgMusic();
  RuntimeParam::getInstance()->waitingForAd = false;
}

void hideAdCallBack() {
  RuntimeParam::resumeBgMusicIfOn();
  RuntimeParam::getInstance()->waitingForAd = false;
}

void clickAdCallBack() {}

void finishRewardADCallBack(const char*) {
  RuntimeParam::resumeBgMusicIfOn();
  RuntimeParam* rp = RuntimeParam::getInstance();
  switch (rp->rewardPurpose) {
    case 0:
      rp->coinsGiftDoublePending = true;
      break;
    case 1:
      rp->storeVideoRewardPending = true;
      break;
    case 2:
      rp->overDoublePending = true;
      break;
    case 3:
      rp->giftBoxRewardPending = true;
      break;
    case 4:
      rp->beforeOverRewardDone = true;
      break;
    // An unknown purpose earns nothing but still reaches the line that clears waitingForAd.
    default:
      eng::logf("rewarded video finished for unknown purpose %d", rp->rewardPurpose);
      break;
  }
  rp->waitingForAd = false;
}

void notFinishRewardADCallBack(const char*) {
  RuntimeParam::resumeBgMusicIfOn();
  RuntimeParam* rp = RuntimeParam::getInstance();
  rp->coinsGiftDoublePending = false;
  rp->storeVideoRewardPending = false;
  rp->giftBoxRewardPending = false;
  rp->waitingForAd = false;
}

void LocalVideoCloseCallBack() {
  RuntimeParam::resumeBgMusicIfOn();
}

void purchaseCallBack(const char* productId, bool success, bool) {
  eng::logf("------------purchaseCallBack---------------ret_success_purchaseid:%s, ifpurchase_success:%d",
            orEmpty(productId), success ? 1 : 0);
  if (!success) return;
  const int index = productIndex(productId);
  if (index < 0) return;
  auto& store = eng::SettingsStore::instance();
  if (index == 0) {
    // showGDPRDialogCallBack reads this same key, so it will not bring the banner back after the
    // purchase.
    store.setBool(kKeyNoADS, true);
    MySdkTool::getMySdkTool()->myRemoveBanner();
  } else if (index == 1) {
    store.setBool(kKeyTwoCoins, true);
  } else {
    // Product index 4, for example, becomes pack 2, the 8000 coin pack.
    const int pack = index - 2;
    Money::credit(kCoinPackCoins[pack]);
    RuntimeParam* rp = RuntimeParam::getInstance();
    // A count, not a flag, so buying the same pack twice adds 2.
    rp->coinPackPending[static_cast<std::size_t>(pack)] += 1;
  }
}

void getProductPriceCallBack(const char* productId, const char* a, const char* b, bool success) {
  eng::logf("------------getProductPriceCallBack---------------%s----%s---%s----%d", orEmpty(productId), orEmpty(a),
            orEmpty(b), success ? 1 : 0);
  if (!success) return;
  RuntimeParam* rp = RuntimeParam::getInstance();
  const int index = productIndex(productId);
  if (index >= 0) {
    // The text b goes in front of a: with a "4.99" and b "$" the slot holds "$4.99".
    rp->productPrices[static_cast<std::size_t>(priceSlotOfProduct(index))] = std::string(orEmpty(b)) + orEmpty(a);
  }
  // Runs over the whole list on each successful report; a price already cut to two decimals passes
  // unchanged.
  for (std::string& price : rp->productPrices) price = trimPriceText(price);
}

void showGDPRDialogCallBack(int callBack, const char*, const char*) {
  eng::logf("-----OnShowGDPRDialogCallBack-----:%d", callBack);
  if (callBack != 0) {
    MySdkTool::IsGetGDPRCallBack = true;
  } else if (!eng::SettingsStore::instance().getBool(kKeyNoADS)) {
    showBanner();
  }
}

std::string trimPriceText(const std::string& price) {
  const std::size_t point = price.find('.');
  if (point == std::string::npos) return price;
  std::size_t end = point + 1;
  while (end < price.size() && isDigit(price[end])) ++end;
  const std::size_t digits = end - point - 1;
  // Keep two digits after the first point and drop the digits right after
  // them, at most four; only digits go, so a currency code or another
  // separator after the number stays.
  if (digits <= 2) return price;
  // For "$4.990000 USD" point is 2, digits is 6 and drop is 4, which leaves "$4.99 USD".
  const std::size_t drop = digits - 2 < 4 ? digits - 2 : 4;
  std::string out = price;
  out.erase(point + 3, drop);
  return out;
}
