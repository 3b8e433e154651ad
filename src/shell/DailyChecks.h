#pragma once

// The rules behind the two reward checks of RuntimeParam, as plain functions
// over the keys they read and write, so they can be tested without a store,
// a clock or a screen: the visit check (libao_qiri), which counts launches
// and consecutive days and decides whether today's daily reward is due, and
// the timed gift check (libao_meiri), which gives one coin gift in the noon
// window and one in the evening window of each day.
//
// Dates are YYYYMMDD integers and times of day HHMMSS integers, local time,
// as the keys store them. Days are counted on the real calendar: month and
// year ends, and 29 February only in leap years.
namespace rewards {

// A YYYYMMDD value that names a real day (year 1 to 9999).
[[nodiscard]] bool isCalendarDate(int ymd);
// The day after `ymd` as YYYYMMDD; 0 when `ymd` is no calendar date or the
// day after is beyond year 9999.
[[nodiscard]] int dayAfter(int ymd);

// The keys of the visit check: "GameCount", "firstGame_time",
// "lastGame_time", "gameTimeCount".
struct VisitKeys {
  int gameCount = 0;
  int firstGameTime = 0;
  int lastGameTime = 0;
  int gameTimeCount = 0;
  friend bool operator==(const VisitKeys&, const VisitKeys&) = default;
};

struct VisitOutcome {
  VisitKeys keys;          // the keys to write back
  bool dailyDue = false;   // today's reward screen opens
  // A stored value was damaged and replaced (for the log line).
  bool repairedLastDate = false;
  bool repairedDayCount = false;
};

// The visit check for a launch on `today`:
// - the first counted launch ("GameCount" 0) starts the run at day 1 and
//   the reward is due;
// - a launch on the same day as the last counted one, or on an earlier day
//   (the clock was set back), only counts the launch;
// - otherwise the run goes on (the day right after the last one) or starts
//   again at day 1, the last day becomes today and the reward is due.
// A last day that is no calendar date is treated as no earlier visit: it is
// not yesterday, and it never blocks the reward. A negative day count (a
// damaged store) starts again at day 1. Counters stop at the largest int.
[[nodiscard]] VisitOutcome visitCheck(const VisitKeys& stored, int today);

// What the timed gift check reads besides its keys.
struct GiftGuards {
  bool dailyShown = false;     // this launch opened the daily screen ...
  bool dailyClosed = false;    // ... and it has finished closing
  bool dailyOpen = false;
  bool coinsGiftOpen = false;  // a coin gift is on screen already
  bool tutorialDone = false;   // "jiaocheng"
};

// The keys of the timed gift check: "beforetime", "lingqujiangli_xiawu"
// (the noon gift was given) and "lingqujiangli_shangwu" (the evening one).
struct GiftKeys {
  int beforetime = 0;
  bool noonGiven = false;
  bool eveningGiven = false;
  friend bool operator==(const GiftKeys&, const GiftKeys&) = default;
};

struct GiftOutcome {
  GiftKeys keys;         // the keys to write back
  bool changed = false;  // keys differ from the stored ones
  bool open = false;     // a coin gift screen opens now
};

inline constexpr int kNoonStart = 120000;
inline constexpr int kEveningStart = 180000;

// The timed gift check at `today`, `now`: nothing while the daily screen of
// this launch has not finished closing, while it or a coin gift is open, or
// before the tutorial is done; a new day clears both gifts; 12:00:00 to
// 17:59:59 gives the noon gift and from 18:00:00 the evening gift, each
// once (the key is set before the screen opens, so a gift is given once
// even if the app ends at once); there is no morning gift.
[[nodiscard]] GiftOutcome timedGiftCheck(const GiftGuards& guards, const GiftKeys& stored, int today, int now);

}  // namespace rewards
