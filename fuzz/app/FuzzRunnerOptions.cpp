// fuzz_runner_options: any bytes as the runner's command line (arguments
// split at NUL bytes) and as a --clock text. Nothing may crash; a refused
// line has a reason; what is taken lies within the documented ranges; a
// clock that parses is a real date and time and parses again from its own
// printing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RunnerOptions.h"
#include "base/Clock.h"
#include "base/Log.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "runner options: %s\n", what);
  std::abort();
}

bool leapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

void checkClock(const std::string& text) {
  const auto t = eng::Clock::parse(text.c_str());
  if (!t) return;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t->month < 1 || t->month > 12) fault("a month out of range");
  const int days = kDays[t->month - 1] + (t->month == 2 && leapYear(t->year) ? 1 : 0);
  if (t->day < 1 || t->day > days) fault("a day out of range");
  if (t->hour < 0 || t->hour > 23 || t->minute < 0 || t->minute > 59 || t->second < 0 || t->second > 59)
    fault("a time of day out of range");
  char again[64];
  std::snprintf(again, sizeof again, "%04d-%02d-%02d %02d:%02d:%02d", t->year, t->month, t->day, t->hour, t->minute,
                t->second);
  const auto back = eng::Clock::parse(again);
  if (!back || back->year != t->year || back->month != t->month || back->day != t->day || back->hour != t->hour ||
      back->minute != t->minute || back->second != t->second)
    fault("a parsed clock does not parse back from its printing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::setLogQuiet(true), true);
  (void)quiet;
  const std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t from = 0;
  for (;;) {
    const std::size_t nul = all.find('\0', from);
    args.push_back(all.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
    if (nul == std::string::npos) break;
    from = nul + 1;
  }
  std::string error;
  const auto options = parseRunnerOptions(args, &error);
  if (!options) {
    if (error.empty()) fault("refused without a reason");
  } else {
    if (options->windowWidth < 100 || options->windowWidth > 8192 || options->windowHeight < 100 ||
        options->windowHeight > 8192)
      fault("a window size out of range");
    for (const auto& s : options->sets) {
      if (s.key.empty()) fault("a setting without a key");
      if (s.isBool && s.value != 0 && s.value != 1) fault("a bool setting that is neither 0 nor 1");
    }
    if (options->start != "" && options->start != "classic") fault("an unknown start screen");
  }
  checkClock(all);
  for (const auto& a : args) checkClock(a);
  return 0;
}
