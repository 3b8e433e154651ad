#pragma once
#include "platform/Application.h"

// The game's entry: the launch sequence, and the app going to the background
// and coming back. One per process, owned by the runner's main.
class AppDelegate : public eng::AppDelegate {
 public:
  // The effects loaded at launch, in order ("Ogg/throw.ogg" and
  // "Ogg/reward.ogg" load on first play).
  static constexpr const char* kPreloadedEffects[] = {
      "Ogg/add_coin.ogg",     "Ogg/audio_add.ogg",    "Ogg/audio_btn.ogg",    "Ogg/audio_combo1.ogg",
      "Ogg/audio_combo2.ogg", "Ogg/audio_drag.ogg",   "Ogg/audio_failed.ogg", "Ogg/audio_newrecord.ogg",
      "Ogg/audio_noput.ogg",  "Ogg/audio_nowork.ogg", "Ogg/audio_put.ogg",    "Ogg/audio_share.ogg",
      "Ogg/audio_tap.ogg",    "Ogg/back.ogg",         "Ogg/lack_coin.ogg",    "Ogg/pop.ogg",
      "Ogg/transfer.ogg"};
  static constexpr const char* kSearchPaths[] = {"temp", "spine", "UI", "hexagon"};
  // The resource package among the app's assets, and its name in the
  // writable directory.
  static constexpr const char* kPackageAsset = "temp/quillon";
  static constexpr const char* kPackageFile = "quillon";
  static constexpr float kDesignWidth = 1125;
  static constexpr float kDesignHeight = 2436;

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
