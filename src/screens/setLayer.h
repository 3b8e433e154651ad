#pragma once
#include "screens/Screen.h"

namespace eng::ui {
class Button;
}

// The settings screen: music and sound switches, the two social pages, the
// legal pages and the privacy tool. On the running scene (from the home
// screen, or at ZOrder::kPopup from the pause screen); `setOpen` is set for
// its life. Building it registers the data reset and the privacy e-mail
// with the privacy tool.
//
// The restore row and its caption are hidden: this game plays the phone's
// part, where purchases restore by themselves. Over the pause screen the
// music stays paused: neither the opening nor the music switch resumes it
// (the switch still sets "bgmusic" and its picture), since the pause screen
// resumes it when it goes.
//
// The legal and privacy buttons make no click and work whatever
// `buttonsEnabled` says.
class setLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::Settings;
  static constexpr const char* kLayoutFile = "setLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"root_close/btn_close", WidgetKind::Button},
      {"root_sound/btn_sound", WidgetKind::Button},
      {"root_message/btn_message", WidgetKind::Button},
      {"root_restore", WidgetKind::Node},
      {"root_restore/btn_restore", WidgetKind::Button},
      {"root_T/btn_T", WidgetKind::Button},
      {"root_P/btn_P", WidgetKind::Button},
      {"root_P_0/btn_P", WidgetKind::Button},
      {"root_fb/btn_fb", WidgetKind::Button},
      {"root_twitter/btn_twitter", WidgetKind::Button},
      {"Panel_1_1_0", WidgetKind::Node},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  static constexpr const char* kSoundOn = "UIWood/SetBgmOn_wood.png";
  static constexpr const char* kSoundOff = "UIWood/SetSoundOff_wood.png";
  static constexpr const char* kMusicOn = "UIWood/SetBgmOn_wood-1.png";
  static constexpr const char* kMusicOff = "UIWood/SetBgmOff_wood.png";

  static setLayer* create();
  bool init() override;

  void btnCloseTouch();
  void btnSoundTouch();
  void btnMessageTouch();
  void btnRestoreTouch();
  void btnFbTouch();
  void btnTwitterTouch();
  void btnTermsTouch();
  void btnPrivacyTouch();
  void btnPrivacySettingsTouch();

 protected:
  friend eng::CreateAccess;
  setLayer() = default;

 private:
  eng::ui::Button* btn(std::string_view path) const;
};
