// fuzz_script: any bytes as a headless script. Nothing may crash; a refused
// script names a line that exists; an accepted one holds only finite,
// non-negative times, frame counts in range and finite coordinates, its
// lines in order, and written out again step by step it reads back as the
// same steps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "testing/Script.h"

namespace {

using eng::testing::ScriptStep;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "script: %s\n", what);
  std::abort();
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// One line per step, in the script's own words.
std::string writeScript(const std::vector<ScriptStep>& steps) {
  std::string out;
  for (const ScriptStep& s : steps) {
    // There is no default case, so a new kind left out here would produce an empty line, which
    // shows up only when the text is read back.
    switch (s.kind) {
      case ScriptStep::Kind::Wait:
        out += "wait " + number(s.seconds);
        break;
      case ScriptStep::Kind::Tap:
        out += "tap " + number(s.x1) + " " + number(s.y1);
        break;
      case ScriptStep::Kind::TapNode:
        // Shares its first word with the coordinate form above; if the parser took such a name for
        // coordinates, the kinds would differ in sameStep.
        out += "tap " + s.name;
        break;
      case ScriptStep::Kind::Drag:
        out += "drag " + number(s.x1) + " " + number(s.y1) + " " + number(s.x2) + " " + number(s.y2) + " " +
               number(s.seconds);
        break;
      case ScriptStep::Kind::KeyBack:
        out += "key back";
        break;
      case ScriptStep::Kind::Background:
        out += "background";
        break;
      case ScriptStep::Kind::Foreground:
        out += "foreground";
        break;
      case ScriptStep::Kind::Shot:
        out += "shot " + s.path;
        break;
      case ScriptStep::Kind::Dump:
        out += "dump " + s.path;
        break;
      case ScriptStep::Kind::Quit:
        out += "quit";
        break;
      case ScriptStep::Kind::Frames:
        out += "frames " + std::to_string(s.frames);
        break;
      case ScriptStep::Kind::Input:
        // The input steps are many small forms; the library's own writer
        // is what recordings turned into scripts use.
        out += eng::testing::formatScriptStep(s);
        break;
    }
    // Added once after the switch, so no case ends its own line.
    out += '\n';
  }
  return out;
}

bool sameStep(const ScriptStep& a, const ScriptStep& b) {
  if (a.kind != b.kind || a.path != b.path || a.name != b.name) return false;
  switch (a.kind) {
    case ScriptStep::Kind::Wait:
      return a.seconds == b.seconds;
    case ScriptStep::Kind::Tap:
      return a.x1 == b.x1 && a.y1 == b.y1;
    case ScriptStep::Kind::TapNode:
      return a.name == b.name;
    case ScriptStep::Kind::Drag:
      return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.seconds == b.seconds;
    case ScriptStep::Kind::Frames:
      return a.frames == b.frames;
    case ScriptStep::Kind::Input: {
      const eng::InputEvent &x = a.input, &y = b.input;
      // The clock is compared field by field, down to the second.
      const eng::LocalDateTime &c = x.clock, &d = y.clock;
      return x.kind == y.kind && x.at.x == y.at.x && x.at.y == y.at.y && x.key == y.key && c.year == d.year &&
             c.month == d.month && c.day == d.day && c.hour == d.hour && c.minute == d.minute && c.second == d.second;
    }
    // The remaining kinds carry at most a path, already compared above.
    default:
      return true;
  }
}

}  // namespace

// Parses the input, checks either the error or the steps, then sends accepted steps through
// writeScript and the parser again and compares them pairwise with sameStep. Scripts that are
// refused end early and normally, provided the error points at a real line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Counts newlines plus one, so empty input has one line and text ending in a newline has a last,
  // empty line: "a\nb\n" gives 3.
  int lines = 1;
  for (char c : text) lines += c == '\n';

  eng::testing::ScriptError error;
  const auto steps = eng::testing::parseScript(text, &error);
  if (!steps) {
    if (error.line < 1 || error.line > lines) fault("the error names a line that does not exist");
    if (error.message.rfind("line " + std::to_string(error.line) + ": ", 0) != 0) fault("the error has no line");
    return 0;
  }
  int previous = 0;
  for (const ScriptStep& s : *steps) {
    // Strictly increasing, so one line yields at most one step, and starting from 0 also forces
    // the first number to be at least 1. Gaps are fine.
    if (s.line <= previous || s.line > lines) fault("step lines out of order");
    previous = s.line;
    // Checked for every kind, so fields a step does not use must hold finite values too.
    for (float v : {s.seconds, s.x1, s.y1, s.x2, s.y2})
      if (!std::isfinite(v)) fault("a value is not finite");
    // Relies on the finite check before it, because NaN < 0 is false.
    if (s.seconds < 0) fault("a negative time");
    if (s.frames < 0 || s.frames > eng::testing::kMaxScriptFrames) fault("a frame count out of range");
    if (!std::isfinite(s.input.at.x) || !std::isfinite(s.input.at.y)) fault("an input coordinate is not finite");
    if ((s.kind == ScriptStep::Kind::Shot || s.kind == ScriptStep::Kind::Dump) && s.path.empty())
      fault("a file step without a file");
    // An empty name would be written as a bare "tap ", with nothing left to identify the node.
    if (s.kind == ScriptStep::Kind::TapNode && s.name.empty()) fault("a tap on a node without a name");
  }
  const std::string written = writeScript(*steps);
  const auto again = eng::testing::parseScript(written, &error);
  if (!again) fault(("written back, the script is refused: " + error.message).c_str());
  // Must precede the loop, which uses the first list's size to index both.
  if (again->size() != steps->size()) fault("written back, the step count differs");
  for (std::size_t k = 0; k < steps->size(); ++k)
    if (!sameStep((*steps)[k], (*again)[k])) fault("written back, a step differs");
  return 0;
}
