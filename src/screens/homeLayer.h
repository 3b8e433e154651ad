#pragma once
#include "screens/Screen.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

// The title screen: the two best scores, a classic game or the second mode,
// the store, settings, game-services chooser and mode lock, the music and
// sound switches, and the social, rate and feedback buttons. Added to the
// main layer at start and to the running scene by the screens that lead
// home; it leaves when a game starts. `homeOpen` is set for its life; the
// back key leaves it alone.
//
// The first press of a play button stops every home button, so nothing
// pressed during the 0.67 s exit outlives the screen (settings on the
// running scene would). Popups it opens (store, lock, chooser) are its
// children and go with it; settings go on the running scene.
class homeLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::Home;
  static constexpr const char* kLayoutFile = "homeLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"root_top/Classic", WidgetKind::Text},
      {"root_top/1Block", WidgetKind::Text},
      {"root_upbanner/btn_ins", WidgetKind::Button},
      {"root_upbanner/btn_store", WidgetKind::Button},
      {"root_upbanner/btn_dianzan", WidgetKind::Button},
      {"root_upbanner/btn_gamecenter", WidgetKind::Button},
      {"root_upbanner/btn_rate", WidgetKind::Button},
      {"root_upbanner/btn_email", WidgetKind::Button},
      {"root_play/btn_play", WidgetKind::Button},
      {"root_play/btn_play_1", WidgetKind::Button},
      {"root_play/btn_play_single", WidgetKind::Button},
      {"root_set/btn_set", WidgetKind::Button},
      {"root_BGM/btn_BGM", WidgetKind::Button},
      {"root_sound/btn_sound", WidgetKind::Button},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};

  // Timings of the screen.
  static constexpr float kPulseDelay = 0.75f;       // the play button starts breathing
  static constexpr float kTwinPulseDelay = 0.2f;    // the twin follows
  static constexpr float kPulseHalf = 2.0f;         // 1.1, then 0.9, each over this long
  static constexpr float kPlayExitSeconds = 0.67f;  // from the play press to the game

  static homeLayer* create();
  bool init() override;
  void update(float dt) override;

  void btnPlayTouch();
  void btnPlaySingleTouch();
  void btnStoreTouch();
  void btnGameCenterTouch();
  void btnSetTouch();
  void btnRateTouch();
  void btnEmailTouch();
  void btnDianzanTouch();
  void btnInsTouch();
  void btnBGMTouch();
  void btnSoundTouch();

  // Whether a game is on its way (the play exit runs).
  [[nodiscard]] bool isLeaving() const { return leaving_; }

 protected:
  friend eng::CreateAccess;
  homeLayer() = default;

 private:
  void refreshPictures();
  void startGame(ScreenId game);

  eng::ui::Button* btn(std::string_view path) const;
  eng::Sprite* badge_ = nullptr;  // a child of "btn_play_single"
  bool leaving_ = false;
};
