/*
 * Turns a layout file into a working screen and ties the screen's life to its open flag.
 * initScreen() loads and checks the layout, keeps the table's nodes in found_, starts the flag
 * watch and takes the flag; find() and onPress() then look only in found_, so they work only after
 * it has succeeded. A screen leaves through close() or through its parent, and both ways end in
 * cleanup(), which releases the flag and calls onGone() once.
 */
#include "screens/Screen.h"

#include "actions/Actions.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/Director.h"
#include "shell/RuntimeParam.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

namespace {

constexpr const char* kFlagWatchKey = "screenOpenFlag";
constexpr float kPressSeconds = 0.05f;

}  // namespace

bool Screen::initScreen(ScreenId id, const ScreenLayout& layout, std::optional<eng::Color4B> background) {
  const ScreenRow& row = ScreenRegistry::row(id);
  return initScreen(row.className, row.openFlag, layout, background);
}

bool Screen::initScreen(std::string_view name, OpenFlag::Field openFlag, const ScreenLayout& layout,
                        std::optional<eng::Color4B> background) {
  if (!eng::Layer::init()) return false;
  name_ = std::string(name);
  // Without a background, draw() paints nothing and the layer shows only its children.
  if (background) {
    background_ = true;
    setColor({background->r, background->g, background->b});
    setOpacity(background->a);
  }
  // A screen with no layout file keeps layoutRoot() null and found_ empty, so every path asked of
  // it is logged as unknown.
  if (!layout.file.empty()) {
    const std::string file(layout.file);
    eng::Node* root = eng::ui::loadLayout(file, eng::Director::instance().getVisibleSize());
    // The loader has logged why; this line says which screen is lost.
    if (!root) {
      eng::logf("%s: its layout %s cannot be loaded; the screen is not built", name_.c_str(), file.c_str());
      return false;
    }
    const WidgetCheck check = checkWidgets(root, layout.widgets);
    if (!check.faults.empty()) {
      std::string line = name_ + ": layout " + file + ": ";
      // All faults go into one line, separated by "; ", so a broken layout shows everything wrong
      // with it at once.
      for (std::size_t k = 0; k < check.faults.size(); ++k) {
        if (k) line += "; ";
        line += check.faults[k];
      }
      eng::logLine(line + "; the screen is not built");
      return false;
    }
    // An optional widget of the wrong kind is left out as if it were missing.
    for (const std::string& skipped : check.skipped)
      eng::logLine(name_ + ": layout " + file + ": " + skipped + "; it is left out");
    found_.reserve(layout.widgets.size());
    // check.found runs parallel to the table. A missing optional widget still gets an entry, with
    // a null node, which is how findNode() tells it from a path that was never listed.
    for (std::size_t k = 0; k < layout.widgets.size(); ++k) found_.push_back({layout.widgets[k].path, check.found[k]});
    layout_ = root;
    addChild(root, 0);
  }
  // Interval 0 runs the watch every frame.
  schedule([this](float) { watchOpenFlag(); }, 0, kFlagWatchKey);
  // Taken last, after every early return, so a screen that failed to build never leaves its flag
  // set.
  openFlag_ = OpenFlag(openFlag);
  return true;
}

eng::Node* Screen::findNode(std::string_view path) const {
  for (const Found& f : found_)
    if (f.path == path) return f.node.get();
  // A string_view need not end in a null character, so the length is passed with the pointer.
  eng::logf("%s: \"%.*s\" is not in its widget table", name_.c_str(), static_cast<int>(path.size()), path.data());
  return nullptr;
}

void Screen::reportWrongType(std::string_view path, const eng::Node* node) const {
  eng::logf("%s: \"%.*s\" is a %s, which the code cannot use as it asks; fix the widget table's kind", name_.c_str(),
            static_cast<int>(path.size()), path.data(), node->typeName());
}

eng::ui::Widget* Screen::onPress(std::string_view path, std::function<void()> handler, PressOptions options) {
  eng::Node* node = findNode(path);
  if (!node) return nullptr;
  auto* widget = dynamic_cast<eng::ui::Widget*>(node);
  if (!widget) {
    reportWrongType(path, node);
    return nullptr;
  }
  return onPress(widget, std::move(handler), options);
}

eng::ui::Widget* Screen::onPress(eng::ui::Widget* widget, std::function<void()> handler, PressOptions options) {
  if (!widget) return nullptr;
  using Type = eng::ui::Widget::TouchEventType;
  // Done here so that a widget whose touches are off in the layout, such as an image, can still be
  // pressed.
  widget->setTouchEnabled(true);
  // The listener lives in the widget, a descendant of this screen, so the
  // raw pointers it holds outlive every call of it.
  widget->addTouchEventListener([this, widget, handler = std::move(handler), options](eng::Ref*, Type type) {
    // The pressed look comes before the checks below, so a widget still shrinks while buttons are
    // disabled.
    if (options.pressedScale > 0) {
      if (type == Type::BEGAN) {
        widget->runAction(eng::ScaleTo::create(kPressSeconds, options.pressedScale, options.pressedScale));
      } else if (type == Type::ENDED || type == Type::CANCELED) {
        // Stops a shrink still in progress, which would otherwise go on after the reset. It stops
        // every other action on the widget too, and the scale returns to 1 whatever it was before.
        widget->stopAllActions();
        widget->setScale(1);
      }
    }
    if (type != Type::ENDED) return;
    // Tested before the click sound, so a refused press is silent.
    if (options.needsButtonsEnabled && !RuntimeParam::getInstance()->buttonsEnabled) return;
    if (options.click) RuntimeParam::playBtnEffect();
    // The handler may close the screen; it stays alive until the handler
    // is done with it.
    eng::RefPtr<Screen> keep(this);
    handler();
  });
  return widget;
}

void Screen::close() {
  // Released before the removal, so code that runs while the screen goes already sees the flag
  // cleared.
  openFlag_.release();
  removeFromParent();
}

void Screen::watchOpenFlag() {
  if (!openFlag_.clearedElsewhere()) return;
  // Cleared already; clearing it again could close a newer screen that set it.
  openFlag_.forget();
  // The default steps remove the screen from its parent, which may drop the last reference while
  // this method is still running.
  eng::RefPtr<Screen> keep(this);
  onOpenFlagCleared();
}

void Screen::cleanup() {
  openFlag_.release();
  // Stops the screen's own actions and timers before onGone() runs.
  eng::Layer::cleanup();
  if (gone_) return;
  // Set before the call, so a second cleanup(), even one started from onGone(), does not repeat
  // it.
  gone_ = true;
  onGone();
}

void Screen::draw(eng::Renderer& renderer, const eng::Affine& t, const eng::DrawState& state) {
  if (!background_) return;
  // No texture is given, so the quad is a plain fill over the layer's content size.
  renderer.addQuad(nullptr, t, eng::Rect(0, 0, contentSize_.width, contentSize_.height), eng::Rect(0, 0, 1, 1),
                   eng::Color4B(state.color, state.opacity));
}
