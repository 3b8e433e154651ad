#pragma once
#include <functional>

namespace eng {

// What the game provides to the platform: launch, and the app going to the
// background and coming back. The platform (the desktop window loop, the
// headless driver, or the phone's activity) calls these.
class AppDelegate {
 public:
  virtual ~AppDelegate() = default;
  // Sets up the director and runs the first scene; false aborts the launch.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

// The running app's delegate and its background state. Process-wide.
class Application {
 public:
  static Application& instance();
  void setDelegate(AppDelegate* delegate) { delegate_ = delegate; }
  [[nodiscard]] AppDelegate* delegate() const { return delegate_; }
  bool launch();
  // Idempotent: a second "background" while in the background does nothing.
  void enterBackground();
  void enterForeground();
  [[nodiscard]] bool inBackground() const { return background_; }

  // The platform's way of showing the running scene at once, during the
  // launch (a window sets it; empty: no view, the draw list built is what
  // counts as shown).
  void setImmediatePresenter(std::function<void()> present) { present_ = std::move(present); }
  // Shows the running scene now, before the first frame: the launch puts
  // the splash on screen before the slower rest of the start.
  void presentNow();

 private:
  std::function<void()> present_;
  AppDelegate* delegate_ = nullptr;
  bool background_ = false;
};

}  // namespace eng
