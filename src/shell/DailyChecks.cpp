/*
 * Decides from stored keys and a given date and time whether the daily reward or a timed coin gift
 * is due. Both checks change a copy of the keys and return it, so nothing lasts until the caller
 * writes it back. The day count rests on the date helpers, which reject impossible dates before
 * doing arithmetic.
 */
#include "shell/DailyChecks.h"

#include <chrono>
#include <climits>

namespace rewards {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

year_month_day toDate(int ymd) {
  // 20240229 splits into 2024, 202402 % 100 = 2 and 29. Impossible days such as 20230229 also pass
  // through here; ok() finds them.
  return year_month_day{year{ymd / 10000}, month{static_cast<unsigned>(ymd / 100 % 100)},
                        day{static_cast<unsigned>(ymd % 100)}};
}

int plusOne(int n) {
  return n < INT_MAX ? n + 1 : n;
}

}  // namespace

bool isCalendarDate(int ymd) {
  if (ymd < 10101 || ymd > 99991231) return false;
  return toDate(ymd).ok();
}

int dayAfter(int ymd) {
  if (!isCalendarDate(ymd)) return 0;
  const year_month_day next{std::chrono::sys_days{toDate(ymd)} + std::chrono::days{1}};
  const int y = static_cast<int>(next.year());
  if (y > 9999) return 0;
  return y * 10000 + static_cast<int>(static_cast<unsigned>(next.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(next.day()));
}

VisitOutcome visitCheck(const VisitKeys& stored, int today) {
  VisitOutcome out;
  out.keys = stored;
  VisitKeys& k = out.keys;
  if (stored.gameCount == 0) {
    k.firstGameTime = today;
    k.lastGameTime = today;
    k.gameTimeCount = 1;
    out.dailyDue = true;
  } else {
    // Tested before the comparison: a damaged 99999999 would otherwise count as a later day and
    // hold the reward back.
    const bool lastIsDate = isCalendarDate(stored.lastGameTime);
    // Same day, or the clock went back: the launch counts, nothing more. A
    // date set forward therefore holds the reward back until that day.
    if (lastIsDate && stored.lastGameTime >= today) {
      k.gameCount = plusOne(stored.gameCount);
      return out;
    }
    out.repairedLastDate = !lastIsDate;
    if (lastIsDate && dayAfter(stored.lastGameTime) == today) {
      out.repairedDayCount = stored.gameTimeCount < 0;
      k.gameTimeCount = stored.gameTimeCount < 0 ? 1 : plusOne(stored.gameTimeCount);
    } else {
      k.gameTimeCount = 1;
    }
    k.lastGameTime = today;
    out.dailyDue = true;
  }
  // Reached by a first launch and by a new day; the same-day branch has already counted itself and
  // returned.
  k.gameCount = plusOne(k.gameCount);
  return out;
}

GiftOutcome timedGiftCheck(const GiftGuards& guards, const GiftKeys& stored, int today, int now) {
  GiftOutcome out;
  out.keys = stored;
  if (guards.dailyShown && !guards.dailyClosed) return out;
  if (guards.dailyOpen || guards.coinsGiftOpen || !guards.tutorialDone) return out;
  GiftKeys& k = out.keys;
  // Only a later date clears the gifts, so setting the clock back doesn't give them again.
  if (today > k.beforetime) {
    k.noonGiven = false;
    k.eveningGiven = false;
    k.beforetime = today;
  }
  if (now >= kNoonStart && now < kEveningStart) {
    if (!k.noonGiven) {
      k.noonGiven = true;
      out.open = true;
    }
  } else if (now >= kEveningStart) {
    if (!k.eveningGiven) {
      k.eveningGiven = true;
      out.open = true;
    }
  }
  // Can be true without a gift: at 090000 on a new day the flags and date change while open stays
  // false.
  out.changed = !(k == stored);
  return out;
}

}  // namespace rewards
