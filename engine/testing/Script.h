#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::testing {

// One step of a headless script. Coordinates are design units.
struct ScriptStep {
  enum class Kind { Wait, Tap, TapNode, Drag, KeyBack, Background, Foreground, Shot, Dump, Quit };
  Kind kind = Kind::Wait;
  int line = 0;
  float seconds = 0;  // wait, drag (duration)
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string path;  // shot, dump
  std::string name;  // tap NAME
};

struct ScriptError {
  int line = 0;
  std::string message;  // "line 3: unknown step 'jump'"
};

// The longest a wait or a drag may last: an hour of game time is far beyond
// any scripted scene, and far below the frame count an int can hold.
inline constexpr float kMaxStepSeconds = 3600.0f;

// Parses a script: one step a line, `#` starts a comment, blank lines are
// skipped. Steps: wait SECONDS | tap X Y | tap NAME | drag X1 Y1 X2 Y2
// [SECONDS] | key back | background | foreground | shot FILE.png |
// dump FILE.json | quit. `tap NAME` names a node (a word that is not a
// number); the driver finds it when the step runs. Durations must be
// finite, at least 0 and at most kMaxStepSeconds. The first bad line is
// reported with its number.
[[nodiscard]] std::optional<std::vector<ScriptStep>> parseScript(std::string_view text, ScriptError* error);

}  // namespace eng::testing
