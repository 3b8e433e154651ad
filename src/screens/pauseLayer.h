#pragma once
#include "screens/Screen.h"

namespace eng::ui {
class Widget;
}

// The pause screen over a running game: resume, replay, home, tutorial,
// help and settings. On the running scene at ZOrder::kPopup, opened by the
// game screens' pause button and by the back key; `pauseOpen` is set for its
// life and the music is paused for as long as it exists (it resumes, when
// "bgmusic" allows, as the screen is destroyed).
//
// The four leaving buttons share one exit (0.333 s); the first press stops
// every button, so two quick presses leave once. Replay stops the game
// screen below at the press, before its saved board is deleted, so nothing
// of the old game can write "data.txt" again, and removes it before the new
// one is made. A back key during the exit finishes it at once instead of
// dropping what comes after it.
class pauseLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::Pause;
  static constexpr const char* kLayoutFile = "pauseLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"root/Button_1", WidgetKind::Node},
      {"root/Button_1/btn_close", WidgetKind::Button},
      {"root/Button_1/btn_help", WidgetKind::Button},
      {"root/Button_1/btn_home", WidgetKind::Button},
      {"root/Button_1/btn_replay", WidgetKind::Button},
      {"root/Button_1/btn_set", WidgetKind::Button},
      {"root/Button_1/btn_tutorial", WidgetKind::Button},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};
  static constexpr float kExitSeconds = 0.333f;

  static pauseLayer* create();
  bool init() override;

  void btnCloseTouch();
  void btnHomeTouch();
  void btnReplayTouch();
  void btnTutorialTouch();
  void btnHelpTouch();
  void btnSetTouch();

  [[nodiscard]] bool isLeaving() const { return static_cast<bool>(afterExit_); }

 protected:
  friend eng::CreateAccess;
  pauseLayer() = default;
  ~pauseLayer() override;
  void onOpenFlagCleared() override;

 private:
  // The shared exit; `after` runs once the screen is off the stage.
  void leave(std::function<void()> after);
  void finishLeaving();
  eng::ui::Widget* button(std::string_view name) const;

  std::function<void()> afterExit_;
};
