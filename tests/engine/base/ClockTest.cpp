// The runner's --clock text: only real dates and times are taken.
#include <gtest/gtest.h>

#include "base/Clock.h"

namespace {

TEST(ClockTest, ParseTakesOnlyRealDatesAndTimes) {
  struct Case {
    const char* text;
    bool taken;
  } const cases[] = {
      {"2026-12-23 10:00:00", true},
      {"2024-02-29 23:59:59", true},   // a leap year
      {"2000-02-29 00:00:00", true},   // divisible by 400
      {"2015-02-29 23:59:02", false},  // no 29 February that year
      {"1900-02-29 12:00:00", false},  // divisible by 100 only
      {"2026-04-31 10:00:00", false},
      {"2026-13-01 10:00:00", false},
      {"2026-12-23 24:00:00", false},
      {"2026-12-23 10:60:00", false},
      {"0-01-01 00:00:00", false},
      {"10000-01-01 00:00:00", false},
      {"2026-12-23 10:00:00x", false},
      {"2026-12-23", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::Clock::parse(c.text).has_value(), c.taken) << c.text;
  const auto t = eng::Clock::parse("2024-02-29 23:59:58");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->day, 29);
  EXPECT_EQ(t->second, 58);
  EXPECT_FALSE(eng::Clock::parse(nullptr));
}

}  // namespace
