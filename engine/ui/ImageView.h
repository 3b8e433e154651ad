#pragma once
#include <string>

#include "ui/Picture.h"
#include "ui/Widget.h"

namespace eng::ui {

// A picture (a file or a sprite frame). Touches off by default. Its content
// size follows the picture until a size is set; the picture is stretched to
// it.
class ImageView : public Widget {
 public:
  static ImageView* create();
  static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);

  void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
  [[nodiscard]] const std::string& getTextureName() const { return picture_.name(); }

  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "ImageView"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend CreateAccess;
  ImageView() = default;

 private:
  Picture picture_;
};

}  // namespace eng::ui
