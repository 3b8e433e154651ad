#include "platform/Application.h"

namespace eng {

Application& Application::instance() {
  static Application app;
  return app;
}

bool Application::launch() {
  background_ = false;
  return delegate_ && delegate_->applicationDidFinishLaunching();
}

void Application::enterBackground() {
  if (background_ || !delegate_) return;
  background_ = true;
  delegate_->applicationDidEnterBackground();
}

void Application::enterForeground() {
  if (!background_ || !delegate_) return;
  background_ = false;
  delegate_->applicationWillEnterForeground();
}

}  // namespace eng
