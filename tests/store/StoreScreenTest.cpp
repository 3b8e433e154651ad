// The store on its real layout: prices by product, buying, owned products,
// packs reported while it is open (and while it is closing or closed), the
// count-up, the free video and its cooldown, and its going.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/Sprite.h"
#include "screens/LiveScreenFixture.h"
#include "screens/ZOrder.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkHandlers.h"
#include "shell/HelloWorld.h"
#include "shell/RuntimeParam.h"
#include "store/storeLayer.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/Text.h"

namespace {

using screentest::LiveScreenFixture;

// Product ids of this test, in the product order (no ads, double coins, the
// five packs).
const std::array<std::string, 7> kIds = {"t.noads", "t.2coins", "t.c1000", "t.c4000",
                                         "t.c8000", "t.c20000", "t.c40000"};

// Drives a live store screen with taps, platform callbacks and frames, then checks what it shows,
// what balance is stored and which calls it sends to the bridge. The fixture swaps in known
// product ids, so a callback can be aimed at a product by its index. A purchase runs from a button
// tap to a recorded bridge call; a separate report then raises the balance, and the open store
// starts the coin flight on its next frame. openStore discards the sounds and calls of the
// opening, so later checks see only what the test caused.
class StoreTest : public LiveScreenFixture {
 protected:
  void SetUp() override {
    LiveScreenFixture::SetUp();
    // A fatal gtest assertion returns only from the function it is in, so a failed base SetUp
    // would otherwise run on into the lines below.
    if (HasFatalFailure()) return;
    // The ids are static and outlive the test. They must be copied before the next line overwrites
    // them, and TearDown puts the copy back.
    savedIds_ = MySdkTool::buyIds;
    MySdkTool::buyIds = kIds;
    setVideoReady(true);
  }
  void TearDown() override {
    MySdkTool::buyIds = savedIds_;
    LiveScreenFixture::TearDown();
  }

  // Sets the answer to iCSRVG as a 32-bit integer, 1 or 0. SetUp makes a video ready, so a test
  // without one has to call this with false before the opening or the tick it wants to check.
  static void setVideoReady(bool ready) { bridge().setResult("iCSRVG", std::int32_t{ready ? 1 : 0}); }

  // The store on the running scene once it has popped in.
  storeLayer* openStore(eng::Node* host = nullptr) {
    // This function returns a value, so it can't use a fatal assertion. A failed opening is
    // recorded here and comes back as null, and each caller has to assert on that before using the
    // store.
    auto* s = static_cast<storeLayer*>(open(ScreenId::Store, host));
    EXPECT_NE(s, nullptr) << logText();
    // Long enough for the pop-in and shorter than the one-second tick, so only the tick made at
    // opening has run when the store is handed back. The cooldown test counts on this.
    driver_.wait(0.8f);
    (void)effects();
    (void)bridge().takeCalls();
    return s;
  }
  // The path must name a Text in the layout, since the found node is used at once.
  static std::string text(storeLayer* s, std::string_view path) { return s->find<eng::ui::Text>(path)->getString(); }
  static bool shown(storeLayer* s, std::string_view path) { return s->find(path)->isVisible(); }
  // The stored balance, which moves at the report. shownMoney() is the label's figure and lags
  // behind it while coins fly.
  static int money() { return store().getInt(kKeyMoney); }
  // Looks only at the direct children of the background and tells coins from other sprites by
  // their texture. One flight counts as 10, and the count is back at 0 when the flight is over.
  static int flyingCoins(storeLayer* s) {
    int n = 0;
    for (eng::Node* c : s->find("root/img_bg")->getChildren()) {
      auto* sprite = dynamic_cast<eng::Sprite*>(c);
      if (sprite && sprite->getTextureName() == storeLayer::kCoinPicture) ++n;
    }
    return n;
  }
  // The purchase calls since the last take: product id and count.
  static std::vector<std::pair<std::string, int>> purchases() {
    // Taking empties the bridge's record, so calls of other methods are dropped here too, and a
    // second take sees only what came after the first.
    std::vector<std::pair<std::string, int>> out;
    for (const auto& c : bridge().takeCalls())
      if (c.method == "QZpae") out.emplace_back(std::get<std::string>(c.args[0]), std::get<std::int32_t>(c.args[1]));
    return out;
  }
  // Takes an index into kIds, not an id. Indexes 2 to 6 are the packs of 1000, 4000, 8000, 20000
  // and 40000 coins, so report(5) turns a balance of 20 into 20020.
  static void report(int product, bool made = true) {
    purchaseCallBack(kIds[static_cast<std::size_t>(product)].c_str(), made, false);
  }

