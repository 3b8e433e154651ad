#pragma once
#include "screens/Screen.h"

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

// The timed coin gift: 100 coins, twice a day (noon and evening), opened by
// the timed gift check (RuntimeParam::libao_meiri) on the running scene over
// whatever is there; `coinsGiftOpen` is set for its life, and the check opens
// no second gift while it is.
//
// The 100 coins go to "money" when the screen is built (`coinsGiftAmount`).
// With "2coins" bought they are paid a second time on its first frame and
// the double button is hidden; otherwise the double button shows a rewarded
// video (purpose 0) when one is ready, else plays the lack-coin sound. The
// finished video raises `coinsGiftDoublePending`, which the screen pays on
// its next frame, or the main scene once the screen has closed. The double
// button stops taking touches at its first press, so two quick presses show
// one video.
//
// When the screen goes (close button or back key) the buttons stop for
// 0.7 s (`buttonsEnabled`), the coins fly to the coin counter on the running
// scene, and then, unless "NoADS" was bought or a video was watched on the
// screen, an interstitial shows; the game screens read their coin labels
// again (`refreshCoinLabel`).
class coinsLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::TimedCoinGift;
  static constexpr const char* kLayoutFile = "CoinsLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"root_bg", WidgetKind::Panel},
      {"root_bg/txt_getMoney", WidgetKind::Text},
      {"root_bg/txt_getMoney_item", WidgetKind::Text},
      {"root_bg/excess", WidgetKind::Node},
      {"root_bg/excess_0", WidgetKind::Node},
      {"root_bg/btn_close", WidgetKind::Button},
      {"root_bg/btn_CoinsDouble", WidgetKind::Button},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  static constexpr int kGiftCoins = 100;
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseHalf = 0.25f;
  static constexpr float kFadeSeconds = 0.15f;
  static constexpr float kButtonsBackSeconds = 0.7f;
  // The double button's pictures: a video is ready (it pulses) / none is.
  static constexpr const char* kVideoReadyPicture = "UIWood/NoCoinsDouble_wood.png";
  static constexpr const char* kNoVideoPicture = "UIWood/CoinsDouble_wood.png";

  static coinsLayer* create();
  bool init() override;
  void update(float dt) override;

  void btnDoubleTouch();
  void btnCloseTouch();

  [[nodiscard]] const char* typeName() const override { return "coinsLayer"; }

 protected:
  friend eng::CreateAccess;
  coinsLayer() = default;
  void onGone() override;

 private:
  void showDoubled(bool doubled);

  eng::ui::Text* amount_ = nullptr;
  eng::ui::Text* amountItem_ = nullptr;
  eng::ui::Button* double_ = nullptr;
  bool offered_ = false;  // the double button is up and not pressed yet
  bool pulsing_ = false;
};
