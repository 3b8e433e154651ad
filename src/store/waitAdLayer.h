#pragma once
#include <string>

#include "screens/Screen.h"

namespace eng {
class SkeletonAnimation;
}

// The cover the main scene puts over everything for a second right after
// the game asked for an ad (`waitingForAd`), so that the player does not tap
// on while the ad comes up: translucent black, the loading skeleton and the
// game's name. On the running scene over every screen; `waitAdOpen` is set
// for its life, and the back key does nothing while it is.
//
// It goes at the first tick of its one-second countdown, or earlier when
// someone clears `waitAdOpen`; however it goes it clears `waitingForAd`, so
// one request shows one cover.
class waitAdLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::WaitingOverlay;
  static constexpr const char* kLayoutFile = "waitAdLayer_0.csb";
  static constexpr ScreenLayout kLayout{kLayoutFile, {}};

  static constexpr int kCountdownStart = 2;
  static constexpr float kTick = 1.0f;
  static constexpr float kSkeletonScale = 0.5f;
  static constexpr const char* kSkeletonFile = "spine/Loading/loading.json";
  static constexpr const char* kAtlasFile = "spine/Loading/loading.atlas";
  // The skeleton's slot that carries the loading text of another game.
  static constexpr const char* kHiddenSlot = "QUILLON!";
  static constexpr const char* kTitle = "TESSARY!";
  static constexpr const char* kTitleFont = "Font/ARIALNB_0.TTF";
  static constexpr float kTitleSize = 30;

  static waitAdLayer* create();
  bool init() override;
  void update(float dt) override;
  // Every second: counts down and goes once the count is down to 1.
  void daojishi(float dt);
  // Shows or hides what the slot `slotName` of `skeleton` shows; nothing
  // when there is no such slot.
  static void setAttachmentVisible(eng::SkeletonAnimation* skeleton, const std::string& slotName, bool visible);

  [[nodiscard]] int countdown() const { return countdown_; }
  [[nodiscard]] const char* typeName() const override { return "waitAdLayer"; }

 protected:
  friend eng::CreateAccess;
  waitAdLayer() = default;
  void onGone() override;

 private:
  int countdown_ = kCountdownStart;
};
