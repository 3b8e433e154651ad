/*
 * Reduces SDL's event stream to the engine's input events and sends them through the live gate of
 * InputPath. Motion is only stored, as one position in design units; any other event that gets
 * past the watch-only filter first flushes it, so the game sees moves and presses in their true
 * order. Two flags and a finger id track which device owns the single touch, and a background flag
 * turns SDL's overlapping window and app events into one change each way.
 */
#include "platform/desktop/SdlEventTranslator.h"

#include <SDL.h>

#include "input/EventDispatcher.h"
#include "platform/InputPath.h"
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
  // A finger at 0.5 across a frame 1920 pixels wide becomes pixel 960 before the conversion to
  // design units.
  const Size frame = Director::instance().getFrameSize();
  return designOfPixel(nx * frame.width, ny * frame.height);
}

void send(const InputEvent& event) {
  InputPath::instance().deliverLive(event);
}

void sendTouch(InputEvent::Kind kind, Vec2 at) {
  send(InputEvent::touch(kind, at));
}

}  // namespace

void SdlEventTranslator::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  // A touch that was in progress will never see its end.
  heldMove_.reset();
  // The cancel goes out before the background event, so the handlers see the touch end before the
  // app is told it is leaving. Clearing the flags below makes a later button or finger release
  // find nothing to end.
  if (Director::instance().eventDispatcher().isTouchActive()) send(InputEvent::plain(InputEvent::Kind::TouchCancelled));
  mouseDown_ = fingerDown_ = false;
  send(InputEvent::plain(InputEvent::Kind::Background));
  if (background_) background_();
}

void SdlEventTranslator::enterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  if (foreground_) foreground_();
  send(InputEvent::plain(InputEvent::Kind::Foreground));
}

void SdlEventTranslator::flush() {
  if (!heldMove_) return;
  const Vec2 at = *heldMove_;
  // Emptied before sending, because handlers run inside the send and a nested flush() would
  // otherwise deliver the same move twice.
  heldMove_.reset();
  sendTouch(InputEvent::Kind::TouchMoved, at);
}

void SdlEventTranslator::handle(const SDL_Event& e) {
  Director& director = Director::instance();
  if (watchOnly_ && e.type != SDL_QUIT && e.type != SDL_APP_TERMINATING) {
    // The function keys are the window owner's, never the game's.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym >= SDLK_F1 && e.key.keysym.sym <= SDLK_F12 &&
        functionKey_)
      functionKey_(static_cast<int>(e.key.keysym.sym - SDLK_F1) + 1);
    return;
  }
  if (e.type == SDL_MOUSEMOTION) {
    // SDL can repeat finger input as mouse events marked with SDL_TOUCH_MOUSEID; those are
    // skipped, since the finger events already carry the movement.
    if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
      heldMove_ = designOfPixel(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    return;
  }
  if (e.type == SDL_FINGERMOTION) {
    if (fingerDown_ && e.tfinger.fingerId == finger_ && e.tfinger.touchId != SDL_MOUSE_TOUCHID)
      heldMove_ = designOfFinger(e.tfinger.x, e.tfinger.y);
    return;
  }
  // Whatever comes next happened after the move held back.
  flush();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // The first device to press owns the touch until it lets go or the app goes to the
      // background.
      if (mouseDown_ || fingerDown_) break;
      mouseDown_ = true;
      sendTouch(InputEvent::Kind::TouchBegan,
                designOfPixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      sendTouch(InputEvent::Kind::TouchEnded,
                designOfPixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || mouseDown_ || fingerDown_) break;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      sendTouch(InputEvent::Kind::TouchBegan, designOfFinger(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      // Only the finger that began the touch can end it; lifting a second one changes nothing.
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      fingerDown_ = false;
      sendTouch(InputEvent::Kind::TouchEnded, designOfFinger(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const SDL_Keycode sym = e.key.keysym.sym;
      if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        // SDLK_F1 to SDLK_F12 are consecutive, so F5 gives 4 + 1 = 5.
        if (e.type == SDL_KEYDOWN && functionKey_) functionKey_(static_cast<int>(sym - SDLK_F1) + 1);
        break;
      }
      const KeyCode code = keyCodeOf(sym);
      if (code == KeyCode::Unknown) break;
      send(InputEvent::keyEvent(e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased,
                                code));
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
          // A side of zero or less is dropped and the director keeps its last size.
          if (e.window.data1 > 0 && e.window.data2 > 0)
            send(InputEvent::frameSize(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)));
          break;
        default:
          break;
      }
      break;
    // Both may arrive for one switch; inBackground_ lets only the first act.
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
