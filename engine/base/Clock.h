#pragma once
#include <cstdint>
#include <optional>

namespace eng {

// Local calendar date and time of day, as the game reads it.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// The one seam through which the game reads time and seeds randomness.
// By default it follows the system's local time. Tests and the runner
// (`--clock`) set a start time instead; from then on local time advances only
// with the simulated frame time the director feeds in, so headless runs are
// repeatable. `--seed` fixes every seeding of rand.
// Process-wide; main thread only.
class Clock {
 public:
  static Clock& instance();

  // Local date and time now.
  [[nodiscard]] LocalDateTime now() const;
  // Seconds since the epoch of now() taken as UTC-less local clock; only
  // differences between two values are meaningful.
  [[nodiscard]] double seconds() const;

  // Fixes local time to `start`; afterwards it advances only through advance().
  void setFixed(const LocalDateTime& start);
  // Back to following the system clock.
  void useSystem();
  [[nodiscard]] bool isFixed() const { return fixed_; }

  // Called by the director once per frame with the frame's delta.
  void advance(float dt);
  // Total simulated frame time since start (or last reset), in seconds.
  [[nodiscard]] double frameTime() const { return frameTime_; }

  // Seeds the C library's rand: with the fixed seed when one is set, else
  // with the current time in seconds.
  void seedRandom() const;
  void setSeed(std::optional<unsigned> seed) { seed_ = seed; }
  [[nodiscard]] std::optional<unsigned> seed() const { return seed_; }

  // The system's local date and time, whatever this clock is set to (the
  // runner sets a fixed clock anew from it when a recorded window comes back
  // from the background).
  [[nodiscard]] static LocalDateTime systemNow();
  // A local time in the seconds seconds() counts in while the clock is fixed.
  [[nodiscard]] static long long secondsOf(const LocalDateTime& time);

  // Parses "YYYY-MM-DD HH:MM:SS"; nullopt when the text is not such a time.
  static std::optional<LocalDateTime> parse(const char* text);

 private:
  bool fixed_ = false;
  double fixedBase_ = 0;     // seconds of the fixed start (local, as if UTC)
  double fixedElapsed_ = 0;  // simulated seconds since the fixed start
  double frameTime_ = 0;
  std::optional<unsigned> seed_;
};

}  // namespace eng
