/*
 * Steps a stored due time by one interval per call, returning the wait until it.
 */
#include "platform/desktop/FramePacer.h"

namespace eng {

double FramePacer::delayBeforeFrame(double now) {
  if (!started_) {
    started_ = true;
    due_ = now;
  }
  if (now - due_ > maxLag_) due_ = now;
  const double delay = due_ > now ? due_ - now : 0.0;
  due_ += interval_;
  return delay;
}

}  // namespace eng
