#pragma once

namespace eng {

// Keeps a run of fixed-step frames on the wall clock, for a script played
// in a window: frame n is due `n * interval` seconds after the first, so a
// `wait 2` of a script lasts two seconds on the wall however long each
// frame took to compute, and rounding never adds up over a long run.
//
// Every frame runs (a script's effect is counted in frames, so none may be
// skipped). A frame that comes late runs at once; when the run falls more
// than `maxLag` seconds behind (a stalled machine, a dragged window) the
// schedule starts again from that moment instead of racing through the lost
// time. Pure arithmetic on the times it is given: no clock, no sleeping.
class FramePacer {
 public:
  FramePacer(double interval, double maxLag) : interval_(interval), maxLag_(maxLag) {}

  // Called before each frame with the wall clock's seconds; returns how long
  // to wait before running it (0 when it is due or late).
  [[nodiscard]] double delayBeforeFrame(double now);

  [[nodiscard]] double interval() const { return interval_; }

 private:
  double interval_;
  double maxLag_;
  bool started_ = false;
  double due_ = 0;  // wall time the next frame is due
};

}  // namespace eng
