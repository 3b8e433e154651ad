/*
 * Finds the parts of a tool button in a layout and switches them to match its state. find() only
 * looks the parts up; bind() must store them before the other methods have an effect, since each
 * of them skips a part that is null.
 */
#include "board/ToolButton.h"

#include "actions/Actions.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

// Passes a null root through as null, so lookups can be chained without checks.
eng::Node* seek(eng::Node* root, const std::string& name) {
  return root ? eng::ui::seekNodeByName(root, name) : nullptr;
}

}  // namespace

ToolButton::Parts ToolButton::find(eng::Node* root, const std::string& buttonName, const std::string& priceName) {
  Parts parts;
  parts.button = dynamic_cast<eng::ui::Widget*>(seek(root, buttonName));
  // The three child parts are sought under the button, so a missing button leaves them null as
  // well. The price is sought from the root and may exist without it.
  parts.icon = seek(parts.button, "Image_5");
  parts.disabled = seek(parts.button, "Image_8");
  parts.help = seek(parts.button, "Image_10");
  parts.price = dynamic_cast<eng::ui::Text*>(seek(root, priceName));
  return parts;
}

void ToolButton::bind(const Parts& parts, bool helpSeen) {
  parts_ = parts;
  // No real price is -1, so the first showPrice() after a bind writes the text.
  shownPrice_ = -1;
  if (parts_.disabled) parts_.disabled->setVisible(false);
  if (parts_.help) parts_.help->setVisible(!helpSeen);
}

bool ToolButton::helpShown() const {
  return parts_.help && parts_.help->isVisible();
}

void ToolButton::hideHelp() {
  if (parts_.help) parts_.help->setVisible(false);
}

void ToolButton::showDisabled(bool disabled) {
  if (parts_.disabled) parts_.disabled->setVisible(disabled);
}

bool ToolButton::disabledShown() const {
  return parts_.disabled && parts_.disabled->isVisible();
}

void ToolButton::showPrice(int coins) {
  // Prices are recomputed every frame; the text changes only with them.
  if (!parts_.price || coins == shownPrice_) return;
  shownPrice_ = coins;
  parts_.price->setString(std::to_string(coins));
}

void ToolButton::hop(float delay) {
  // A button without an overlay part does not hop either.
  if (!parts_.icon || !parts_.disabled || parts_.disabled->isVisible()) return;
  const float up = 11.0f / 60.0f;    // 0.18333 s
  const float down = 13.0f / 60.0f;  // 0.21667 s
  // The four moves are relative and cancel out, so the icon ends where it began: 2 x (11 + 13) /
  // 60 is 0.8 s.
  auto* hops = eng::Sequence::create({eng::EaseSineInOut::create(eng::MoveBy::create(up, {0, 50})),
                                      eng::EaseSineInOut::create(eng::MoveBy::create(down, {0, -50})),
                                      eng::EaseSineInOut::create(eng::MoveBy::create(up, {0, 50})),
                                      eng::EaseSineInOut::create(eng::MoveBy::create(down, {0, -50}))});
  if (delay > 0) {
    parts_.icon->runAction(eng::Sequence::create({eng::DelayTime::create(delay), hops}));
  } else {
    parts_.icon->runAction(hops);
  }
}
