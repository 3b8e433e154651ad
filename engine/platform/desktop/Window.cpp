/*
 * Shows the frames the director produces in an SDL window and decides when each one runs. Opening
 * builds video, window, renderer and rasterizer in that order, and closing undoes them in reverse.
 * A frame starts with the pending SDL events, then the director's main loop builds a draw list and
 * hands it to a presenter lambda, which rasterizes and shows it. The lambdas capture the window,
 * so they are unhooked from the director and the application before what they use goes away.
 */
#include "platform/desktop/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/FrameProfile.h"
#include "base/Log.h"
#include "platform/Application.h"
#include "render/PngFile.h"
#include "render/Rasterizer.h"
#include "render/Renderer.h"
#include "scene/Director.h"

namespace eng {
namespace {

// The counter's starting point is arbitrary, so only differences between two results mean
// anything. The frequency is asked for once, on the first call.
double wallSeconds() {
  static const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) / ticksPerSecond;
}

}  // namespace

Window::Window() = default;

Window::~Window() {
  close();
}

// Reopening is allowed, because whatever was open is closed first. Once video has started, each
// failure goes through close(), so a half-built window leaves nothing behind.
bool Window::open(const std::string& title, int width, int height) {
  close();
  if (width <= 0 || height <= 0) {
    logf("Window: unusable size %d x %d", width, height);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logf("Window: cannot start video: %s", SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) {
    logf("Window: cannot create the window: %s", SDL_GetError());
    close();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    logf("Window: cannot create a renderer: %s", SDL_GetError());
    close();
    return false;
  }
  rasterizer_ = std::make_unique<Rasterizer>(renderer_);
  const Size size = pixelSize();
  Director::instance().setFrameSize(size);
  // Lets the application force a picture outside the frame loop: the stage is drawn afresh, then
  // shown.
  Application::instance().setImmediatePresenter([this] {
    Director& director = Director::instance();
    director.drawScene();
    present(director.renderer());
  });
  return true;
}

// Each handle is tested and then reset, so a second call, or one after a failed open(), finds
// nothing left to release.
void Window::close() {
  if (renderer_) Application::instance().setImmediatePresenter(nullptr);
  // GPU copies go before the renderer, the renderer before the window.
  rasterizer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoStarted_ = false;
}

// Prefers the renderer's output size, which can exceed the window size on high-density screens;
// with neither renderer nor window the result is 0 x 0.
Size Window::pixelSize() const {
  int w = 0, h = 0;
  if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0)
    return {static_cast<float>(w), static_cast<float>(h)};
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) events_.handle(e);
  events_.flush();
}

bool Window::draw(const Renderer& list) {
  const Size size = pixelSize();
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  if (w <= 0 || h <= 0) return true;  // minimised: nothing to draw into
  RasterOptions options;
  // The director maps design units to the frame it was told; a drawable of
  // another size (high-density screens) is scaled to match.
  const Size frame = Director::instance().getFrameSize();
  // Only the heights are compared: a frame 960 high on a drawable 1920 high doubles the director's
  // scale.
  options.scale = Director::instance().getScale() * (frame.height > 0 ? size.height / frame.height : 1.0f);
  return rasterizer_->draw(list, w, h, options);
}

bool Window::present(const Renderer& list) {
  if (!renderer_) return false;
  const bool ok = draw(list);
  SDL_RenderPresent(renderer_);
  markFirstFramePresented();
  return ok;
}

bool Window::shot(const std::string& pngPath) {
  if (!renderer_) {
    logf("Window: no picture for \"%s\": the window is not open", pngPath.c_str());
    return false;
  }
  // The list of the last frame may name a texture freed since; the picture
  // shows the stage as it stands, drawn afresh.
  Director& director = Director::instance();
  director.drawScene();
  const Size size = pixelSize();
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  if (w <= 0 || h <= 0 || !draw(director.renderer())) {
    logf("Window: cannot draw the picture for \"%s\"", pngPath.c_str());
    return false;
  }
  // Read back before showing: after the swap the back buffer is undefined.
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  bool ok =
      pixels && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels->pixels, pixels->pitch) == 0;
  // Shown even when the read failed, since the picture is already drawn.
  SDL_RenderPresent(renderer_);
  if (!ok) {
    logf("Window: cannot read the window's pixels for \"%s\": %s", pngPath.c_str(), SDL_GetError());
  } else if (std::string why; !savePngFile(pixels, pngPath, &why)) {
    logf("Window: cannot write \"%s\": %s", pngPath.c_str(), why.c_str());
    ok = false;
  }
  if (pixels) SDL_FreeSurface(pixels);
  return ok;
}

void Window::playFrame(float step) {
  Director& director = Director::instance();
  pumpEvents();
  // The events just pumped may have ended the director, and then no further frame runs.
  if (director.isEnding()) return;
  // A changed step needs a new pacer, because the old one keeps its own interval.
  if (!pacer_ || pacer_->interval() != step) pacer_ = std::make_unique<FramePacer>(step, step * kMaxCatchUpFrames);
  const double delay = pacer_->delayBeforeFrame(wallSeconds());
  if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
  if (renderer_) director.setFramePresenter([this](const Renderer& list) { present(list); });
  director.mainLoop(step);
  // The presenter is set for this one frame only.
  director.setFramePresenter(nullptr);
}

void Window::run() {
  if (!renderer_) return;
  Director& director = Director::instance();
  bool presentThisFrame = true;
  // Captures a local by reference, so it must be cleared before run() returns.
  director.setFramePresenter([this, &presentThisFrame](const Renderer& list) {
    if (presentThisFrame) present(list);
  });
  // Frame pacing follows the wall clock; the game's own time only ever
  // advances by the fixed step handed to mainLoop.
  double last = wallSeconds();
  double owed = 0;
  while (!director.isEnding()) {
    pumpEvents();
    if (director.isEnding()) break;
    // The floor of one millisecond keeps the division below away from zero.
    const double interval = std::max(1e-3, static_cast<double>(director.getAnimationInterval()));
    const double now = wallSeconds();
    // With an interval of 0.02 s, a stall of 1 s leaves 0.08 s owed, which is four frames.
    owed = std::min(owed + (now - last), interval * kMaxCatchUpFrames);
    last = now;
    if (owed < interval) {
      // The wait is cut to whole milliseconds, so it may wake early; the loop then measures again.
      SDL_Delay(static_cast<Uint32>((interval - owed) * 1000));
      continue;
    }
    const int frames = static_cast<int>(owed / interval);
    // The remainder carries over: 0.05 s owed at 0.02 s runs two frames and keeps 0.01 s.
    owed -= frames * interval;
    for (int i = 0; i < frames && !director.isEnding(); ++i) {
      presentThisFrame = i == frames - 1;
      director.mainLoop(static_cast<float>(interval));
    }
  }
  director.setFramePresenter(nullptr);
}

}  // namespace eng