  std::array<std::string, 7> savedIds_;
};

TEST_F(StoreTest, OpensWithFreshPricesTheBalanceAndNoRestoreButton) {
  store().setInt(kKeyMoney, 345);
  eng::Node* host = eng::Node::create();
  scene()->addChild(host);
  // Opened through the registry and not through openStore, because the helper throws away the
  // calls made at opening and the price request is one of them.
  auto* s = static_cast<storeLayer*>(ScreenRegistry::instance().open(ScreenId::Store, host));
  ASSERT_NE(s, nullptr) << logText();
  EXPECT_EQ(s->getParent(), host);
  EXPECT_EQ(s->getLocalZOrder(), ZOrder::kStore);
  EXPECT_TRUE(rp()->storeOpen);
  const std::vector<std::string> calls = javaCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "gAPIN"), calls.end()) << "prices asked at every opening";
  EXPECT_EQ(text(s, "root/txt_monye"), "345");
  EXPECT_EQ(s->shownMoney(), 345);
  EXPECT_FALSE(shown(s, "root/btn_restore"));
  auto* list = s->find<eng::ui::ListView>("root/ListView_1");
  EXPECT_FALSE(list->isScrollBarAutoHideEnabled());
  EXPECT_EQ(list->getScrollBarColor(), eng::Color3B(142, 142, 142));
  // No frame runs between the removal and the check, so the flag has to fall with the removal
  // itself and not with the closing animation.
  s->removeFromParent();
  EXPECT_FALSE(rp()->storeOpen);
}

// Each label shows its own product's price: the price slots are in another
// order than the products.
TEST_F(StoreTest, EachPriceLabelShowsItsProductsPrice) {
  // Label order: the five packs, then double coins, then no ads. Product 0 is thus at position 6,
  // product 1 at 5 and product 2 at 0. The first texts below follow the same order.
  const char* labels[] = {"root/txt_price_buy1", "root/txt_price_buy2",   "root/txt_price_buy3", "root/txt_price_buy4",
                          "root/txt_price_buy5", "root/txt_price_2coins", "root/txt_price_noads"};
  storeLayer* s = openStore();
  ASSERT_NE(s, nullptr);
  // Prices that never arrive: the first texts stay.
  const char* initial[] = {"$0.99", "$2.99", "$4.99", "$9.99", "$16.99", "$2.99", "$1.99"};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(text(s, labels[k]), initial[k]) << labels[k];
  // Each product's price reported with a currency, one at a time while the
  // store is open: it shows on the next frame, and only in its own label.
  const struct {
    // Every amount is different, so a price that lands in a wrong label can't pass for the right
    // one.
    int product;
    const char* amount;
    const char* label;
  } reports[] = {{0, "1.49", "root/txt_price_noads"}, {1, "3.49", "root/txt_price_2coins"},
                 {2, "1.09", "root/txt_price_buy1"},  {3, "3.09", "root/txt_price_buy2"},
                 {4, "5.09", "root/txt_price_buy3"},  {5, "10.09", "root/txt_price_buy4"},
                 {6, "17.09", "root/txt_price_buy5"}};
  // Carries the earlier reports along. All seven labels are compared after each report, which
  // catches one that writes into a second label or resets an older price.
  std::vector<std::string> expected(std::begin(initial), std::end(initial));
  for (const auto& r : reports) {
    SCOPED_TRACE(r.label);
    getProductPriceCallBack(kIds[static_cast<std::size_t>(r.product)].c_str(), r.amount, "EUR ", true);
    runFrames(1);
    for (int k = 0; k < 7; ++k) {
      // The std::string makes this compare the characters; two plain pointers would compare
      // addresses.
      if (labels[k] == std::string(r.label)) expected[static_cast<std::size_t>(k)] = std::string("EUR ") + r.amount;
      EXPECT_EQ(text(s, labels[k]), expected[static_cast<std::size_t>(k)]) << labels[k];
    }
  }
  // A failed report changes nothing.
  getProductPriceCallBack(kIds[2].c_str(), "0.01", "EUR ", false);
  // The label holds "EUR 1.09" from the loop, so a price of 0.01 that got through would show here.
  runFrames(1);
  EXPECT_EQ(text(s, "root/txt_price_buy1"), "EUR 1.09");
}

