#pragma once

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

 private:
  AppDelegate* delegate_ = nullptr;
  bool background_ = false;
};

}  // namespace eng
