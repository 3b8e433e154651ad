/*
 * Shows one picture stretched over the widget's content box: loading hands the picture's own size
 * to the widget as its natural size, and drawing tints it with the colour and opacity of the draw
 * state.
 */
#include "ui/ImageView.h"

#include <nlohmann/json.hpp>

#include "base/Create.h"

namespace eng::ui {

ImageView* ImageView::create() {
  return eng::create<ImageView>();
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
  ImageView* v = create();
  if (v) v->loadTexture(name, type);
  return v;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
  // An empty name returns before setNaturalSize(), so the natural size stays as it was.
  if (name.empty()) {
    picture_.clear();
    return;
  }
  picture_.load(name, type);
  setNaturalSize(picture_.naturalSize());
}

void ImageView::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
  picture_.draw(renderer, transform, Rect(0, 0, contentSize_.width, contentSize_.height),
                Color4B(state.color, state.opacity));
}

void ImageView::dumpFields(nlohmann::json& out) const {
  Widget::dumpFields(out);
  out["texture"] = picture_.name();
}

}  // namespace eng::ui
