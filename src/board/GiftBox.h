#pragma once

namespace eng {
class Node;
class SkeletonAnimation;
namespace ui {
class Widget;
}
}  // namespace eng

// The gift box of a game screen: the rocking gift animation with an invisible
// touch area ("giftTouchArea") over it at (100, H - 450), both hidden until the
// once-a-second check shows them. The check counts "giftboxTimeCount" and
// shows the box in its window while a rewarded video is ready and the box has
// not been taken in this window (see board::giftBoxTick); the platform is
// asked about a video only when the box could show that second.
//
// The nodes are children of the host and the check is the host's timer under
// kKey, so removing the host with clean-up stops everything. What a tap opens
// is the screen's: it calls taken() and opens the gift screen. Owned by the
// screen, for its life; main thread only.
class GiftBox {
 public:
  static constexpr float kInterval = 1.0f;
  static constexpr const char* kKey = "giftboxTimeUpdate";

  // Adds the animation and the touch area to `host`, hidden.
  void build(eng::Node* host, float visibleHeight);

  void start();
  void stop();
  // One check, as the timer runs it.
  void tick();
  // The box was tapped: hidden for the rest of its window.
  void taken();

  [[nodiscard]] eng::SkeletonAnimation* animation() const { return animation_; }
  [[nodiscard]] eng::ui::Widget* touchArea() const { return touchArea_; }
  // Taken in the current window (the screens' `giftShown`).
  [[nodiscard]] bool shown() const { return shown_; }

 private:
  void show(bool visible);

  eng::Node* host_ = nullptr;
  eng::SkeletonAnimation* animation_ = nullptr;
  eng::ui::Widget* touchArea_ = nullptr;
  bool shown_ = false;
};
