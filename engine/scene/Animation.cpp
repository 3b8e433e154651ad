#include "scene/Animation.h"

#include <cmath>

#include "base/Log.h"
#include "scene/SpriteFrame.h"

namespace eng {

Animation* Animation::create(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops) {
  if (!std::isfinite(delayPerUnit) || delayPerUnit < 0 || loops == 0) {
    logf("Animation::create: bad delay %g or loops %u", static_cast<double>(delayPerUnit), loops);
    return nullptr;
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i]) {
      logf("Animation::create: frame %zu is null", i);
      return nullptr;
    }
  }
  auto* a = new Animation();
  a->frames_ = frames;
  a->delay_ = delayPerUnit;
  a->loops_ = loops;
  a->autorelease();
  return a;
}

double Animation::getDuration() const {
  return static_cast<double>(frames_.size()) * static_cast<double>(delay_) * loops_;
}

}  // namespace eng
