#include "platform/desktop/HeadlessView.h"

#include <cmath>

#include "render/Rasterizer.h"
#include "scene/Director.h"

namespace eng {

HeadlessView::HeadlessView(int width, int height) : width_(width), height_(height) {}

HeadlessView::~HeadlessView() = default;

bool HeadlessView::shot(const std::string& pngPath) {
  Director& director = Director::instance();
  const Size frame = director.getFrameSize();
  if (frame.width >= 1 && frame.height >= 1) {
    width_ = static_cast<int>(std::lround(frame.width));
    height_ = static_cast<int>(std::lround(frame.height));
  }
  if (!target_ || target_->width() != width_ || target_->height() != height_) {
    target_ = OffscreenTarget::create(width_, height_);
    if (!target_) return false;
  }
  // The list of the last frame may name a texture freed since (a node
  // removed by input after the frame); the list is rebuilt from the scene
  // as it stands, which is what the picture should show anyway.
  director.drawScene();
  RasterOptions options;
  options.scale = director.getScale();
  return target_->render(director.renderer(), options) && target_->savePng(pngPath);
}

}  // namespace eng
