#pragma once
#include <string>

#include "scene/Label.h"
#include "ui/Widget.h"

namespace eng::ui {

// A text widget over a Label (its child, drawn with the widget's colour and
// opacity). Its content size follows the text, unless a text area is set:
// then the text wraps and aligns inside the area, which is its size.
// Touches off by default.
class Text : public Widget {
 public:
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
  bool init() override;

  void setString(const std::string& text);
  [[nodiscard]] const std::string& getString() const;
  void setFontName(const std::string& fontFile);
  [[nodiscard]] const std::string& getFontName() const;
  void setFontSize(float size);
  [[nodiscard]] float getFontSize() const;
  void setTextColor(const Color4B& color);
  [[nodiscard]] const Color4B& getTextColor() const;
  void setTextHorizontalAlignment(TextHAlignment a);
  void setTextVerticalAlignment(TextVAlignment a);
  // A zero size goes back to following the text.
  void setTextAreaSize(const Size& size);
  [[nodiscard]] Label* getVirtualRenderer() const { return label_; }

  void setContentSize(const Size& size) override;
  [[nodiscard]] const char* typeName() const override { return "Text"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend CreateAccess;
  Text() = default;

 private:
  void sync();
  Label* label_ = nullptr;  // a child
  Size area_;
};

}  // namespace eng::ui
