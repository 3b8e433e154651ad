#pragma once
#include "input/EventDispatcher.h"
#include "scene/Scene.h"

// The main scene's layer: it lives from the end of the splash to the end of
// the process and hosts every screen (home, tutorial, game screens, popups)
// as a child. It owns the duties no single screen owns: the one-time loading
// of the atlas pictures, crediting rewards whose screen has closed, the
// back key, and (as the platform bridge reports them) the banner removal and
// the consent and tracking screens. It opens screens only through the
// screen registry, so it knows no screen class. It starts with the home
// screen (and the daily visit check) once the tutorial is done, else with
// the tutorial; the back key over a game with no popup open opens the pause
// screen. A screen this build lacks is logged and skipped.
class HelloWorld : public eng::Layer {
 public:
  static eng::Scene* createScene();
  static HelloWorld* create();
  bool init() override;
  void update(float dt) override;
  // First thing each frame: an ad was asked for, so the waiting cover goes
  // over everything for a second; never over the daily reward or the
  // tutorial, and one cover at a time. A request whose cover cannot be
  // built ends there.
  static void checkWaitAdLayer();
  // Every 0.5 s: the timed coin gift check, skipped while the waiting
  // overlay is open.
  void updateCheckMeiriLibao(float dt);
  void onKeyReleased(eng::KeyCode key);

  // What the back key did, for the key handler's callers and tests.
  enum class BackResult { Ignored, ClosedPopup, OpenedPause, Nothing };
  // The back key's rule over the run-time flags: clears the first open
  // flag in the registry's fixed order, or asks for the pause screen.
  static BackResult handleBackKey();
  // Pays rewards whose screen has closed (coins to "money").
  static void creditWaitingRewards();

  [[nodiscard]] bool bannerRemoved() const { return bannerRemoved_; }
  [[nodiscard]] bool consentShown() const { return consentShown_; }
  [[nodiscard]] const char* typeName() const override { return "HelloWorld"; }

  static constexpr float kGiftCheckInterval = 0.5f;
  // The pictures loaded from the resource package once per process, in order.
  static constexpr const char* kPackagedPictures[] = {"UI/uiwood1.png",   "UI/uiwood2.png",
                                                      "UI/uiwood3.png",   "UI/uiwood4.png",
                                                      "UI/uiwood5.png",   "UI/uiwood6.png",
                                                      "UI/uiwood7.png",   "UI/hexagonWood.png",
                                                      "spine/finger.png", "Bomb/Bomb.png",
                                                      "combo/combo.png",  "Delete/DeleteBtn.png",
                                                      "Gift/gift.png",    "jc_Delete/Delete.png",
                                                      "lihua/Red.png",    "Loading/loading.png",
                                                      "M/M.png",          "P/P.png",
                                                      "Return/Return.png"};

 protected:
  friend eng::CreateAccess;
  HelloWorld() = default;

 private:
  static void firstInitOfProcess();
  bool bannerRemoved_ = false;
  bool consentShown_ = false;
};
