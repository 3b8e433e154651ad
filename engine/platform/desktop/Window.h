#pragma once
#include <functional>
#include <memory>
#include <string>

#include "base/Math.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/HeadlessView.h"
#include "platform/desktop/SdlEventTranslator.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class Rasterizer;
class Renderer;

// The desktop game window: an SDL window with an accelerated renderer (or
// SDL's software renderer when no accelerated one is available), the edge
// where SDL's events are turned into engine calls, and the frame loop.
// Opening it starts SDL's video subsystem; closing (or destroying) it stops
// it again. Main thread only.
class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;  // owns the SDL window
  Window& operator=(const Window&) = delete;

  // A resizable window of `width` x `height` pixels; sets the director's
  // frame size. False (with a log line) when SDL cannot make one.
  bool open(const std::string& title = "Tessary", int width = 540, int height = 960);
  void close();
  [[nodiscard]] bool isOpen() const { return window_ != nullptr; }

  // Called when the window is minimised or hidden (the app goes to the
  // background; the game has already heard of it through InputPath) and
  // when it comes back (before the game hears of it).
  void setBackgroundCallbacks(std::function<void()> background, std::function<void()> foreground) {
    events_.setBackgroundCallbacks(std::move(background), std::move(foreground));
  }

  // Translates every pending SDL event (the last touch move of the batch is
  // delivered at its end).
  void pumpEvents();
  // Draws the list into the window and shows it.
  bool present(const Renderer& list);
  // The frame loop: frames of the director's animation interval, each run
  // with that interval as its time step, paced by the wall clock; after a
  // stall (a dragged window, a debugger) at most a few frames are caught up
  // and the rest of the lost time is dropped. Only the last frame of a
  // catch-up is drawn. Returns when the director is ended (the window's
  // close button, Director::end()).
  void run();
  // The frames of a catch-up after a stall, at most.
  static constexpr int kMaxCatchUpFrames = 4;

  // One frame of a script played in the window: the pending events (watch
  // only: see SdlEventTranslator), then, once the frame is due on the wall
  // clock (FramePacer), one frame of `step` seconds, drawn and shown. The
  // same steps as a headless run, so a script does the same in both.
  void playFrame(float step);
  // Draws the stage as it stands into the window, shows it, and saves those
  // pixels as a PNG. False (with a log line) when the window has no
  // renderer or the pixels cannot be read or written.
  bool shot(const std::string& pngPath);

  [[nodiscard]] Size pixelSize() const;
  [[nodiscard]] SdlEventTranslator& events() { return events_; }

 private:
  // Clears and draws the list into the window's renderer, not shown yet.
  bool draw(const Renderer& list);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Rasterizer> rasterizer_;
  SdlEventTranslator events_;
  bool videoStarted_ = false;
  std::unique_ptr<FramePacer> pacer_;  // made by the first playFrame
};

}  // namespace eng
