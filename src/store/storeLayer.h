#pragma once
#include <array>
#include <string>
#include <vector>

#include "screens/Screen.h"

namespace eng::ui {
class Button;
class ListView;
class Text;
}  // namespace eng::ui

// The store: five coin packs, the no-ads and the double-coins products for
// real money, and 100 free coins for a rewarded video (purpose 1). Opened by
// the home and game-over screens, by the game screens when a tool costs more
// than the player has and by the mode lock; `storeOpen` is set for its life.
// It asks for fresh prices every time it is built.
//
// A buy button only asks the platform to sell (`myPurchase`); the purchase
// report pays the coins of a pack into "money" at once and raises that
// pack's count in `coinPackPending`, so the coins are safe whatever happens
// to the store afterwards (closed mid-flight, the app killed right after the
// report). The store only shows them arriving: each frame, each count above
// 0 starts one coin flight and count-up and is lowered by one, so two packs
// reported in one frame fly twice. The store's free video is different: its
// coins wait in `storeVideoRewardPending` and the store pays them itself on
// its next frame (the main scene does it once the store has closed).
//
// Each frame the price labels show `productPrices` (a pack's price, the
// double coins', the no ads'), and an owned product shows its check mark in
// place of its price. The free-video button shows while a video is ready
// during 120 of every 180 seconds the store is open ("store_youjiang_TimeCount",
// kept across openings). Every handler does nothing while `buttonsEnabled`
// is false; the close button stops taking touches at its first press and
// plays the leaving frames; the back key removes the store at once.
class storeLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::Store;
  static constexpr const char* kLayoutFile = "StoreLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"root", WidgetKind::Panel},
      {"root/ListView_1", WidgetKind::ListView},
      {"root/img_bg", WidgetKind::Node},
      {"root/txt_monye", WidgetKind::Text},
      {"root/btn_close", WidgetKind::Button},
      {"root/btn_restore", WidgetKind::Button},
      {"root/Button_1", WidgetKind::Button},
      {"root/Button_2", WidgetKind::Button},
      {"root/Button_3", WidgetKind::Button},
      {"root/Button_4", WidgetKind::Button},
      {"root/Button_5", WidgetKind::Button},
      {"root/Button_6", WidgetKind::Button},
      {"root/Button_7", WidgetKind::Button},
      {"root/Button_8", WidgetKind::Button},
      {"root/txt_price_noads", WidgetKind::Text},
      {"root/txt_price_2coins", WidgetKind::Text},
      {"root/txt_price_buy1", WidgetKind::Text},
      {"root/txt_price_buy2", WidgetKind::Text},
      {"root/txt_price_buy3", WidgetKind::Text},
      {"root/txt_price_buy4", WidgetKind::Text},
      {"root/txt_price_buy5", WidgetKind::Text},
      {"root/img_noads_gou", WidgetKind::Node},
      {"root/img_2coins_gou", WidgetKind::Node},
      {"root/Image_1", WidgetKind::Node},
      {"root/Image_1_0", WidgetKind::Node},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  // One offer of the list: its button, its product (the index into
  // MySdkTool::buyIds) and the price label showing productPrices[priceSlot].
  struct Offer {
    const char* button;
    int product;
    const char* priceLabel;
    int priceSlot;
  };
  static constexpr Offer kOffers[] = {
      {"root/Button_1", 0, "root/txt_price_noads", 6}, {"root/Button_2", 1, "root/txt_price_2coins", 5},
      {"root/Button_3", 2, "root/txt_price_buy1", 0},  {"root/Button_4", 3, "root/txt_price_buy2", 1},
      {"root/Button_5", 4, "root/txt_price_buy3", 2},  {"root/Button_6", 5, "root/txt_price_buy4", 3},
      {"root/Button_7", 6, "root/txt_price_buy5", 4},
  };

  static constexpr int kOpenLastFrame = 45;
  static constexpr int kLeaveFirstFrame = 55;
  static constexpr int kLeaveLastFrame = 80;
  static constexpr float kLeaveSeconds = 0.41666666f;
  static constexpr float kCooldownTick = 1.0f;
  // With a video ready, the free-video button shows while the counter
  // modulo the cycle is at most kCooldownShownUpTo.
  static constexpr int kCooldownCycle = 180;
  static constexpr int kCooldownShownUpTo = 119;
  static constexpr int kMaxCountSteps = 50;
  static constexpr float kCountSeconds = 0.22f;
  static constexpr const char* kCoinPicture = "UIWood/Money.png";

  static storeLayer* create();
  bool init() override;
  void update(float dt) override;
  // At opening and then every second: the free-video button's cooldown.
  void youjiangshipingTimeUpdate(float dt);

  void btnBuy1Touch() { buy(2); }
  void btnBuy2Touch() { buy(3); }
  void btnBuy3Touch() { buy(4); }
  void btnBuy4Touch() { buy(5); }
  void btnBuy5Touch() { buy(6); }
  void btn2CoinsTouch() { buy(1); }
  void btnNoadsTouch() { buy(0); }
  void btnYoujiangTouch();
  void btnRestoreTouch();
  void btnCloseTouch();

  // Ten coins fly from around the middle of the screen to the coin label,
  // which then pulses and counts `amount` up.
  void moneyMoveAction(int amount);
  // Counts the coin label up by `amount` (see countUpSteps), then shows the
  // balance as it is then.
  void addScoreEffect(int amount);

  // The values the count-up writes into the coin label from `shown`, one
  // per step (amount steps below 50, else 50), before the last step shows
  // the balance. Empty for an amount of 0 or less.
  [[nodiscard]] static std::vector<int> countUpSteps(int shown, int amount);
  // One step of it: `shown` plus amount / steps, whole coins, or plus 1
  // when there are as many steps as coins.
  [[nodiscard]] static int countStep(int shown, int amount);

  // The balance the coin label shows.
  [[nodiscard]] int shownMoney() const { return shown_; }
  [[nodiscard]] const char* typeName() const override { return "storeLayer"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend eng::CreateAccess;
  storeLayer() = default;

 private:
  void buy(int product);
  void showMoney(int value);

  eng::ui::Text* money_ = nullptr;
  eng::ui::Button* video_ = nullptr;
  eng::ui::Button* close_ = nullptr;
  eng::Node* coinLayer_ = nullptr;
  int shown_ = 0;
};