TEST_F(StoreTest, EachBuyButtonClicksAndAsksForItsProductOnce) {
  const struct {
    const char* button;
    int product;
  } cases[] = {{"Button_1", 0}, {"Button_2", 1}, {"Button_3", 2}, {"Button_4", 3},
               {"Button_5", 4}, {"Button_6", 5}, {"Button_7", 6}};
  store().setInt(kKeyMoney, 50);
  storeLayer* s = openStore();
  ASSERT_NE(s, nullptr);
  auto* list = s->find<eng::ui::ListView>("root/ListView_1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto* button = s->find<eng::ui::Button>(std::string("root/") + c.button);
    // The list is longer than its view: bring the offer into it.
    list->jumpToPercentVertical(100.0f * static_cast<float>(c.product) / 6.0f);
    // Product 3 puts the list at 50 percent and product 6 at 100. The frame runs before the tap so
    // that the list can settle at its new place.
    runFrames(1);
    tap(button);
    // The whole list is compared: a doubled request, a second product or a count other than 1
    // fails. Taking the calls also clears them for the next button.
    EXPECT_EQ(purchases(), (std::vector<std::pair<std::string, int>>{{kIds[static_cast<std::size_t>(c.product)], 1}}));
    EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
  }
  // Asking pays nothing: only the report does.
  runFrames(10);
  EXPECT_EQ(money(), 50);
  EXPECT_EQ(flyingCoins(s), 0);
}

TEST_F(StoreTest, NoHandlerActsWhileButtonsAreDisabled) {
  storeLayer* s = openStore();
  ASSERT_NE(s, nullptr);
  rp()->buttonsEnabled = false;
  // Sounds are checked as well as calls, so a handler has to turn back before its click and not
  // just before its request.
  for (const char* button : {"root/Button_1", "root/Button_3", "root/Button_7", "root/Button_8", "root/btn_close"}) {
    SCOPED_TRACE(button);
    tap(s->find(button));
    EXPECT_TRUE(bridge().takeCalls().empty());
    EXPECT_TRUE(effects().empty());
  }
  EXPECT_TRUE(shown(s, "root/Button_8"));
  EXPECT_FALSE(rp()->waitingForAd);
  // Leaving takes 0.42 s, so a close that had started would be finished by now.
  driver_.wait(0.5f);
  EXPECT_EQ(s->getParent(), scene()) << "the close button did nothing";
  EXPECT_TRUE(rp()->storeOpen);
}

