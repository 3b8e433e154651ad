#pragma once
#include <string>

#include "base/Ref.h"

namespace eng {

class SpriteFrame;

// A frame animation: an ordered list of sprite frames, each shown for the
// same delay, played `loops` times. Plain data shared by every Animate that
// plays it (an Animation may run on many sprites at once); it holds its
// frames. Built once, read afterwards: nothing in it changes while it plays.
class Animation : public Ref {
 public:
  // Null when a frame is null, the delay is negative or not finite, or
  // `loops` is 0. An animation without frames is allowed and lasts 0 s.
  static Animation* create(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops = 1);

  [[nodiscard]] const RefVector<SpriteFrame>& getFrames() const { return frames_; }
  [[nodiscard]] float getDelayPerUnit() const { return delay_; }
  [[nodiscard]] unsigned getLoops() const { return loops_; }
  // Frames x delay x loops.
  [[nodiscard]] double getDuration() const;
  // Whether an Animate puts the sprite's own frame back when it stops.
  void setRestoreOriginalFrame(bool on) { restoreOriginal_ = on; }
  [[nodiscard]] bool getRestoreOriginalFrame() const { return restoreOriginal_; }

 protected:
  friend CreateAccess;
  Animation() = default;

 private:
  bool init(const RefVector<SpriteFrame>& frames, float delayPerUnit, unsigned loops);

  RefVector<SpriteFrame> frames_;
  float delay_ = 0;
  unsigned loops_ = 1;
  bool restoreOriginal_ = false;
};

}  // namespace eng
