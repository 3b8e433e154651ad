/*
 * A touchable widget that draws one of three pictures, chosen afresh at each draw from its
 * enabled, bright and highlighted flags. The normal picture alone sets the natural size. The title
 * is a child label made only when first needed, and it is centred again whenever the size may have
 * changed.
 */
#include "ui/Button.h"

#include <nlohmann/json.hpp>

#include "base/Create.h"

namespace eng::ui {

Button* Button::create() {
  return eng::create<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
  Button* b = create();
  if (b) b->loadTextures(normal, pressed, disabled, type);
  return b;
}

bool Button::init() {
  if (!Widget::init()) return false;
  // Touch has to be on for the test driver to find the button by name.
  setTouchEnabled(true);
  return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  // An empty name leaves the present picture in place; it does not clear it.
  if (name.empty()) return;
  normal_.load(name, type);
  setNaturalSize(normal_.naturalSize());
  placeTitle();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
  if (!name.empty()) pressed_.load(name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  if (!name.empty()) disabled_.load(name, type);
}

// The disabled look wins over the pressed one. A state without a picture of its own falls through,
// in the end to the normal picture.
const Picture& Button::current() const {
  if ((!enabled_ || !bright_) && !disabled_.empty()) return disabled_;
  if (highlighted_ && !pressed_.empty()) return pressed_;
  return normal_;
}

const std::string& Button::getCurrentTextureName() const {
  return current().name();
}

void Button::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
  const Picture& pic = current();
  if (pic.empty()) return;
  Rect box(0, 0, contentSize_.width, contentSize_.height);
  if (highlighted_ && pressedAction_ && zoom_ != 0) {
    // Grows the picture evenly about its centre: a width of 200 with zoom 0.1 gives dx 10, so the
    // box runs from -10 to 210. The content size is untouched, so the title stays put.
    const float dx = box.size.width * zoom_ / 2, dy = box.size.height * zoom_ / 2;
    box = Rect(-dx, -dy, box.size.width + 2 * dx, box.size.height + 2 * dy);
  }
  pic.draw(renderer, transform, box, Color4B(state.color, state.opacity));
}

Label* Button::ensureTitle() {
  if (!title_) {
    title_ = Label::create();
    // Applies the font and size that may have been set before the label existed.
    title_->setTTFFont(titleFont_);
    title_->setFontSize(titleSize_);
    title_->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    addChild(title_, 1);
    placeTitle();
  }
  return title_;
}

void Button::placeTitle() {
  if (title_) title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

void Button::setContentSize(const Size& size) {
  // The base class goes first, since placeTitle reads the new size.
  Widget::setContentSize(size);
  placeTitle();
}

void Button::setTitleText(const std::string& text) {
  // Clearing a title that was never made creates no label.
  if (text.empty() && !title_) return;
  ensureTitle()->setString(text);
}

std::string Button::getTitleText() const {
  return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& fontFile) {
  titleFont_ = fontFile;
  if (title_) title_->setTTFFont(fontFile);
}

void Button::setTitleFontSize(float size) {
  titleSize_ = size;
  if (title_) title_->setFontSize(size);
}

void Button::setTitleColor(const Color3B& color) {
  // The colour is kept only in the label, so setting it creates the label even before there is
  // text.
  ensureTitle()->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
  if (!title_) return Color3B::white();
  const Color4B c = title_->getTextColor();
  return {c.r, c.g, c.b};
}

void Button::dumpFields(nlohmann::json& out) const {
  Widget::dumpFields(out);
  out["texture"] = getCurrentTextureName();
  // The key is left out when there is no label, which tells that case from an empty title.
  if (title_) out["text"] = title_->getString();
}

}  // namespace eng::ui
