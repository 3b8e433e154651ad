#pragma once
#include "screens/Screen.h"

namespace eng::ui {
class Widget;
}

// The rate prompt: shown over the game-over screen when it settles, when
// ratePromptDue() holds (RatePromptRule.h).
// "btn_rate" opens the store's rating page and closes the prompt at once;
// "btn_next" (later) plays the leaving range and closes 0.583 s after. The
// first press of either stops both, so two quick presses cannot act twice.
// The back key closes it (its open flag, `rateOpen`).
//
// Owned by the running scene; main thread only.
class RateLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::RatePrompt;
  static constexpr WidgetSpec kWidgets[] = {
      {"root_bg", WidgetKind::Panel},
      {"root_bg/btn_rate", WidgetKind::Button},
      {"root_bg/btn_next", WidgetKind::Button},
  };
  static constexpr ScreenLayout kLayout{"RateLayer_0.csb", kWidgets};
  static constexpr float kLeaveSeconds = 0.583f;

  static RateLayer* create();
  bool init() override;

  void btnRateTouch();
  void btnNextTouch();

  [[nodiscard]] const char* typeName() const override { return "RateLayer"; }

 protected:
  friend eng::CreateAccess;
  RateLayer() = default;

 private:
  [[nodiscard]] eng::ui::Widget* button(std::string_view path) const;
};
