#pragma once
#include <string>

namespace eng {
class Node;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

// One paid tool button of a game screen (undo, the hammer, the second
// mode's delete): the button widget, its icon ("Image_5"), its disabled
// overlay ("Image_8"), its help badge ("Image_10") and its price text. The
// parts are looked up by name whatever their kind (the layouts make the
// overlay a panel); a missing part is skipped. The screen decides when the
// button is disabled, what it costs and what a press does; this shows it,
// and hops the icon while the button is not disabled.
//
// The parts are widgets of the screen's layout and live as long as it; the
// button is a plain value owned by the screen.
class ToolButton {
 public:
  struct Parts {
    eng::ui::Widget* button = nullptr;
    eng::Node* icon = nullptr;
    eng::Node* disabled = nullptr;
    eng::Node* help = nullptr;
    eng::ui::Text* price = nullptr;
  };

  // The button `buttonName` under `root` with its children, and the price
  // text `priceName` under `root`.
  [[nodiscard]] static Parts find(eng::Node* root, const std::string& buttonName, const std::string& priceName);

  // Takes the parts; the disabled overlay starts hidden and the help badge
  // shows unless `helpSeen`.
  void bind(const Parts& parts, bool helpSeen);

  [[nodiscard]] const Parts& parts() const { return parts_; }
  [[nodiscard]] bool helpShown() const;
  void hideHelp();
  void showDisabled(bool disabled);
  [[nodiscard]] bool disabledShown() const;
  // "%d" of `coins` in the price text.
  void showPrice(int coins);
  // The icon hops twice (up and down 50 units, twice, 0.8 s) after `delay`
  // seconds, unless the disabled overlay shows.
  void hop(float delay);

 private:
  Parts parts_;
  int shownPrice_ = -1;
};
