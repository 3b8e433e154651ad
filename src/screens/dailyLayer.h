#pragma once
#include <string>

#include "screens/Screen.h"

namespace eng::ui {
class Button;
}

// The daily visit reward: seven day cards, today's coins rolling up and a
// check mark landing on today's card. Opened by the visit check
// (RuntimeParam::libao_qiri) on the main layer at the first launch of a
// day, and by the tutorial's end; `dailyOpen` is set for its life.
//
// The reward follows the consecutive-day count ("gameTimeCount"): 300, 400,
// 500, 800, 1000, 1500, 2000 for days 1 to 7; more than 7 pays 2000 and
// shows day 7; 0 or less pays 0 and shows day 0, which has no card: its
// widgets are skipped and no check mark lands. The coins go to "money" when
// the screen is built, before the player sees them (also when its layout
// cannot be loaded: the visit was counted already).
//
// The roll and the check-mark steps run on the screen, so a back-key close
// takes them along and they never write into a removed widget. When the
// screen goes (continue button or back key) it stops the buttons
// (`buttonsEnabled`) and, on the running scene, flies the coins to the coin
// counter; 0.7 s later the buttons work again, the closing interstitial
// follows its rule and `dailyClosed` is set, which lets the timed coin gift
// check run. Continue stops taking touches at its first press.
class dailyLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::DailyReward;
  static constexpr const char* kLayoutFile = "dailyLayer_0.csb";
  static constexpr int kDays = 7;
  static constexpr int kRewards[kDays] = {300, 400, 500, 800, 1000, 1500, 2000};

  // Timings of the screen.
  static constexpr float kRollDelay = 0.667f;
  static constexpr float kRollSeconds = 0.6f;
  static constexpr float kCheckDelay = 0.8f;
  static constexpr float kCheckFurther = 0.667f;
  static constexpr float kCheckScaleSeconds = 0.1f;
  static constexpr float kCheckStartScale = 5.0f;
  static constexpr float kLeaveSeconds = 0.583f;
  static constexpr float kButtonsBackSeconds = 0.7f;

  static constexpr const char* kCheckPicture = "UIWood/DailyGou.png";
  static constexpr const char* kTodayLanding = "UIWood/TODAYSHOW.png";
  static constexpr const char* kTodayPicture = "UIWood/TODAY.png";

  struct Reward {
    int day;    // the card shown as today, 0..7
    int coins;  // paid at once
  };
  // The day and coins of a consecutive-day count.
  [[nodiscard]] static constexpr Reward rewardFor(int count) {
    if (count <= 0) return {0, 0};
    if (count > kDays) return {kDays, kRewards[kDays - 1]};
    return {count, kRewards[count - 1]};
  }

  // The name of a day widget: prefix + day + suffix ("txt_day3_today").
  [[nodiscard]] static std::string dayWidget(const char* prefix, int day, const char* suffix = "");
  // The screen's table: the body, the continue button and the widgets of
  // the seven cards (made once).
  [[nodiscard]] static ScreenLayout layout();

  static dailyLayer* create();
  bool init() override;

  void btnContinueTouch();

  [[nodiscard]] int shownDay() const { return day_; }
  [[nodiscard]] int reward() const { return reward_; }
  [[nodiscard]] const char* typeName() const override { return "dailyLayer"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend eng::CreateAccess;
  dailyLayer() = default;
  void onGone() override;

 private:
  // The node of a day widget, or null for a day without a card (day 0).
  template <class T = eng::Node>
  [[nodiscard]] T* dayNode(const char* prefix, int day, const char* suffix = "") const {
    if (day < 1 || day > kDays) return nullptr;
    return find<T>(dayWidget(prefix, day, suffix));
  }
  void showCards();
  void startRoll();
  void landCheckMark();

  int day_ = 0;
  int reward_ = 0;
  bool leaving_ = false;
  eng::ui::Button* continue_ = nullptr;
};
