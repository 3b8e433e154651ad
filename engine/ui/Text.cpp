/*
 * Shows text through a Label child that holds the string, font, colour and alignment, so the
 * widget keeps no copy of them. Setters that can change the label's extent hand the value on and
 * then call sync(), which takes the label's size as the widget's own. init() has to make the label
 * before these run, since they use it unchecked.
 */
#include "ui/Text.h"

#include <nlohmann/json.hpp>

#include "base/Create.h"

namespace eng::ui {

Text* Text::create() {
  return eng::create<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
  Text* t = create();
  if (!t) return nullptr;
  t->label_->setTTFFont(fontFile);
  t->label_->setFontSize(fontSize);
  t->setString(text);
  return t;
}

bool Text::init() {
  if (!Widget::init()) return false;
  label_ = Label::create();
  if (!label_) return false;
  label_->setAnchorPoint({0, 0});
  addChild(label_);
  sync();
  return true;
}

void Text::sync() {
  label_->setPosition(0, 0);
  // Goes straight to Node: this class's own setContentSize() would make the label's size a fixed
  // text area and call sync() again, without end.
  Node::setContentSize(label_->getContentSize());
}

void Text::setString(const std::string& text) {
  label_->setString(text);
  sync();
}

const std::string& Text::getString() const {
  return label_->getString();
}

void Text::setFontName(const std::string& fontFile) {
  label_->setTTFFont(fontFile);
  sync();
}

const std::string& Text::getFontName() const {
  return label_->getFontFile();
}

void Text::setFontSize(float size) {
  label_->setFontSize(size);
  sync();
}

float Text::getFontSize() const {
  return label_->getFontSize();
}

void Text::setTextColor(const Color4B& color) {
  // No sync() here: a colour does not change the size.
  label_->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
  return label_->getTextColor();
}

void Text::setTextHorizontalAlignment(TextHAlignment a) {
  label_->setHorizontalAlignment(a);
  sync();
}

void Text::setTextVerticalAlignment(TextVAlignment a) {
  label_->setVerticalAlignment(a);
  sync();
}

void Text::setTextAreaSize(const Size& size) {
  area_ = size;
  label_->setDimensions(size.width, size.height);
  sync();
}

void Text::setContentSize(const Size& size) {
  setTextAreaSize(size);
}

void Text::dumpFields(nlohmann::json& out) const {
  Widget::dumpFields(out);
  out["text"] = label_->getString();
}

}  // namespace eng::ui
