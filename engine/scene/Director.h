#pragma once
#include <functional>
#include <memory>

#include "actions/ActionManager.h"
#include "base/Math.h"
#include "base/Ref.h"
#include "render/Renderer.h"
#include "scene/Scheduler.h"

namespace eng {

class Scene;
class EventDispatcher;

// How the design resolution maps to the window.
enum class ResolutionPolicy {
  // The visible height is the design height; the visible width follows the
  // window's aspect ratio.
  FixedHeight,
};

// The frame loop's owner: the running scene, the scheduler, the action
// manager, the touch and key dispatcher and the frame's draw list.
// Process-wide; main thread only.
//
// One frame (mainLoop): scheduler (per-frame updates, then timers) ->
// actions -> scene switch -> draw list -> frame presenter -> autorelease
// pool drained. Input events are dispatched by the platform before mainLoop.
class Director {
 public:
  static Director& instance();
  Director(const Director&) = delete;  // singleton
  Director& operator=(const Director&) = delete;

  // --- view -------------------------------------------------------------
  // Window size in pixels.
  void setFrameSize(const Size& pixels);
  [[nodiscard]] const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  [[nodiscard]] const Size& getDesignResolutionSize() const { return designSize_; }
  // The visible area in design units, and its lower-left corner.
  [[nodiscard]] Size getVisibleSize() const;
  [[nodiscard]] Vec2 getVisibleOrigin() const;
  // Same as the visible size (the scene's size).
  [[nodiscard]] Size getWinSize() const { return getVisibleSize(); }
  // Design units per window pixel, and the conversion of a window point
  // (pixels, origin top-left) into design units (origin lower-left).
  [[nodiscard]] float getScale() const;
  [[nodiscard]] Vec2 convertWindowToDesign(const Vec2& pixel) const;

  // --- time -------------------------------------------------------------
  void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
  [[nodiscard]] float getAnimationInterval() const { return animationInterval_; }
  // Stops and restarts the frame loop (the app in the background).
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  [[nodiscard]] bool isAnimating() const { return animating_; }
  [[nodiscard]] unsigned long getTotalFrames() const { return totalFrames_; }

  // --- scenes -----------------------------------------------------------
  void runWithScene(Scene* scene);
  // The new scene takes over at the start of the next frame's switch point.
  void replaceScene(Scene* scene);
  [[nodiscard]] Scene* getRunningScene() const { return running_.get(); }
  // Ends the app in order: the loop stops after this frame, the scene exits.
  void end() { ending_ = true; }
  [[nodiscard]] bool isEnding() const { return ending_; }
  // Exits and releases the scene and resets every manager (tests, shutdown).
  void reset();

  // --- frame ------------------------------------------------------------
  // Runs one frame of `dt` seconds (nothing but the pool drain when the
  // loop is stopped).
  void mainLoop(float dt);
  // Builds the draw list of the running scene (mainLoop does this).
  void drawScene();
  // Called after each frame's draw list is built (the window rasterises it).
  void setFramePresenter(std::function<void(const Renderer&)> presenter) { presenter_ = std::move(presenter); }
  // Calls of mainLoop so far, counted also while the loop is stopped: the
  // frame number replays key their inputs on.
  [[nodiscard]] unsigned long getLoopCount() const { return loops_; }
  // What the last frame cost on the steady clock: its update plus draw list
  // (scheduler, actions, scene switch, draw list), and the whole mainLoop
  // call (with presenting and the pool drain). Zero while the loop is
  // stopped.
  [[nodiscard]] double lastFrameWorkSeconds() const { return lastWork_; }
  [[nodiscard]] double lastFrameSeconds() const { return lastFrame_; }
  // Called at the very end of every mainLoop call (also while the loop is
  // stopped), after the pool drain and with getLoopCount() already raised:
  // the point between two frames where the replay recorder and player look
  // at the state and feed input. One hook; setting another replaces it.
  void setFrameEndHook(std::function<void()> hook) { frameEndHook_ = std::move(hook); }

  Scheduler& scheduler() { return *scheduler_; }
  ActionManager& actionManager() { return *actionManager_; }
  EventDispatcher& eventDispatcher() { return *eventDispatcher_; }
  [[nodiscard]] const Renderer& renderer() const { return renderer_; }

 private:
  Director();
  ~Director();
  void setNextScene();

  Size frameSize_{540, 960};
  Size designSize_{1125, 2436};
  ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
  float animationInterval_ = 1.0f / 60;
  bool animating_ = true;
  bool ending_ = false;
  unsigned long totalFrames_ = 0;
  unsigned long loops_ = 0;
  double lastWork_ = 0;
  double lastFrame_ = 0;
  RefPtr<Scene> running_;
  RefPtr<Scene> next_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  Renderer renderer_;
  std::function<void(const Renderer&)> presenter_;
  std::function<void()> frameEndHook_;
};

}  // namespace eng
