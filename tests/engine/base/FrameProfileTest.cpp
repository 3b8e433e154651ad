#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FrameProfile.h"

namespace {

// Nearest-rank percentiles: the smallest sample with at least that share of
// the samples at or below it, whatever order they came in.
TEST(FrameProfile, PercentilesAreNearestRanks) {
  struct Case {
    std::vector<double> samples;
    double p50, p99, max;
  };
  std::vector<double> hundred;
  for (int k = 100; k >= 1; --k) hundred.push_back(k);
  std::vector<double> thousand(1000, 1.0);
  thousand[17] = 50;  // one slow frame in a thousand stays out of the p99
  thousand[900] = 60;
  const Case cases[] = {
      {{}, 0, 0, 0}, {{3}, 3, 3, 3}, {{4, 1, 3, 2}, 2, 4, 4}, {hundred, 50, 99, 100}, {thousand, 1, 1, 60},
  };
  for (const Case& c : cases) {
    const eng::DurationSummary s = eng::summarize(c.samples);
    EXPECT_EQ(s.p50, c.p50) << c.samples.size();
    EXPECT_EQ(s.p99, c.p99) << c.samples.size();
    EXPECT_EQ(s.max, c.max) << c.samples.size();
  }
}

TEST(FrameProfile, ReportsFramesWorkWallAndStartInMilliseconds) {
  eng::FrameProfile p;
  p.add(0.001, 0.002);
  p.add(0.003, 0.004);
  const std::string shown = p.report(0.0425, 0.03);
  EXPECT_NE(shown.find("profile: 2 frames\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("update+draw list"), std::string::npos) << shown;
  EXPECT_NE(shown.find("max   3.000 ms"), std::string::npos) << shown;
  EXPECT_NE(shown.find("max   4.000 ms"), std::string::npos) << shown;
  EXPECT_NE(shown.find("start to first frame 42.5 ms (CPU 30.0 ms)"), std::string::npos) << shown;
  EXPECT_NE(p.report(-1, -1).find("no frame was shown"), std::string::npos);
}

}  // namespace
