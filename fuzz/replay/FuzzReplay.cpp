// fuzz_replay: any bytes as a replay bundle. Nothing may crash; a refused
// bundle says why on one line; an accepted one ends with its end line, keeps
// its frames in order, its starting files plain names within the limits, its
// touches finite; and written out again line by line it reads back as the
// same bundle, bit for bit in every coordinate.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ReplayBundle.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "replay bundle: %s\n", what);
  std::abort();
}

// Compares bit patterns, so 0.0 and -0.0 count as different although == would call them equal.
bool sameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The four common fields are compared for every kind, but the input event only when both entries
// are inputs, so a difference there goes unnoticed on other kinds. Clocks are compared through
// their text form, the form in which a bundle carries them.
bool sameEntry(const ReplayEntry& a, const ReplayEntry& b) {
  if (a.kind != b.kind || a.frame != b.frame || a.report != b.report || a.digest != b.digest) return false;
  if (a.kind != ReplayEntry::Kind::Input) return true;
  const eng::InputEvent &x = a.input, &y = b.input;
  return x.kind == y.kind && sameFloat(x.at.x, y.at.x) && sameFloat(x.at.y, y.at.y) && x.key == y.key &&
         replayClockText(x.clock) == replayClockText(y.clock);
}

}  // namespace

// Reads the input once, checks what was accepted, then writes it out and reads that text again. A
// refusal is a normal result as long as it carries a one-line reason; a broken rule aborts through
// fault, which is how the fuzzer notices it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto bundle = readReplayBundle(text, &error);
  if (!bundle) {
    if (error.empty()) fault("refused without a reason");
    if (error.find('\n') != std::string::npos) fault("the reason is more than one line");
    return 0;
  }
  // The emptiness test must come first, since back() on an empty list is undefined.
  if (bundle->entries.empty() || bundle->entries.back().kind != ReplayEntry::Kind::End) fault("no end line last");
  unsigned long previous = 0;
  for (const ReplayEntry& e : bundle->entries) {
    // Equal neighbours are allowed, as several entries may share a frame: 0, 3, 3, 7 passes, while
    // 3, 2 stops here.
    if (e.frame < previous || e.frame > kMaxReplayFrame) fault("frames out of order or out of range");
    previous = e.frame;
    // Entries are told apart by address, which works because the loop binds references into the
    // list rather than copies.
    if (e.kind == ReplayEntry::Kind::End && &e != &bundle->entries.back()) fault("an end before the last line");
    // The finite tests are needed beside the limits: a NaN compares false with everything, so the
    // fabs tests alone would let it through.
    if (e.kind == ReplayEntry::Kind::Input &&
        (!std::isfinite(e.input.at.x) || !std::isfinite(e.input.at.y) ||
         std::fabs(e.input.at.x) > kMaxReplayCoordinate || std::fabs(e.input.at.y) > kMaxReplayCoordinate))
      fault("a coordinate out of range");
  }
  const ReplayStart& s = bundle->start;
  std::size_t total = 0;
  for (const auto& [name, bytes] : s.files) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
      fault("a starting file that is no plain name");
    total += bytes.size();
  }
  if (s.files.size() > kMaxReplayFiles || total > kMaxReplayStartBytes) fault("starting files over their limits");

  // The start line goes first and each entry follows on a line of its own, in list order.
  std::string written = replayStartLine(s) + "\n";
  for (const ReplayEntry& e : bundle->entries) written += replayEntryLine(e) + "\n";
  const auto again = readReplayBundle(written, &error);
  if (!again) fault(("written back, the bundle is refused: " + error).c_str());
  const ReplayStart& t = again->start;
  if (t.program != s.program || t.seed != s.seed || replayClockText(t.clock) != replayClockText(s.clock) ||
      t.frameWidth != s.frameWidth || t.frameHeight != s.frameHeight || t.start != s.start || t.sets != s.sets ||
      t.sdk != s.sdk || t.settings != s.settings || t.files != s.files || t.digestEvery != s.digestEvery)
    fault("written back, the start differs");
  // Equal counts are established before the loop below indexes both lists with the same k.
  if (again->entries.size() != bundle->entries.size()) fault("written back, the line count differs");
  for (std::size_t k = 0; k < bundle->entries.size(); ++k)
    if (!sameEntry(bundle->entries[k], again->entries[k])) fault("written back, a line differs");
  return 0;
}
