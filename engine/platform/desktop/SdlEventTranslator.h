#pragma once
#include <cstdint>
#include <functional>

union SDL_Event;

namespace eng {

// Turns SDL's events into engine calls, once, at the edge:
// - the left mouse button and fingers become the single touch of the
//   director's event dispatcher (window pixels converted to design units);
//   a second finger, or a mouse event SDL made up from a finger, is ignored;
// - Escape and the Android back key become KeyCode::Back, Backspace, Enter
//   and Space their own codes (pressed, then released; key repeats dropped);
// - a minimised or hidden window, or the app sent to the background, calls
//   the background callback once (cancelling a touch in progress); restored,
//   shown or back to the foreground calls the foreground callback once;
// - a resized window sets the director's frame size; quitting ends the
//   director.
// Watch only (a script playing in the window): every event but quitting is
// dropped, so a person's clicks, keys, resizes and minimising cannot change
// what the script does.
// Main thread only.
class SdlEventTranslator {
 public:
  void setBackgroundCallbacks(std::function<void()> background, std::function<void()> foreground) {
    background_ = std::move(background);
    foreground_ = std::move(foreground);
  }
  void handle(const SDL_Event& event);
  void setWatchOnly(bool watchOnly) { watchOnly_ = watchOnly; }
  [[nodiscard]] bool inBackground() const { return inBackground_; }

 private:
  void enterBackground();
  void enterForeground();

  std::function<void()> background_, foreground_;
  bool inBackground_ = false;
  bool watchOnly_ = false;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  int64_t finger_ = 0;
};

}  // namespace eng
