#pragma once
#include <string>

#include "scene/Scene.h"

// The splash: one picture chosen by the visible width, covering the window,
// for one second; then the main scene replaces it through a 0.4 s fade.
class LogoScene : public eng::Layer {
 public:
  static eng::Scene* createScene();
  static LogoScene* create();
  bool init() override;
  void onEnter() override;
  void onExit() override;
  // Builds the main scene and fades to it.
  void EnterMainScene();

  // The splash picture for a visible width in design units.
  [[nodiscard]] static const char* pictureForWidth(float width);
  // The file to decode for that picture: its half-size copy under
  // "logo/half/" when the window shows the picture (scaled to cover the
  // visible size) at half its pixels or fewer, and that copy exists; else
  // the picture itself. `pixelsPerUnit` is the window's pixels per design
  // unit, `pictureSize` the picture's size in pixels.
  [[nodiscard]] static std::string fileForWindow(const std::string& picture, const eng::Size& pictureSize,
                                                 const eng::Size& visible, float pixelsPerUnit);
  static constexpr float kFadeSeconds = 0.4f;
  [[nodiscard]] const char* typeName() const override { return "LogoScene"; }

 protected:
  friend eng::CreateAccess;
  LogoScene() = default;
};
