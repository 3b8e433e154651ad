#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputPath.h"

namespace eng::testing {

// One step of a headless script. Coordinates are design units.
struct ScriptStep {
  enum class Kind { Wait, Tap, TapNode, Drag, KeyBack, Background, Foreground, Shot, Dump, Quit, Input, Frames };
  Kind kind = Kind::Wait;
  int line = 0;
  float seconds = 0;  // wait, drag (duration)
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string path;  // shot, dump
  std::string name;  // tap NAME
  InputEvent input;  // input: handed to the game as it is, without a frame
  int frames = 0;    // frames
};

struct ScriptError {
  int line = 0;
  std::string message;  // "line 3: unknown step 'jump'"
};

// The longest a wait or a drag may last: an hour of game time is far beyond
// any scripted scene, and far below the frame count an int can hold.
inline constexpr float kMaxStepSeconds = 3600.0f;

// Parses a script: one step a line, `#` starts a comment, blank lines are
// skipped. Steps that run frames: wait SECONDS | tap X Y | tap NAME |
// drag X1 Y1 X2 Y2 [SECONDS] | key back | background | foreground |
// frames N. `tap NAME` names a node (a word that is not a number); the
// driver finds it when the step runs. Steps that hand one input to the game
// without running a frame (what a recording turned into a script is written
// in): touch down X Y | touch move X Y | touch up X Y | touch cancel |
// key NAME down | key NAME up (NAME back, backspace, enter or space) |
// app background | app foreground | window W H (the window's new size in
// pixels) | clock YYYY-MM-DD HH:MM:SS. Others: shot FILE.png |
// dump FILE.json | quit. Durations must be finite, at least 0 and at most
// kMaxStepSeconds; a `frames` step runs at most kMaxScriptFrames. The first
// bad line is
// reported with its number.
[[nodiscard]] std::optional<std::vector<ScriptStep>> parseScript(std::string_view text, ScriptError* error);

// One step as a script line (no newline), read back by parseScript as the
// same step: numbers are written with every digit a float needs.
[[nodiscard]] std::string formatScriptStep(const ScriptStep& step);
// The most frames one `frames` step may run: the frames of the longest wait.
inline constexpr int kMaxScriptFrames = static_cast<int>(kMaxStepSeconds) * 60;

}  // namespace eng::testing
