#include "platform/Application.h"

#include "base/FrameProfile.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"

namespace eng {

Application& Application::instance() {
  static Application app;
  return app;
}

bool Application::launch() {
  background_ = false;
  return delegate_ && delegate_->applicationDidFinishLaunching();
}

void Application::presentNow() {
  if (present_) {
    present_();
    return;
  }
  Director::instance().drawScene();
  markFirstFramePresented();
}

void Application::enterBackground() {
  if (background_ || !delegate_) return;
  background_ = true;
  delegate_->applicationDidEnterBackground();
  // The process may be ended in the background without another word: what
  // the store could not save yet gets one more try now.
  SettingsStore::instance().flush();
}

void Application::enterForeground() {
  if (!background_ || !delegate_) return;
  background_ = false;
  delegate_->applicationWillEnterForeground();
}

}  // namespace eng
