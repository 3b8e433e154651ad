#pragma once
#include "screens/Screen.h"

// The explanation shown before the platform's tracking-permission prompt.
// Its continue text ("Text_5") closes it and asks for the prompt; "btn_down"
// opens the privacy page. Neither waits for `buttonsEnabled` and neither
// clicks. Platforms without such a prompt never show it. No open flag.
class AttLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::Tracking;
  static constexpr WidgetSpec kWidgets[] = {
      // The screen takes the touches of the whole window: without its
      // continue control the player could not get past it.
      {"root/Text_5", WidgetKind::Text},
      {"root/btn_down", WidgetKind::Button, WidgetNeed::Optional},
  };
  static constexpr ScreenLayout kLayout{"attLayer.csb", kWidgets};

  static AttLayer* create();
  bool init() override;

  void okCallBackFunc();
  void privacyCallBackFunc();

  // Set once the screen is built; touches before that do nothing.
  bool attReady = false;

  [[nodiscard]] const char* typeName() const override { return "AttLayer"; }

 protected:
  friend eng::CreateAccess;
  AttLayer() = default;
};
