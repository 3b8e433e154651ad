/*
 * Measures how long the start and the frames take and formats the figures as text. The entry code
 * marks the process start and the first frame in file-wide variables, and the start times are read
 * from those marks. Frame samples are collected in a FrameProfile, whose report passes them
 * through summarize and prints one line per series.
 */
#include "base/FrameProfile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace eng {
namespace {

// Negative means not marked yet; the functions below test for that.
double g_processStart = -1;
double g_firstFrame = -1;
double g_firstFrameCpu = -1;

// The CPU time the whole process has used, on every thread.
double processCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return -1;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string line(const char* what, const DurationSummary& s) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "profile: %-18s p50 %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", what, s.p50 * 1e3,
                s.p99 * 1e3, s.max * 1e3);
  return buf;
}

}  // namespace

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void markProcessStart() {
  if (g_processStart < 0) g_processStart = steadySeconds();
}

void markFirstFramePresented() {
  if (g_firstFrame >= 0) return;
  g_firstFrame = steadySeconds();
  g_firstFrameCpu = processCpuSeconds();
}

double cpuSecondsToFirstFrame() {
  return g_firstFrame < 0 ? -1 : g_firstFrameCpu;
}

double secondsToFirstFrame() {
  if (g_processStart < 0 || g_firstFrame < 0) return -1;
  return g_firstFrame - g_processStart;
}

// The process start stays marked, so a later first frame is still measured from it.
void resetFirstFrameMark() {
  g_firstFrame = -1;
  g_firstFrameCpu = -1;
}

// Takes its own copy because it sorts the samples.
DurationSummary summarize(std::vector<double> samples) {
  DurationSummary s;
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  // Nearest rank: the smallest sample with at least p of them at or below it.
  auto rank = [&](double p) {
    const auto n = static_cast<double>(samples.size());
    // With 10 samples, p 0.50 gives k = 5, the fifth smallest, and p 0.99 gives ceil(9.9) = 10,
    // the largest. The lower bound of 1 keeps k - 1 from wrapping below zero.
    const auto k = static_cast<std::size_t>(std::max(1.0, std::ceil(p * n)));
    return samples[std::min(k, samples.size()) - 1];
  };
  s.p50 = rank(0.50);
  s.p99 = rank(0.99);
  s.max = samples.back();
  return s;
}

// A negative startSeconds selects the line saying that no frame was shown.
std::string FrameProfile::report(double startSeconds, double startCpuSeconds) const {
  std::string out = "profile: " + std::to_string(frames()) + " frames\n";
  out += line("update+draw list", work());
  out += line("frame wall time", wall());
  char buf[96];
  if (startSeconds >= 0) {
    std::snprintf(buf, sizeof buf, "profile: start to first frame %.1f ms (CPU %.1f ms)\n", startSeconds * 1e3,
                  startCpuSeconds * 1e3);
  } else {
    std::snprintf(buf, sizeof buf, "profile: start to first frame: no frame was shown\n");
  }
  out += buf;
  return out;
}

}  // namespace eng
