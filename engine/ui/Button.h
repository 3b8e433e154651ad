#pragma once
#include <string>

#include "scene/Label.h"
#include "ui/Picture.h"
#include "ui/Widget.h"

namespace eng::ui {

// A push button: a normal, a pressed and a disabled picture (files or sprite
// frames) and an optional title text.
//
// Touches are on by default. While pressed it shows the pressed picture when
// it has one, and its picture grows by the zoom scale around its centre
// (drawing only: the node's own scale, which actions and timelines animate,
// is not touched). Disabled, or with bright off, it shows the disabled
// picture when it has one, else the normal one. Its content size follows the
// normal picture until a size is set; the pictures are stretched to it.
class Button : public Widget {
 public:
  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                        TextureResType type = TextureResType::LOCAL);
  bool init() override;

  // Empty names leave a picture unset.
  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    TextureResType type = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
  [[nodiscard]] const std::string& getNormalTextureName() const { return normal_.name(); }
  // The picture shown now.
  [[nodiscard]] const std::string& getCurrentTextureName() const;

  void setPressedActionEnabled(bool on) { pressedAction_ = on; }
  [[nodiscard]] bool isPressedActionEnabled() const { return pressedAction_; }
  void setZoomScale(float scale) { zoom_ = scale; }
  [[nodiscard]] float getZoomScale() const { return zoom_; }

  void setTitleText(const std::string& text);
  [[nodiscard]] std::string getTitleText() const;
  void setTitleFontName(const std::string& fontFile);
  void setTitleFontSize(float size);
  void setTitleColor(const Color3B& color);
  [[nodiscard]] Color3B getTitleColor() const;
  // Null until a title is set.
  [[nodiscard]] Label* getTitleLabel() const { return title_; }

  void setContentSize(const Size& size) override;
  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "Button"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend CreateAccess;
  Button() = default;

 private:
  [[nodiscard]] const Picture& current() const;
  Label* ensureTitle();
  void placeTitle();

  Picture normal_, pressed_, disabled_;
  bool pressedAction_ = true;
  float zoom_ = 0.1f;
  Label* title_ = nullptr;  // a child
  std::string titleFont_;
  float titleSize_ = 40;
};

}  // namespace eng::ui
