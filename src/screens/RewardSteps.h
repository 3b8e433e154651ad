#pragma once
#include <functional>

// Steps the reward screens (the daily reward, the timed coin gift, the gift
// box) share. What must outlive a screen that goes (the coin flight to the
// coin counter, buttons enabled again, the closing interstitial) runs on the
// running scene, so it happens after a back-key close as well; what touches
// the screen's own widgets runs on the screen and goes with it.
//
// Main thread only.

// The coins fly from the middle of the screen to the coin counter in the
// top-right corner, (visible width - 100, visible height - 100), on the
// running scene. Nothing when no scene is on stage (the app is ending).
void flyCoinsToCounter();

// Runs `step` `seconds` from now on the running scene. Nothing when no scene
// is on stage.
void runOnStage(float seconds, std::function<void()> step);

// An interstitial (placement 0, interval 0) with the waiting cover asked for
// first. The callers test "NoADS" and their own conditions.
void showClosingInterstitial();
