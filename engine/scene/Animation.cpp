/*
 * Checks and stores the frames, delay and loop count of an animation, and works out its total
 * length.
 */
#include "scene/Animation.h"

#include <cmath>

#include "base/Create.h"
#include "base/Log.h"
#include "scene/SpriteFrame.h"

namespace eng {

Animation* Animation::create(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops) {
  return eng::create<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops) {
  // The finite test is needed beside the sign test because NaN < 0 is false. A delay of 0 is
  // accepted.
  if (!std::isfinite(delayPerUnit) || delayPerUnit < 0 || loops == 0) {
    logf("Animation::create: bad delay %g or loops %u", static_cast<double>(delayPerUnit), loops);
    return false;
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i]) {
      logf("Animation::create: frame %zu is null", i);
      return false;
    }
  }
  frames_ = frames;
  delay_ = delayPerUnit;
  loops_ = loops;
  return true;
}

double Animation::getDuration() const {
  // Widened to double before multiplying, so the product is not rounded to float: 4 frames at 0.5
  // s, played twice, last 4 s.
  return static_cast<double>(frames_.size()) * static_cast<double>(delay_) * loops_;
}

}  // namespace eng
