#pragma once
#include <string>
#include <vector>

namespace eng {

// Seconds on a steady clock, for measuring (never for game time, which comes
// from Clock).
[[nodiscard]] double steadySeconds();

// The moment the process started, as the program's entry marks it (the
// first mark wins), and the moment its first frame was shown: presented in
// a window, or its draw list built when there is none. Both on steadySeconds.
void markProcessStart();
void markFirstFramePresented();
// Seconds from the process start to the first frame shown; negative while
// either is unmarked.
[[nodiscard]] double secondsToFirstFrame();
// The CPU time the process had used by then, on every thread (what the
// start costs whatever else the machine runs); negative before.
[[nodiscard]] double cpuSecondsToFirstFrame();
// Forgets the first frame (tests; a fresh run).
void resetFirstFrameMark();

// Percentiles of a series of durations, in seconds.
struct DurationSummary {
  double p50 = 0, p99 = 0, max = 0;
};
// The nearest-rank percentiles of `samples` (all zero when empty).
[[nodiscard]] DurationSummary summarize(std::vector<double> samples);

// Each frame's update plus draw list and its whole wall time, for a measured
// run. Keeps every sample: a run that asks for a profile is bounded by its
// script.
class FrameProfile {
 public:
  void add(double workSeconds, double wallSeconds) {
    work_.push_back(workSeconds);
    wall_.push_back(wallSeconds);
  }
  [[nodiscard]] std::size_t frames() const { return work_.size(); }
  [[nodiscard]] DurationSummary work() const { return summarize(work_); }
  [[nodiscard]] DurationSummary wall() const { return summarize(wall_); }
  // The report the runner prints, one line per figure, in milliseconds.
  [[nodiscard]] std::string report(double startSeconds, double startCpuSeconds) const;

 private:
  std::vector<double> work_;
  std::vector<double> wall_;
};

}  // namespace eng
