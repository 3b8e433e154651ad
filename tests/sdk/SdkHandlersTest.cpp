/*
 * Checks how the game reacts to SDK reports about rewarded videos, ads, purchases, prices and
 * consent. Most tests send a report through its callback slot, as the Java side would, and others
 * call the handler directly; the effects are then read from the run-time parameters, the settings
 * store, the sound requests, the Java calls and the log. Sound requests and Java calls are taken
 * when read, so each check sees only what happened since the previous take. Tables whose rows
 * change lasting state either rebuild the fixture for each row or rewrite the values they depend
 * on.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "sdk/SdkCallbacks.h"
#include "sdk/SdkHandlers.h"
#include "shell/Keys.h"

namespace {

using SdkHandlersTest = SdkFixture;

// The five reward flags, in purpose order 0..4.
std::array<bool, 5> rewardFlags() {
  // The position in the array is the purpose number, which lets a test index its expected flags
  // directly with rewardPurpose. Reordering these fields would break that link.
  const RuntimeParam* p = RuntimeParam::getInstance();
  return {p->coinsGiftDoublePending, p->storeVideoRewardPending, p->overDoublePending, p->giftBoxRewardPending,
          p->beforeOverRewardDone};
}

TEST_F(SdkHandlersTest, FinishedVideoRaisesOnlyTheFlagOfItsPurpose) {
  for (int purpose = 0; purpose < 5; ++purpose) {
    SCOPED_TRACE(purpose);
    // The fixture is rebuilt by hand so that flags raised for one purpose do not show up in the
    // next. The framework also calls SetUp before the body and TearDown after it, so both must
    // tolerate being run twice in a row.
    SetUp();
    rp()->rewardPurpose = purpose;
    rp()->waitingForAd = true;
    // The report arrives as the Java side sends it: through the slot.
    callSdkSlot(g_FinishRewardAd, "reward");
    std::array<bool, 5> expected{};
    expected[static_cast<std::size_t>(purpose)] = true;
    EXPECT_EQ(rewardFlags(), expected);
    EXPECT_FALSE(rp()->waitingForAd);
    EXPECT_EQ(soundRequests(), std::vector<std::string>{"resume"});
    TearDown();
  }
}

TEST_F(SdkHandlersTest, UnknownPurposeRaisesNothing) {
  // 9 lies outside the handled range 0 to 4. No flag may go up, yet the wait for the ad must still
  // end.
  rp()->rewardPurpose = 9;
  rp()->waitingForAd = true;
  finishRewardADCallBack("");
  EXPECT_EQ(rewardFlags(), (std::array<bool, 5>{}));
  EXPECT_FALSE(rp()->waitingForAd);
}

TEST_F(SdkHandlersTest, EarlyCloseClearsOnlyTheThreeWaitingRewards) {
  // Earlier finished videos of purposes 2 and 4, then every pending flag up,
  // then a video closed early.
  for (int purpose : {2, 4}) {
    rp()->rewardPurpose = purpose;
    finishRewardADCallBack("");
  }
  // All five flags are now up: purposes 2 and 4 through finished videos, 0, 1 and 3 by hand. The
  // early close must lower just the latter three, giving {false, false, true, false, true}.
  rp()->coinsGiftDoublePending = rp()->storeVideoRewardPending = rp()->giftBoxRewardPending = true;
  rp()->waitingForAd = true;
  callSdkSlot(g_NotFinishRewardAd, "closed");
  EXPECT_EQ(rewardFlags(), (std::array<bool, 5>{false, false, true, false, true}));
  EXPECT_FALSE(rp()->waitingForAd);
}

TEST_F(SdkHandlersTest, MusicResumesOnlyWhenSwitchedOn) {
  struct Case {
    const char* name;
    void (*report)();
    bool musicOff;
    std::vector<std::string> sound;
  };
  const Case cases[] = {
      {"ad shown", [] { callSdkSlot(g_ShowAd); }, false, {"pause"}},
      {"ad hidden", [] { callSdkSlot(g_HideAd); }, false, {"resume"}},
      {"ad hidden, music off", [] { callSdkSlot(g_HideAd); }, true, {}},
      {"video finished, music off", [] { callSdkSlot(g_FinishRewardAd, ""); }, true, {}},
      {"video closed early", [] { callSdkSlot(g_NotFinishRewardAd, ""); }, false, {"resume"}},
      {"video closed early, music off", [] { callSdkSlot(g_NotFinishRewardAd, ""); }, true, {}},
      {"local video closed", [] { callSdkSlot(g_LocalVideoClose); }, false, {"resume"}},
      {"ad clicked", [] { callSdkSlot(g_ClickAd); }, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored value is inverted: true under this key means that music is switched off. The
    // fixture is not rebuilt between rows, so the key is written for each one and older sound
    // requests are drained before the report.
    store().setBool(kKeyBgmusic, c.musicOff);
    (void)soundRequests();
    rp()->waitingForAd = true;
    c.report();
    EXPECT_EQ(soundRequests(), c.sound);
  }
}

TEST_F(SdkHandlersTest, PurchasesByProductId) {
  struct Case {
    const char* id;
    bool success;
    int money;
    std::array<int, 5> packs;
    bool noAds;
    bool twoCoins;
    std::vector<std::string> java;
  };
  // Ids are matched exactly and with case: NOADS01 and 4wcoins01 are close to real ids but change
  // nothing. A coin pack adds its coins and counts one in its own place, so 2wcoins01 gives 20000
  // and {0, 0, 0, 1, 0}. Only the noads purchase calls Java, to remove the banner.
  const Case cases[] = {
      {"com.palvetta.quillon.noads01", true, 0, {}, true, false, {"rvB"}},
      {"com.palvetta.quillon.doublecoins01", true, 0, {}, false, true, {}},
      {"com.palvetta.quillon.1kcoins01", true, 1000, {1, 0, 0, 0, 0}, false, false, {}},
      {"com.palvetta.quillon.4kcoins01", true, 4000, {0, 1, 0, 0, 0}, false, false, {}},
      {"com.palvetta.quillon.8kcoins01", true, 8000, {0, 0, 1, 0, 0}, false, false, {}},
      {"com.palvetta.quillon.2wcoins01", true, 20000, {0, 0, 0, 1, 0}, false, false, {}},
      {"com.palvetta.quillon.4wcoins", true, 40000, {0, 0, 0, 0, 1}, false, false, {}},
      {"com.palvetta.quillon.1kcoins01", false, 0, {}, false, false, {}},
      {"com.palvetta.quillon.NOADS01", true, 0, {}, false, false, {}},
      {"com.palvetta.quillon.4wcoins01", true, 0, {}, false, false, {}},
      {"", true, 0, {}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.success ? " bought" : " failed"));
    SetUp();
    store().setInt(kKeyMoney, 0);
    callSdkSlot(g_PurchaseID, c.id, c.success, false);
    EXPECT_EQ(store().getInt(kKeyMoney), c.money);
    EXPECT_EQ(rp()->coinPackPending, c.packs);
    EXPECT_EQ(store().getBool(kKeyNoADS), c.noAds);
    EXPECT_EQ(store().getBool(kKeyTwoCoins), c.twoCoins);
    EXPECT_EQ(javaMethods(), c.java);
    // The log line is expected for every row, including failed purchases and unknown ids, so it
    // has to be written before or apart from the id matching.
    EXPECT_TRUE(
        logged(std::string("ret_success_purchaseid:") + c.id + ", ifpurchase_success:" + (c.success ? "1" : "0")));
    TearDown();
  }
}

TEST_F(SdkHandlersTest, CoinPacksAreCreditedAtOnceAndNeverLost) {
  // Two purchases of one pack before any screen looks, on top of coins the
  // player already has: both are paid into "money" before the report returns.
  store().setInt(kKeyMoney, 250);
  purchaseCallBack("com.palvetta.quillon.8kcoins01", true, false);
  purchaseCallBack("com.palvetta.quillon.8kcoins01", true, true);
  purchaseCallBack("com.palvetta.quillon.1kcoins01", true, false);
  EXPECT_EQ(store().getInt(kKeyMoney), 250 + 8000 + 8000 + 1000);
  // The entries are counters, not flags: the 8k pack was bought twice and stands at 2. The
  // differing last argument of the two reports makes no difference.
  EXPECT_EQ(rp()->coinPackPending, (std::array<int, 5>{1, 0, 2, 0, 0}));
  // The balance is on disk, not only in memory: a crash right now loses nothing.
  const std::string path = store().path();
  // Reopening the store makes the next read come from the file. The path is copied first because
  // it is needed after the close.
  store().close();
  ASSERT_TRUE(store().open(path));
  EXPECT_EQ(store().getInt(kKeyMoney), 17250);
}

TEST_F(SdkHandlersTest, CoinBalanceSaturatesInsteadOfOverflowing) {
  // 2147480000 plus 40000 would be 2147520000, which is 36353 above the largest 32-bit int. Signed
  // overflow is undefined in C++, so the sum has to be limited before it is stored.
  store().setInt(kKeyMoney, 2147480000);
  purchaseCallBack("com.palvetta.quillon.4wcoins", true, false);
  EXPECT_EQ(store().getInt(kKeyMoney), 2147483647);
}

TEST(PriceTrimTest, TrimsOnlyDigitsAfterTwoDecimals) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Digits beyond the second decimal are cut, not rounded, so $1.9999 gives $1.99. At most four
  // are removed: $1.9900000 has seven decimals and keeps three. Text after the digits survives, as
  // in "1.99 USD", and a comma does not count as the decimal point.
  const Case cases[] = {
      {"$1.990000", "$1.99"},
      {"$1.99", "$1.99"},
      {"$1.9", "$1.9"},
      {"$1.", "$1."},
      {"1.99 USD", "1.99 USD"},
      {"1,99 \xE2\x82\xAC", "1,99 \xE2\x82\xAC"},
      {"$1.9999", "$1.99"},
      {"KD 1.990", "KD 1.99"},
      {"$1.9900000", "$1.990"},
      {"1.990000 USD", "1.99 USD"},
      {"US$ 16.99", "US$ 16.99"},
      {"$1.99.5", "$1.99.5"},
      {"$1.2345 USD", "$1.23 USD"},
      {"", ""},
      {".", "."},
      {"abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(trimPriceText(c.in), c.out);
  }
}

TEST_F(SdkHandlersTest, PriceArrivesInTheSlotOfItsProduct) {
  struct Case {
    const char* id;
    std::size_t slot;
  };
  const Case cases[] = {
      {"com.palvetta.quillon.noads01", 6},   {"com.palvetta.quillon.doublecoins01", 5},
      {"com.palvetta.quillon.1kcoins01", 0}, {"com.palvetta.quillon.4kcoins01", 1},
      {"com.palvetta.quillon.8kcoins01", 2}, {"com.palvetta.quillon.2wcoins01", 3},
      {"com.palvetta.quillon.4wcoins", 4},
  };
  const std::array<std::string, 7> defaults = rp()->productPrices;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rp()->productPrices = defaults;
    // The game shows b followed by a.
    callSdkSlot(g_GetProductsPrice, c.id, "1.490000", "\xE2\x82\xAC", true);
    // Starting from the defaults also proves that the other six slots keep their values. Only the
    // slot of this product changes, to the euro sign followed by 1.490000 cut to 1.49.
    std::array<std::string, 7> expected = defaults;
    // The literal is split because a hex escape takes in all hex digits that follow. Joined, \xAC
    // and the 1 would be read as one escape, \xAC1.
    expected[c.slot] =
        "\xE2\x82\xAC"
        "1.49";
    EXPECT_EQ(rp()->productPrices, expected);
  }
}

TEST_F(SdkHandlersTest, FailedOrUnknownPriceKeepsThePrices) {
  // An untrimmed price is planted as a probe. It must survive the failed report as it is and turn
  // into $0.99 after the successful one, even though that report names an unknown product.
  rp()->productPrices[0] = "$0.990000";
  getProductPriceCallBack("com.palvetta.quillon.1kcoins01", "9.99", "$", false);
  EXPECT_EQ(rp()->productPrices[0], "$0.990000");
  EXPECT_TRUE(
      logged("------------getProductPriceCallBack---------------com.palvetta.quillon.1kcoins01----9.99---$----0"));
  // A report that arrives trims every price, even when its id is unknown.
  getProductPriceCallBack("com.other.product", "9.99", "$", true);
  EXPECT_EQ(rp()->productPrices,
            (std::array<std::string, 7>{"$0.99", "$2.99", "$4.99", "$9.99", "$16.99", "$2.99", "$1.99"}));
}

TEST_F(SdkHandlersTest, ConsentReport) {
  struct Case {
    int callBack;
    bool noAds;
    bool consentAsked;
    std::vector<std::string> java;
  };
  // 1 and 2 both set the static flag, while 0 leaves it false and shows the banner, unless ads
  // have been removed by purchase.
  const Case cases[] = {
      {1, false, true, {}},
      {2, true, true, {}},
      {0, false, false, {"shB"}},
      {0, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.callBack) + (c.noAds ? " with NoADS" : ""));
    SetUp();
    // This has to follow SetUp, which starts with an empty store and would lose the value.
    store().setBool(kKeyNoADS, c.noAds);
    callSdkSlot(g_showGDPRDialog, c.callBack, "a", "b");
    EXPECT_EQ(MySdkTool::IsGetGDPRCallBack, c.consentAsked);
    EXPECT_EQ(javaMethods(), c.java);
    EXPECT_TRUE(logged("-----OnShowGDPRDialogCallBack-----:" + std::to_string(c.callBack)));
    TearDown();
  }
}

}  // namespace
