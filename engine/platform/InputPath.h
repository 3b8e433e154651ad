#pragma once
#include <functional>
#include <optional>
#include <string_view>

#include "base/Clock.h"
#include "base/Math.h"
#include "input/EventDispatcher.h"

namespace eng {

// One input from outside the game, as it reaches the game: the finger, a
// key, the app going to the background or coming back, the window's new
// size, the local clock set anew.
struct InputEvent {
  enum class Kind {
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCancelled,
    KeyPressed,
    KeyReleased,
    Background,
    Foreground,
    FrameSize,  // `at` holds the new frame size in pixels
    ClockSet,   // `clock` holds the local time from now on
  };
  Kind kind = Kind::TouchBegan;
  Vec2 at;  // touches: world design units
  KeyCode key = KeyCode::Unknown;
  LocalDateTime clock;

  [[nodiscard]] static InputEvent touch(Kind kind, Vec2 at) { return {kind, at, KeyCode::Unknown, {}}; }
  [[nodiscard]] static InputEvent keyEvent(Kind kind, KeyCode key) { return {kind, {}, key, {}}; }
  [[nodiscard]] static InputEvent plain(Kind kind) { return {kind, {}, KeyCode::Unknown, {}}; }
  [[nodiscard]] static InputEvent frameSize(float width, float height) {
    return {Kind::FrameSize, {width, height}, KeyCode::Unknown, {}};
  }
  [[nodiscard]] static InputEvent clockSet(const LocalDateTime& time) {
    return {Kind::ClockSet, {}, KeyCode::Unknown, time};
  }
};

// The keys the platform sends, by the names scripts and replays use:
// "back", "backspace", "enter", "space"; empty / nullopt for any other.
[[nodiscard]] std::string_view keyCodeName(KeyCode key);
[[nodiscard]] std::optional<KeyCode> keyCodeFromName(std::string_view name);

// The largest window side, in pixels, that input may set.
inline constexpr float kMaxFrameSide = 16384;

// The one way outside input reaches the game. The window's event
// translator, the headless driver (scripts, tests) and the replay player all
// deliver through it, so a recorder watching it sees every input exactly as
// the game gets it, whoever produced it.
//
// Delivery is synchronous: the touch and key handlers, and the app delegate's
// background and foreground, run inside deliver(). Input of the live player
// can be switched off (a replay plays in the window and the mouse must not
// join in); input from scripts and replays always passes.
// Process-wide; main thread only.
class InputPath {
 public:
  static InputPath& instance();
  InputPath(const InputPath&) = delete;  // singleton
  InputPath& operator=(const InputPath&) = delete;

  void deliver(const InputEvent& event);
  // Input of the player at the window; dropped while live input is off.
  void deliverLive(const InputEvent& event);
  void setLiveInputEnabled(bool on) { liveEnabled_ = on; }
  [[nodiscard]] bool liveInputEnabled() const { return liveEnabled_; }

  // Sees every delivered input just before the game does. One observer;
  // setting another replaces it, an empty one removes it.
  void setObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }

 private:
  InputPath() = default;

  std::function<void(const InputEvent&)> observer_;
  bool liveEnabled_ = true;
};

}  // namespace eng
