#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"
#include "scene/Scene.h"
#include "screens/OpenFlag.h"
#include "screens/ScreenRegistry.h"
#include "screens/WidgetTable.h"

namespace eng::ui {
class Widget;
}

// The base of every screen: a layer (optionally filled with one colour) that
// loads its layout fitted to the visible size, checks it against the
// screen's widget table, wires its buttons and holds its open flag.
//
// A screen declares, as static constexpr members, its ScreenId, its widget
// table and its layout (file and table; the layout tests read the same
// table), and calls initScreen() first thing in its init():
//
//   static constexpr ScreenId kId = ScreenId::RatePrompt;
//   static constexpr WidgetSpec kWidgets[] = {{"root_bg/btn_rate", WidgetKind::Button},
//                                             {"root_bg/btn_next", WidgetKind::Button}};
//   static constexpr ScreenLayout kLayout{"RateLayer_0.csb", kWidgets};
//   bool init() override {
//     if (!initScreen(kId, kLayout)) return false;
//     onPress("root_bg/btn_rate", [this] { btnRateTouch(); });
//     ...
//
// Creation fails (initScreen gives false) with one log line naming the
// screen, the layout and every required widget that is missing or of the
// wrong kind. An optional widget that is missing is skipped: find() gives
// null, onPress() does nothing, and the code skips it; one of the wrong kind
// is skipped the same way, with a log line.
//
// The open flag (the row's, or the one given) is set when initScreen
// succeeds and cleared when the screen goes: close(), removal with clean-up,
// or destruction, whichever comes first. When someone else clears it (the
// back key), the screen notices at the end of that frame's updates and calls
// onOpenFlagCleared(), which closes it unless the screen overrides it with
// close steps of its own. Removal therefore happens in the screen's own
// frame step, never inside another node's walk. Per-frame updates run before
// timers, so a screen's own update() sees a cleared flag first and may act
// on it (pay what is due, then close) before the watch does.
//
// Re-entrancy: a handler given to onPress() may close or remove its screen
// and keep using its members until it returns (the screen is kept alive for
// the call). A screen that unschedules all its callbacks also stops the
// open-flag watch; unschedule by key instead.
//
// Owned like every node: by its parent once added. Main thread only.
class Screen : public eng::Layer {
 public:
  // How a press is filtered before its handler runs. Every press reacts to
  // the ended touch only (released over the widget).
  struct PressOptions {
    // Do nothing while RuntimeParam::buttonsEnabled is false.
    bool needsButtonsEnabled = true;
    // Play the click (RuntimeParam::playBtnEffect) before the handler.
    bool click = true;
    // Above 0: the widget shrinks to this scale over 0.05 s while pressed
    // and is back at 1 when the touch ends or is cancelled (for texts and
    // images used as buttons, which have no pressed look of their own).
    float pressedScale = 0;
  };

  // The class name, for log lines.
  [[nodiscard]] const std::string& screenName() const { return name_; }
  // The loaded layout (a child of the screen), or null for a screen without one.
  [[nodiscard]] eng::Node* layoutRoot() const { return layout_; }

  // The node the table lists under `path`, whatever its kind; null for an
  // optional one that is missing. A path that is not in the table gives null
  // and a log line, and so does asking for a type the node is not of: the
  // table, not the call, says what kind a widget is.
  template <class T = eng::Node>
  [[nodiscard]] T* find(std::string_view path) const {
    eng::Node* node = findNode(path);
    if constexpr (std::is_same_v<T, eng::Node>) {
      return node;
    } else {
      T* typed = dynamic_cast<T*>(node);
      if (node && !typed) reportWrongType(path, node);
      return typed;
    }
  }

  // Runs `handler` when the widget is pressed (see PressOptions), and turns
  // its touches on. Gives the widget; null (and nothing wired) when the path
  // names an optional widget that is missing. One handler per widget: a
  // second call replaces the first.
  eng::ui::Widget* onPress(std::string_view path, std::function<void()> handler, PressOptions options);
  eng::ui::Widget* onPress(std::string_view path, std::function<void()> handler) {
    return onPress(path, std::move(handler), PressOptions{});
  }
  // The same for a widget the screen holds already (one of its own
  // descendants).
  eng::ui::Widget* onPress(eng::ui::Widget* widget, std::function<void()> handler, PressOptions options);
  eng::ui::Widget* onPress(eng::ui::Widget* widget, std::function<void()> handler) {
    return onPress(widget, std::move(handler), PressOptions{});
  }

  // Leaves the stage now (removal with clean-up) and clears the open flag.
  // Safe from inside the screen's own handlers, updates and actions.
  void close();

  // Whether the screen holds its open flag still (false for screens without one).
  [[nodiscard]] bool holdsOpenFlag() const { return openFlag_.held(); }

  void cleanup() override;
  void draw(eng::Renderer& renderer, const eng::Affine& transform, const eng::DrawState& state) override;
  // The screen's class name, so dumps and logs tell screens apart.
  [[nodiscard]] const char* typeName() const override { return name_.empty() ? "Screen" : name_.c_str(); }

 protected:
  Screen() = default;
  ~Screen() override = default;

  // Builds the base of a registered screen: class name and open flag come
  // from the registry's row. Call it instead of eng::Layer::init().
  bool initScreen(ScreenId id, const ScreenLayout& layout, std::optional<eng::Color4B> background = std::nullopt);
  // The same for a screen outside the registry: its own name and open flag
  // (null: none).
  bool initScreen(std::string_view name, OpenFlag::Field openFlag, const ScreenLayout& layout,
                  std::optional<eng::Color4B> background = std::nullopt);

  // Someone else cleared the open flag: the screen's own close steps. The
  // flag is let go already. The default closes at once.
  virtual void onOpenFlagCleared() { close(); }
  // Once, when the screen leaves the stage with clean-up (close(), the back
  // key, its parent going), after its open flag is cleared and its own
  // actions and timers have stopped: what its going starts beyond itself
  // (on the running scene, say). Nothing by default.
  virtual void onGone() {}

 private:
  struct Found {
    std::string_view path;  // the table's, which outlives every screen
    eng::RefPtr<eng::Node> node;
  };

  [[nodiscard]] eng::Node* findNode(std::string_view path) const;
  void reportWrongType(std::string_view path, const eng::Node* node) const;
  void watchOpenFlag();

  std::string name_;
  eng::Node* layout_ = nullptr;  // a child
  std::vector<Found> found_;
  OpenFlag openFlag_;
  bool background_ = false;
  bool gone_ = false;
};
