// The rules of the visit check and the timed gift check over plain keys:
// calendar days, the consecutive-day count, damaged values, the two windows.
#include <gtest/gtest.h>

#include <climits>

#include "shell/DailyChecks.h"

namespace {

using rewards::GiftGuards;
using rewards::GiftKeys;
using rewards::VisitKeys;

// Dates are ints written as yyyymmdd, so 20260131 is 31 January 2026 and the day after it is
// 20260201, not the number plus one.
TEST(CalendarDays, DatesAndTheDayAfterFollowTheRealCalendar) {
  struct Case {
    int ymd;
    bool date;
    int next;  // 0: none
  };
  // 2000 has a 29 February and 2100 has none, as the century rule of the calendar demands.
  // 99991231 is a date without a next day, because 100000101 has nine digits and is itself
  // refused. Input that is no date gives 0 from dayAfter.
  const Case cases[] = {
      {20260131, true, 20260201},  {20261231, true, 20270101},  {20240228, true, 20240229},
      {20240229, true, 20240301},  {20250228, true, 20250301},  {20000228, true, 20000229},
      {21000228, true, 21000301},  {20260430, true, 20260501},  {99991231, true, 0},
      {20250229, false, 0},        {21000229, false, 0},        {20260431, false, 0},
      {20261301, false, 0},        {20260100, false, 0},        {20260132, false, 0},
      {0, false, 0},               {-20260101, false, 0},       {INT_MAX, false, 0},
      {100000101, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rewards::isCalendarDate(c.ymd), c.date) << c.ymd;
    EXPECT_EQ(rewards::dayAfter(c.ymd), c.next) << c.ymd;
  }
}

// The launch count grows on each check until it reaches INT_MAX. The reward is due when today is
// later than the stored last date, or when that date is no real one. The day count then grows by
// one if the last visit was yesterday and otherwise restarts at 1.
TEST(VisitCheck, CountsLaunchesAndConsecutiveDaysOnCalendarDates) {
  struct Case {
    const char* what;
    VisitKeys stored;  // GameCount, firstGame_time, lastGame_time, gameTimeCount
    int today;
    bool due;
    VisitKeys after;
  };
  // The eighth day shows the plain path: last date 20260307 is the day before 20260308, so count 7
  // becomes 8, with no wrap after a week. When the clock is behind the stored date, only the
  // launch count changes. Many rows store 1 as the first date, and it comes back untouched; the
  // first visit, with 0 stored, records today instead.
  const Case cases[] = {
      {"first visit", {0, 0, 0, 0}, 20260301, true, {1, 20260301, 20260301, 1}},
      {"same day", {3, 20260201, 20260301, 2}, 20260301, false, {4, 20260201, 20260301, 2}},
      {"next day", {3, 20260201, 20260301, 2}, 20260302, true, {4, 20260201, 20260302, 3}},
      {"31 January then 1 February", {1, 20260131, 20260131, 1}, 20260201, true, {2, 20260131, 20260201, 2}},
      {"31 December then 1 January", {5, 20261225, 20261231, 4}, 20270101, true, {6, 20261225, 20270101, 5}},
      {"28 then 29 February of a leap year", {1, 1, 20240228, 1}, 20240229, true, {2, 1, 20240229, 2}},
      {"29 February then 1 March", {1, 1, 20240229, 2}, 20240301, true, {2, 1, 20240301, 3}},
      {"28 February then 1 March of a common year", {1, 1, 20250228, 1}, 20250301, true, {2, 1, 20250301, 2}},
      {"the same in 2100, no leap year", {1, 1, 21000228, 1}, 21000301, true, {2, 1, 21000301, 2}},
      {"2000 is a leap year", {1, 1, 20000228, 1}, 20000229, true, {2, 1, 20000229, 2}},
      {"a gap over 29 February", {1, 1, 20240228, 3}, 20240301, true, {2, 1, 20240301, 1}},
      {"a gap of two days", {4, 1, 20260301, 3}, 20260303, true, {5, 1, 20260303, 1}},
      {"the eighth day", {7, 1, 20260307, 7}, 20260308, true, {8, 1, 20260308, 8}},
      {"the clock set back", {4, 1, 20260310, 3}, 20260305, false, {5, 1, 20260310, 3}},
      // A visit on a date set forward holds the reward back until that date.
      {"a visit dated ahead", {2, 1, 20300101, 1}, 20260305, false, {3, 1, 20300101, 1}},
      {"a last day that is no date is not yesterday", {2, 1, 20250229, 4}, 20250301, true, {3, 1, 20250301, 1}},
      {"nor does one ahead of today block", {2, 1, 99999999, 4}, 20260305, true, {3, 1, 20260305, 1}},
      {"a last day lost", {2, 1, 0, 4}, 20260305, true, {3, 1, 20260305, 1}},
      {"a negative day count starts again", {2, 1, 20260304, -7}, 20260305, true, {3, 1, 20260305, 1}},
      {"the launch count stops at the top", {INT_MAX, 1, 20260305, 2}, 20260305, false, {INT_MAX, 1, 20260305, 2}},
      {"so does the day count", {9, 1, 20260304, INT_MAX}, 20260305, true, {10, 1, 20260305, INT_MAX}},
  };
  for (const Case& c : cases) {
    const rewards::VisitOutcome out = rewards::visitCheck(c.stored, c.today);
    EXPECT_EQ(out.dailyDue, c.due) << c.what;
    // The keys are streamed in the order of the struct so that a failing row shows the whole
    // outcome.
    EXPECT_EQ(out.keys, c.after) << c.what << ": " << out.keys.gameCount << " " << out.keys.firstGameTime << " "
                                 << out.keys.lastGameTime << " " << out.keys.gameTimeCount;
  }
}

// Each pair differs in one stored value, so the flag can only come from that value. 20250229 does
// not exist and is reported, 20250228 is not. A day count of -7 is reported, but 0 is an ordinary
// value.
TEST(VisitCheck, SaysWhichDamagedValueItReplaced) {
  EXPECT_TRUE(rewards::visitCheck({2, 1, 20250229, 4}, 20250301).repairedLastDate);
  EXPECT_FALSE(rewards::visitCheck({2, 1, 20250228, 4}, 20250301).repairedLastDate);
  EXPECT_TRUE(rewards::visitCheck({2, 1, 20260304, -7}, 20260305).repairedDayCount);
  EXPECT_FALSE(rewards::visitCheck({2, 1, 20260304, 0}, 20260305).repairedDayCount);
}

// One player's day, check after check, from one set of keys.
TEST(TimedGiftCheck, GivesTheNoonAndTheEveningGiftOnceADay) {
  // Only the tutorial guard has to be set; the others, left at their defaults, do not hold a gift
  // back.
  const GiftGuards free{.tutorialDone = true};
  struct Step {
    // The time is an int in the form hhmmss without leading zeros, so 1 is one second past
    // midnight and 115959 the last second before noon.
    int today, now;
    bool opens;
  };
  // The steps depend on each other. At 120000 the noon gift opens, and the same second asked again
  // stays shut because the keys now record it. 180000 opens the evening gift independently, and
  // the new date makes both available again at their hours.
  const Step steps[] = {
      {20260301, 100000, false}, {20260301, 115959, false}, {20260301, 120000, true},  {20260301, 120000, false},
      {20260301, 150000, false}, {20260301, 175959, false}, {20260301, 180000, true},  {20260301, 180001, false},
      {20260301, 235959, false}, {20260302, 1, false},      {20260302, 115959, false}, {20260302, 120005, true},
      {20260302, 190000, true},  {20260302, 235959, false},
  };
  GiftKeys keys;
  for (const Step& s : steps) {
    const rewards::GiftOutcome out = rewards::timedGiftCheck(free, keys, s.today, s.now);
    EXPECT_EQ(out.open, s.opens) << s.today << " " << s.now;
    // This has to compare with the old keys, so it must stay ahead of the assignment below.
    EXPECT_EQ(out.changed, !(out.keys == keys)) << s.today << " " << s.now;
    keys = out.keys;
  }
  // Just after midnight both gifts are due again, though neither opens yet.
  const rewards::GiftOutcome midnight = rewards::timedGiftCheck(free, {20260301, true, true}, 20260302, 1);
  EXPECT_FALSE(midnight.open);
  // The date moves on and both flags are cleared even though nothing opens.
  EXPECT_EQ(midnight.keys, (GiftKeys{20260302, false, false}));
}

TEST(TimedGiftCheck, WaitsForTheDailyScreenTheTutorialAndAnOpenGift) {
  struct Case {
    const char* what;
    GiftGuards guards;
    bool opens;
  };
  const Case cases[] = {
      {"nothing in the way", {.tutorialDone = true}, true},
      {"daily shown, not closed yet", {.dailyShown = true, .tutorialDone = true}, false},
      {"daily shown and closed", {.dailyShown = true, .dailyClosed = true, .tutorialDone = true}, true},
      {"daily open", {.dailyShown = true, .dailyClosed = true, .dailyOpen = true, .tutorialDone = true}, false},
      {"tutorial not done", {}, false},
      {"a coin gift open", {.coinsGiftOpen = true, .tutorialDone = true}, false},
  };
  // With yesterday's date and 13:00 as the time, a gift is due in each row, so a refusal can come
  // only from the guards.
  const GiftKeys yesterday{20260228, true, true};
  for (const Case& c : cases) {
    const rewards::GiftOutcome out = rewards::timedGiftCheck(c.guards, yesterday, 20260301, 130000);
    EXPECT_EQ(out.open, c.opens) << c.what;
    // Held back means untouched: not even the new day is recorded.
    if (!c.opens) {
      EXPECT_EQ(out.keys, yesterday) << c.what;
    }
  }
}

}  // namespace
