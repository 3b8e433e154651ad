#pragma once
#include "screens/Screen.h"

// The consent notice: shown once when the SDK reports that the player must
// give consent, with links to the terms of service and the privacy policy.
// "btn_continue" records the consent and closes it; the two links open their
// page in the browser and leave the notice on screen. None of its buttons
// waits for `buttonsEnabled`: the notice may come up over a screen that has
// the buttons held.
//
// No open flag: the main scene shows it at most once.
class gdprLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::Consent;
  static constexpr WidgetSpec kWidgets[] = {
      // The notice covers the screen and takes its touches: without the
      // button that closes it the player would be stuck behind it.
      {"Image_3/btn_continue", WidgetKind::Button},
      {"Image_3/btn_up", WidgetKind::Button, WidgetNeed::Optional},
      {"Image_3/btn_down", WidgetKind::Button, WidgetNeed::Optional},
  };
  static constexpr ScreenLayout kLayout{"gdprLayer.csb", kWidgets};

  static gdprLayer* create();
  bool init() override;

  void btnCloseTouch();
  void btnUpTouch();
  void btnDownTouch();

  [[nodiscard]] const char* typeName() const override { return "gdprLayer"; }

 protected:
  friend eng::CreateAccess;
  gdprLayer() = default;
};
