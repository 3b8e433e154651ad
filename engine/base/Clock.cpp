/*
 * Supplies calendar time either from the system or from a fixed start plus accumulated frame time.
 * In fixed mode a date is turned into seconds once, advance() adds to them, and now() converts the
 * sum back into a date. The two conversions count days from the same epoch and must stay exact
 * inverses of each other.
 */
#include "base/Clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace eng {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// civil-from-days inverse), so fixed times need no time zone.
long long daysFromCivil(int y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the very end; January and February belong
  // to the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days. For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy
  // 306 and doe 135080; 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

LocalDateTime civilFromSeconds(long long s) {
  long long days = s / 86400;
  long long rem = s % 86400;
  // Division rounds towards zero, so times before 1970 need a borrowed day: -1 becomes day -1 with
  // 86399 seconds left, 23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March = 0, so 10 and 11 are January and February, which move to the next
  // calendar year below.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  LocalDateTime t;
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem % 3600 / 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

}  // namespace

Clock& Clock::instance() {
  static Clock clock;
  return clock;
}

LocalDateTime Clock::now() const {
  if (fixed_) return civilFromSeconds(static_cast<long long>(fixedBase_ + fixedElapsed_));
  return systemNow();
}

LocalDateTime Clock::systemNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalDateTime r;
  r.year = tm.tm_year + 1900;
  r.month = tm.tm_mon + 1;
  r.day = tm.tm_mday;
  r.hour = tm.tm_hour;
  r.minute = tm.tm_min;
  // A leap second reads as the last ordinary one.
  r.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return r;
}

double Clock::seconds() const {
  if (fixed_) return fixedBase_ + fixedElapsed_;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

long long Clock::secondsOf(const LocalDateTime& t) {
  return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 + t.hour * 3600 +
         t.minute * 60 + t.second;
}

void Clock::setFixed(const LocalDateTime& start) {
  fixed_ = true;
  fixedBase_ = static_cast<double>(secondsOf(start));
  fixedElapsed_ = 0;
}

void Clock::useSystem() {
  fixed_ = false;
  fixedElapsed_ = 0;
}

void Clock::advance(float dt) {
  // Frame time grows in both modes; setFixed and useSystem leave it alone.
  frameTime_ += dt;
  if (fixed_) fixedElapsed_ += dt;
}

void Clock::seedRandom() const {
  std::srand(seed_ ? *seed_ : static_cast<unsigned>(static_cast<long long>(seconds())));
}

std::optional<LocalDateTime> Clock::parse(const char* text) {
  LocalDateTime t;
  // Catches anything after the seconds: one extra character, even a space, makes sscanf return 7
  // instead of 6.
  char tail = 0;
  if (!text ||
      std::sscanf(text, "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second, &tail) != 6) {
    return std::nullopt;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 29 February only in a leap year; a date that does not exist would be
  // moved silently to another day.
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  // The month is checked before it indexes kDays; the short-circuit keeps the lookup in range.
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

}  // namespace eng
