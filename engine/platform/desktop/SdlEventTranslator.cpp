#include "platform/desktop/SdlEventTranslator.h"

#include <SDL.h>

#include "input/EventDispatcher.h"
#include "scene/Director.h"

namespace eng {
namespace {

KeyCode keyCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Back;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Enter;
    case SDLK_SPACE:
      return KeyCode::Space;
    default:
      return KeyCode::Unknown;
  }
}

Vec2 designOfPixel(float x, float y) {
  return Director::instance().convertWindowToDesign({x, y});
}

// Finger positions come normalised to the window.
Vec2 designOfFinger(float nx, float ny) {
  const Size frame = Director::instance().getFrameSize();
  return designOfPixel(nx * frame.width, ny * frame.height);
}

}  // namespace

void SdlEventTranslator::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  // A touch that was in progress will never see its end.
  EventDispatcher& events = Director::instance().eventDispatcher();
  if (events.isTouchActive()) events.touchCancelled();
  mouseDown_ = fingerDown_ = false;
  if (background_) background_();
}

void SdlEventTranslator::enterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  if (foreground_) foreground_();
}

void SdlEventTranslator::handle(const SDL_Event& e) {
  Director& director = Director::instance();
  EventDispatcher& events = director.eventDispatcher();
  if (watchOnly_ && e.type != SDL_QUIT && e.type != SDL_APP_TERMINATING) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (mouseDown_ || fingerDown_) break;
      mouseDown_ = true;
      events.touchBegan(designOfPixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      events.touchMoved(designOfPixel(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      events.touchEnded(designOfPixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || mouseDown_ || fingerDown_) break;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      events.touchBegan(designOfFinger(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      events.touchMoved(designOfFinger(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      fingerDown_ = false;
      events.touchEnded(designOfFinger(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const KeyCode code = keyCodeOf(e.key.keysym.sym);
      if (code == KeyCode::Unknown) break;
      if (e.type == SDL_KEYDOWN) {
        events.keyPressed(code);
      } else {
        events.keyReleased(code);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          enterForeground();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (e.window.data1 > 0 && e.window.data2 > 0)
            director.setFrameSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      director.end();
      break;
    default:
      break;
  }
}

}  // namespace eng