TEST_F(StoreTest, AnOwnedProductShowsItsCheckMarkOnTheNextFrame) {
  const struct {
    int product;
    const char* mark;
    const char* price;
    const char* decoration;
    const char* button;
  } cases[] = {
      {0, "root/img_noads_gou", "root/txt_price_noads", "root/Image_1", "root/Button_1"},
      {1, "root/img_2coins_gou", "root/txt_price_2coins", "root/Image_1_0", "root/Button_2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark);
    // gtest runs SetUp once per test, so each case restarts the fixture by hand. The first
    // TearDown ends the fixture gtest made, and gtest's own TearDown ends the last one. The pairs
    // must stay in this order, or the saved product ids would be overwritten with the test's ids.
    TearDown();
    SetUp();
    storeLayer* s = openStore();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(shown(s, c.mark));
    EXPECT_TRUE(shown(s, c.price));
    EXPECT_TRUE(shown(s, c.decoration));
    report(c.product);
    runFrames(1);
    EXPECT_TRUE(shown(s, c.mark));
    EXPECT_FALSE(shown(s, c.price));
    EXPECT_FALSE(shown(s, c.decoration));
    // The button stays: a second purchase is the platform's business.
    EXPECT_TRUE(s->find<eng::ui::Button>(c.button)->isTouchEnabled());
  }
}

TEST_F(StoreTest, CountUpStepsEndOnTheBalance) {
  // The expected rule: one step per coin up to 50 steps, each of amount / steps coins, and no
  // steps for zero or a negative amount. 49 coins take 49 steps of 1, and 4000 coins take 50 steps
  // of 80.
  const struct {
    int amount;
    int steps;
    int stride;
  } cases[] = {{0, 0, 0},   {-5, 0, 0},   {1, 1, 1},      {30, 30, 1},    {49, 49, 1},
               {50, 50, 1}, {100, 50, 2}, {1000, 50, 20}, {4000, 50, 80}, {40000, 50, 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    const std::vector<int> steps = storeLayer::countUpSteps(7, c.amount);
    ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
    // The first step already moves the label and the last one reaches the full sum. From 7 with
    // 100 coins the steps are 9, 11 and so on up to 107.
    for (int k = 0; k < c.steps; ++k) EXPECT_EQ(steps[static_cast<std::size_t>(k)], 7 + (k + 1) * c.stride) << k;
  }
  // A stride that is not whole rounds down at every step; the last step
  // then shows the balance.
  EXPECT_EQ(storeLayer::countUpSteps(0, 75).back(), 50);
  // A label near the top of the range stops there.
  EXPECT_EQ(storeLayer::countUpSteps(2147483000, 40000).back(), 2147483647);

  // On the screen: the label rolls and lands on "money" as it is when the
  // roll ends, here raised by someone else meanwhile.
  store().setInt(kKeyMoney, 100);
  storeLayer* s = openStore();
  ASSERT_NE(s, nullptr);
  report(3);
  runFrames(1);
  EXPECT_EQ(money(), 4100);
  EXPECT_EQ(s->shownMoney(), 100) << "the label waits for the coins";
  // Falls inside the roll, so the label must be strictly between its start of 100 and the 4100 it
  // is heading for.
  driver_.wait(0.65f);
  EXPECT_GT(s->shownMoney(), 100);
  EXPECT_LT(s->shownMoney(), 4100);
  store().setInt(kKeyMoney, 4150);
  // The planned steps end at 100 + 4000 = 4100, so seeing 4150 afterwards proves that the end of
  // the roll reads the stored balance again.
  driver_.wait(0.5f);
  EXPECT_EQ(s->shownMoney(), 4150);
  EXPECT_EQ(text(s, "root/txt_monye"), "4150");
}

// Packs are paid by the report; each reported pack flies once, and the
// main scene never pays one again.
TEST_F(StoreTest, EveryReportedPackFliesOnceAndIsPaidOnce) {
  // Flights follow the number of reports, not of different products: the same 8000 pack reported
  // twice pays 16000 and flies twice. The empty list stands for one report of a purchase that
  // failed.
  const struct {
    const char* what;
    std::vector<int> packs;  // products reported before one frame
    int paid;
    int flights;
  } cases[] = {
      {"one pack", {2}, 1000, 1},
      {"two packs in one frame", {2, 6}, 41000, 2},
      {"the same pack twice", {4, 4}, 16000, 2},
      {"a failed purchase", {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    store().setInt(kKeyMoney, 5);
    storeLayer* s = openStore();
    ASSERT_NE(s, nullptr);
    for (int p : c.packs) report(p);
    if (c.packs.empty()) report(2, false);
    // Checked before any frame runs, so the money can't depend on the store's update or its
    // animation.
    EXPECT_EQ(money(), 5 + c.paid) << "paid at the report";
    runFrames(1);
    EXPECT_EQ(flyingCoins(s), 10 * c.flights);
    // The store must have taken every waiting pack in that one frame. The main scene's credit is
    // called next and must find nothing left to pay.
    for (int pending : rp()->coinPackPending) EXPECT_EQ(pending, 0);
    HelloWorld::creditWaitingRewards();
    driver_.wait(2.0f);
    EXPECT_EQ(money(), 5 + c.paid);
    EXPECT_EQ(s->shownMoney(), 5 + c.paid);
    EXPECT_EQ(flyingCoins(s), 0);
    const std::vector<std::string> sounds = effects();
    // A flight has 10 coins but plays 6 sounds, so two packs give 12.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "add_coin.ogg"), 6 * c.flights);
  }
}

TEST_F(StoreTest, APackReportedAroundTheStoresGoingIsPaidOnce) {
  // Two ways of leaving while coins are in the air, and one where the store is already gone when
  // the report arrives.
  enum class Gone { BackKeyMidFlight, CloseButtonMidFlight, BeforeTheReport };
  for (Gone gone : {Gone::BackKeyMidFlight, Gone::CloseButtonMidFlight, Gone::BeforeTheReport}) {
    SCOPED_TRACE(static_cast<int>(gone));
    TearDown();
    SetUp();
    store().setInt(kKeyMoney, 20);
    storeLayer* s = openStore();
    ASSERT_NE(s, nullptr);
    // Holds the layer after it has left the scene; without this reference the later getParent()
    // calls could read a destroyed object.
    eng::RefPtr<storeLayer> keep(s);
    if (gone == Gone::BeforeTheReport) {
      // Clearing the flag from outside is enough to make the store go: it leaves the scene on the
      // next frame, without a tap or the back key.
      rp()->storeOpen = false;
      runFrames(1);
      ASSERT_EQ(s->getParent(), nullptr);
      report(5);
    } else {
      report(5);
      runFrames(1);
      ASSERT_EQ(flyingCoins(s), 10);
      if (gone == Gone::BackKeyMidFlight) {
        ASSERT_EQ(HelloWorld::handleBackKey(), HelloWorld::BackResult::ClosedPopup);
      } else {
        tap(s->find("root/btn_close"));
      }
      // Outlasts the 0.42 s the close button's animation takes; a store closed by the back key is
      // gone well before.
      driver_.wait(0.6f);
      ASSERT_EQ(s->getParent(), nullptr);
    }
    EXPECT_FALSE(rp()->storeOpen);
    // Several rounds, so that a pack credited a second time would show as 40020 and not 20020.
    for (int k = 0; k < 3; ++k) {
      HelloWorld::creditWaitingRewards();
      runFrames(1);
    }
    EXPECT_EQ(money(), 20020);
    for (int pending : rp()->coinPackPending) EXPECT_EQ(pending, 0);
  }
}

TEST_F(StoreTest, TheFreeVideoButtonFollowsTheCooldown) {
  // The cooldown repeats every 180 counts: shown for 0 to 119, hidden for 120 to 179. So 299 acts
  // as 119 and 300 as 120. Negative counters wrap upwards, -1 as 179 and -61 as 119, and
  // 2147483647 leaves 127, which is hidden. Without a ready video the button is hidden at any
  // count.
  const struct {
    int counter;
    bool ready;
    bool shown;
  } cases[] = {{0, true, true},    {119, true, true}, {120, true, false}, {179, true, false},
               {180, true, true},  {299, true, true}, {300, true, false}, {0, false, false},
               {60, false, false}, {-1, true, false}, {-61, true, true},  {2147483647, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    TearDown();
    SetUp();
    // Must come before the opening, which already runs one tick and decides then whether the
    // button shows.
    setVideoReady(c.ready);
    store().setInt(kKeyStoreYoujiangTimeCount, c.counter);
    auto* s = static_cast<storeLayer*>(ScreenRegistry::instance().open(ScreenId::Store));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(shown(s, "root/Button_8"), c.shown);
    // The opening tick counts even when no video is ready, so 0 has to become positive too. From
    // 2147483647 a plain increment would overflow.
    EXPECT_GT(store().getInt(kKeyStoreYoujiangTimeCount), 0) << "never wraps into the negative";
  }
  // Across seconds and openings: the counter goes on where it stopped.
  TearDown();
  SetUp();
  store().setInt(kKeyStoreYoujiangTimeCount, 118);
  storeLayer* s = openStore();  // the tick at opening and none yet
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(shown(s, "root/Button_8"));
  // A tick judges the count it finds and then raises it. Opening finds 118 and leaves 119; the
  // next tick finds 119, still shows the button and leaves 120; the one after finds 120, hides it
  // and leaves 121.
  EXPECT_EQ(store().getInt(kKeyStoreYoujiangTimeCount), 119);
  driver_.wait(1.0f);
  EXPECT_TRUE(shown(s, "root/Button_8"));
  driver_.wait(1.0f);
  EXPECT_FALSE(shown(s, "root/Button_8"));
  EXPECT_EQ(store().getInt(kKeyStoreYoujiangTimeCount), 121);
  s->removeFromParent();
  s = openStore();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(shown(s, "root/Button_8"));
  // Opening again makes a tick of its own, which takes 121 to 122.
  EXPECT_EQ(store().getInt(kKeyStoreYoujiangTimeCount), 122);
  // A video that stops being ready hides the button at the next tick.
  store().setInt(kKeyStoreYoujiangTimeCount, 0);
  driver_.wait(1.0f);
  EXPECT_TRUE(shown(s, "root/Button_8"));
  setVideoReady(false);
  // The count is still in its shown range, so only a fresh look at the video's readiness can hide
  // the button.
  driver_.wait(1.0f);
  EXPECT_FALSE(shown(s, "root/Button_8"));
}

TEST_F(StoreTest, TheFreeVideoPaysAHundredOnlyWhenWatched) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched);
    TearDown();
    SetUp();
    store().setInt(kKeyMoney, 1);
    storeLayer* s = openStore();
    ASSERT_NE(s, nullptr);
    auto* video = s->find<eng::ui::Button>("root/Button_8");
    tap(video);
    // Hidden by the press itself, before any result of the video is known.
    EXPECT_FALSE(video->isVisible());
    EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
    EXPECT_EQ(rp()->rewardPurpose, 1);
    EXPECT_TRUE(rp()->waitingForAd);
    EXPECT_TRUE(store().getBool(kKeyStoreBofangshiping));
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"shRVG"});
    // A second quick press: the button is gone, no second video.
    s->btnYoujiangTouch();
    // The handler was called directly, past the hidden button, so it has to refuse by itself.
    EXPECT_TRUE(javaCalls().empty());
    if (watched) {
      finishRewardADCallBack("");
    } else {
      notFinishRewardADCallBack("");
    }
    // One frame settles either outcome: the pending mark is gone, and only a watched video has
    // paid 100 and sent coins flying.
    runFrames(1);
    EXPECT_FALSE(rp()->storeVideoRewardPending);
    EXPECT_EQ(money(), watched ? 101 : 1);
    EXPECT_EQ(flyingCoins(s), watched ? 10 : 0);
    // A reward the store has taken must not be paid again here; 201 after the wait would mean that
    // it was.
    HelloWorld::creditWaitingRewards();
    driver_.wait(1.5f);
    EXPECT_EQ(money(), watched ? 101 : 1);
    EXPECT_EQ(s->shownMoney(), watched ? 101 : 1);
  }
}

