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
  static constexpr float kFadeSeconds = 0.4f;
  [[nodiscard]] const char* typeName() const override { return "LogoScene"; }

 protected:
  friend eng::CreateAccess;
  LogoScene() = default;
};
