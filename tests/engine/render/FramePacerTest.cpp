#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/FramePacer.h"

namespace {

constexpr double kStep = 1.0 / 60;

// Plays `work` (seconds each frame takes to compute, one entry a frame) on
// a simulated wall clock that moves by the work and by every wait the pacer
// asks for; returns the wall time at which each frame started.
std::vector<double> frameStarts(const std::vector<double>& work, double start = 100.0) {
  eng::FramePacer pacer(kStep, 4 * kStep);
  double now = start;
  std::vector<double> starts;
  for (double w : work) {
    const double delay = pacer.delayBeforeFrame(now);
    EXPECT_GE(delay, 0.0);
    now += delay;
    starts.push_back(now);
    now += w;
  }
  return starts;
}

TEST(FramePacer, FramesKeepToTheWallClock) {
  struct Case {
    const char* what;
    std::vector<double> work;
    std::vector<double> starts;  // relative to the first frame
  };
  const double s = kStep;
  const Case cases[] = {
      {"instant frames: one a step", {0, 0, 0, 0}, {0, s, 2 * s, 3 * s}},
      {"frames that take part of a step still start on the step", {s / 2, s / 3, 0.9 * s, 0}, {0, s, 2 * s, 3 * s}},
      {"a late frame runs at once and the next ones catch up to the schedule",
       {2.5 * s, 0, 0, 0, 0},
       {0, 2.5 * s, 2.5 * s, 3 * s, 4 * s}},
      {"a stall beyond the lag limit restarts the schedule instead of racing", {10 * s, 0, 0}, {0, 10 * s, 11 * s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> got = frameStarts(c.work);
    ASSERT_EQ(got.size(), c.starts.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i] - got[0], c.starts[i], 1e-9) << "frame " << i;
  }
}

// A `wait 2` is 120 frames: on the wall they span two seconds, not the
// microseconds they take to compute, and rounding does not add up.
TEST(FramePacer, AWaitLastsItsSeconds) {
  const std::vector<double> starts = frameStarts(std::vector<double>(121, 1e-4));
  EXPECT_NEAR(starts.back() - starts.front(), 2.0, 1e-9);
}

}  // namespace
