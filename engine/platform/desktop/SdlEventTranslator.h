#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "base/Math.h"

union SDL_Event;

namespace eng {

// Turns SDL's events into engine input, once, at the edge. Everything the
// game hears goes through InputPath as live input (so it is recorded, and
// dropped while a replay plays):
// - the left mouse button and fingers become the single touch (window
//   pixels converted to design units); a second finger, or a mouse event SDL
//   made up from a finger, is ignored. Moves are held back and only the
//   last one before any other event, or before flush(), is delivered: the
//   game looks at the finger once a frame, and a fast mouse would otherwise
//   send dozens of moves a frame;
// - Escape and the Android back key become KeyCode::Back, Backspace, Enter
//   and Space their own codes (pressed, then released; key repeats dropped);
// - a minimised or hidden window, or the app sent to the background, sends
//   the background once (cancelling a touch in progress) and then calls the
//   background callback; restored, shown or back to the foreground calls
//   the foreground callback and then sends the foreground, once;
// - a resized window sends the new frame size;
// - F1 to F12 call the function-key callback (never the game);
// - quitting ends the director.
// Watch only (a script playing in the window): every event but quitting and
// the function keys is dropped, so a person's clicks, keys, resizes and
// minimising cannot change what the script does.
// Main thread only.
class SdlEventTranslator {
 public:
  void setBackgroundCallbacks(std::function<void()> background, std::function<void()> foreground) {
    background_ = std::move(background);
    foreground_ = std::move(foreground);
  }
  // `number` 1 to 12.
  void setFunctionKeyCallback(std::function<void(int number)> callback) { functionKey_ = std::move(callback); }
  void handle(const SDL_Event& event);
  void setWatchOnly(bool watchOnly) { watchOnly_ = watchOnly; }
  // Delivers a move held back; the window calls it after each batch of events.
  void flush();
  [[nodiscard]] bool inBackground() const { return inBackground_; }

 private:
  void enterBackground();
  void enterForeground();

  std::function<void()> background_, foreground_;
  std::function<void(int)> functionKey_;
  std::optional<Vec2> heldMove_;
  bool inBackground_ = false;
  bool watchOnly_ = false;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  int64_t finger_ = 0;
};

}  // namespace eng
