#pragma once
#include <array>

#include "screens/Screen.h"

namespace eng {
class ProgressTimer;
class SkeletonAnimation;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

// The gift box's second step: the picked box (`chosenGiftBox`) with its
// coins, opened by watching a rewarded video (purpose 3), and a bar of five
// gifts whose fifth pays 500 coins more. On the running scene;
// `coinGift2Open` is set for its life.
//
// Its gift is 100 + rand() % 50 coins (`giftBoxReward`), drawn when it is
// built, and the bar's count ("progressbar_count") is read then too; a count
// outside 0..4 (the game screens' timer resets it above 4, a damaged store
// may hold anything) counts as 0, so the bar never overfills and no small
// gift is looked up out of range. The finished video raises
// `giftBoxRewardPending`; the next frame pays the gift, opens the box, moves
// the bar one step (and pays the bonus on the fifth) and stops the screen's
// update, so once paid only its close buttons remove it, not a cleared flag.
// Before that, a cleared flag (the back key) removes it at once, paying
// nothing; a video that finishes after the screen has gone is paid by the
// main scene.
//
// Closing after the gift was paid flies the coins to the coin counter and
// asks the game screen for its add-coins effect (`giftAddMoneyEffect`).
// Whenever the screen goes, the game screens' gift-box count
// ("giftboxTimeCount") starts again from 0. None of its handlers waits for
// `buttonsEnabled`.
class CoinGift2Layer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::CoinGift2;
  static constexpr const char* kLayoutFile = "CoinGift2Layer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"Panel_1", WidgetKind::Panel},
      {"Panel_1/Image_1", WidgetKind::Node},
      {"Panel_1/Image_4", WidgetKind::Node},
      {"Panel_1/Button_2", WidgetKind::Button},
      {"Panel_1/Button_1", WidgetKind::Button},
      {"Panel_1/Button_2_0", WidgetKind::Button},
      {"Panel_1/Image_3", WidgetKind::Node},
      {"Panel_1/Image_3_0_0", WidgetKind::Node},
      {"Panel_1/Image_3_0", WidgetKind::Node},
      {"Panel_1/Image_3/Text_1", WidgetKind::Text},
      {"Panel_1/Image_3_0_0/Text_1", WidgetKind::Text},
      {"Panel_1/Image_3_0/Text_1", WidgetKind::Text},
      {"Panel_1/Text_2", WidgetKind::Node},
      {"Panel_1/Text_2_0", WidgetKind::Node},
      {"Panel_1/Text_2_1_0", WidgetKind::Text},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  static constexpr int kBarSteps = 5;
  static constexpr int kBaseReward = 100;
  static constexpr int kRewardSpread = 50;
  static constexpr int kBonus = 500;
  static constexpr float kFillSeconds = 0.5f;
  static constexpr float kSmallGiftScale = 0.15f;
  static constexpr float kBigGiftScale = 0.3f;
  static constexpr const char* kBarPicture = "UIWood/ProgressBar.png";

  static CoinGift2Layer* create();
  bool init() override;
  void update(float dt) override;

  // Raises the bar from `from` to `to` percent one percent at a time over
  // 0.5 s; nothing when `to` is not above `from`.
  void runProgresstimer(float from, float to);
  void btnWatchTouch();
  void btnCloseTouch();

  // The bar's count this screen works with (0..5).
  [[nodiscard]] int count() const { return count_; }
  [[nodiscard]] bool rewardGiven() const { return rewardGiven_; }
  [[nodiscard]] eng::ProgressTimer* bar() const { return bar_; }
  [[nodiscard]] const char* typeName() const override { return "CoinGift2Layer"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend eng::CreateAccess;
  CoinGift2Layer() = default;
  void onGone() override;
  void onOpenFlagCleared() override;

 private:
  void payGift();
  [[nodiscard]] eng::ui::Text* amountText() const;

  int count_ = 0;
  int chosen_ = 0;
  bool rewardGiven_ = false;
  bool closing_ = false;
  eng::ProgressTimer* bar_ = nullptr;
  std::array<eng::SkeletonAnimation*, kBarSteps> small_{};
  std::array<eng::SkeletonAnimation*, 3> big_{};
};
