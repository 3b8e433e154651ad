/*
 * Routes one input value to the part of the engine it concerns: touches and keys to the director's
 * event dispatcher, background and foreground to the application, frame size to the director,
 * clock settings to the clock. Live input passes a gate first and then joins the same route as
 * scripted input. A small table maps key codes to names in both directions.
 */
#include "platform/InputPath.h"

#include "platform/Application.h"
#include "scene/Director.h"

namespace eng {

namespace {

struct KeyName {
  KeyCode key;
  std::string_view name;
};
// Both lookups scan this one table, so a name written with one reads back as the same key with the
// other; KeyCode::Unknown has no row.
constexpr KeyName kKeyNames[] = {
    {KeyCode::Back, "back"},
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Enter, "enter"},
    {KeyCode::Space, "space"},
};

}  // namespace

std::string_view keyCodeName(KeyCode key) {
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return {};
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
  for (const KeyName& k : kKeyNames)
    if (k.name == name) return k.key;
  return std::nullopt;
}

InputPath& InputPath::instance() {
  static InputPath path;
  return path;
}

void InputPath::deliverLive(const InputEvent& event) {
  // Dropped before deliver(), so the observer does not see it either.
  if (liveEnabled_) deliver(event);
}

void InputPath::deliver(const InputEvent& event) {
  if (observer_) observer_(event);
  Director& director = Director::instance();
  EventDispatcher& events = director.eventDispatcher();
  switch (event.kind) {
    case InputEvent::Kind::TouchBegan:
      events.touchBegan(event.at);
      break;
    case InputEvent::Kind::TouchMoved:
      events.touchMoved(event.at);
      break;
    case InputEvent::Kind::TouchEnded:
      events.touchEnded(event.at);
      break;
    case InputEvent::Kind::TouchCancelled:
      events.touchCancelled();
      break;
    case InputEvent::Kind::KeyPressed:
      events.keyPressed(event.key);
      break;
    case InputEvent::Kind::KeyReleased:
      events.keyReleased(event.key);
      break;
    case InputEvent::Kind::Background:
      Application::instance().enterBackground();
      break;
    case InputEvent::Kind::Foreground:
      Application::instance().enterForeground();
      break;
    case InputEvent::Kind::FrameSize:
      director.setFrameSize({event.at.x, event.at.y});
      break;
    case InputEvent::Kind::ClockSet:
      Clock::instance().setFixed(event.clock);
      break;
  }
}

}  // namespace eng