TEST_F(StoreTest, TheCloseButtonTakesOneTapAndTheBackKeyRemovesAtOnce) {
  storeLayer* s = openStore();
  ASSERT_NE(s, nullptr);
  eng::RefPtr<storeLayer> keep(s);
  auto* close = s->find<eng::ui::Button>("root/btn_close");
  tap(close);
  EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"});
  // The first tap switches touch off at once, which is what makes the second one harmless while
  // the store is still leaving.
  EXPECT_FALSE(close->isTouchEnabled());
  tap(close);
  EXPECT_TRUE(effects().empty()) << "the second tap does nothing";
  // The two waits bracket the 0.42 s: at 0.35 s the store is still there and counts as open, at
  // 0.45 s it is gone.
  driver_.wait(0.35f);
  EXPECT_EQ(s->getParent(), scene()) << "leaving for 0.42 s";
  EXPECT_TRUE(rp()->storeOpen);
  driver_.wait(0.1f);
  EXPECT_EQ(s->getParent(), nullptr);
  EXPECT_FALSE(rp()->storeOpen);

  s = openStore();
  ASSERT_NE(s, nullptr);
  // Lets go of the first store and holds the second, which is asked for its parent after its
  // removal.
  keep = s;
  EXPECT_EQ(HelloWorld::handleBackKey(), HelloWorld::BackResult::ClosedPopup);
  // One frame is enough here, with no leaving animation and no click sound, unlike the close
  // button.
  runFrames(1);
  EXPECT_EQ(s->getParent(), nullptr);
  EXPECT_TRUE(effects().empty());
}

}  // namespace
