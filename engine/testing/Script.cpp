/*
 * Converts between script text and step records, in both directions. parseScript cuts the text
 * into lines and words, lets the first word choose the kind of step, and checks every argument
 * before the step is stored. The first bad line ends the parse, and none of the steps read before
 * it are returned. formatScriptStep goes the other way, and relies on number to write floats that
 * parse back to the same value. Steps that wrap a single input event have their own spellings, so
 * that they stay distinct from the steps that also run frames.
 */
#include "testing/Script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace eng::testing {
namespace {

// Succeeds only when the whole word is one finite number: "12px" leaves characters over, "1e50"
// overflows and sets errno, and "inf" is stopped by the finite check. The output is written only
// on success.
bool parseNumber(const std::string& word, float* out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(word.c_str(), &end);
  if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// A wait or drag duration: a number from 0 to kMaxStepSeconds.
bool parseSeconds(const std::string& word, float* out) {
  // The value is stored before its range is checked, so the output may hold an out-of-range number
  // when this returns false. The callers drop the step in that case.
  return parseNumber(word, out) && *out >= 0 && *out <= kMaxStepSeconds;
}

// Parses the rejected word again to choose the message. "4000" is told about the 3600 second
// limit, while "-1" and "abc" are called bad numbers.
std::string secondsProblem(const std::string& word) {
  float v = 0;
  if (parseNumber(word, &v) && v > kMaxStepSeconds) {
    return "duration '" + word + "' is longer than the " + std::to_string(static_cast<int>(kMaxStepSeconds)) +
           " seconds a step may last";
  }
  return "bad number of seconds '" + word + "'";
}

// Reads a whole decimal number between lo and hi, both included. Signs are refused first because
// strtol would accept them, so "+5" fails even where 5 is allowed.
bool parseCount(const std::string& word, long lo, long hi, long* out) {
  if (word.empty() || word[0] == '+' || word[0] == '-') return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || end != word.c_str() + word.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// The fewest decimals that read back as the same float; nine significant
// digits for what plain decimals cannot hold.
std::string number(float v) {
  char buf[48];
  // Tries plain decimals, shortest first, until the text reads back as the same float: 0.25 gives
  // "0", then "0.2", then "0.25". The size limit keeps large values out of this loop.
  if (std::fabs(v) < 1e7f) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
      if (std::strtof(buf, nullptr) == v) return buf;
    }
  }
  // Nine significant digits are enough to restore any float. A tiny value such as 1e-12 ends up
  // here, since nine decimals would show it as zero.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

std::string twoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

std::optional<std::vector<ScriptStep>> parseScript(std::string_view text, ScriptError* error) {
  std::vector<ScriptStep> steps;
  int lineNo = 0;
  std::size_t pos = 0;
  // Returns the empty result itself, so each check can report and leave in one statement. The
  // error pointer may be null.
  auto fail = [&](const std::string& message) -> std::optional<std::vector<ScriptStep>> {
    if (error) {
      error->line = lineNo;
      error->message = "line " + std::to_string(lineNo) + ": " + message;
    }
    return std::nullopt;
  };
  // The last line needs no newline. When the text does end in one, an empty line follows it and is
  // skipped.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string line(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;
    // A '#' cuts the line wherever it stands, even inside a word, so file and node names in a
    // script cannot contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::vector<std::string> w;
    // Splitting on whitespace also drops indentation and the carriage return of a Windows line
    // ending. It means that no argument can contain a space.
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) {
      if (nl == text.size()) break;
      continue;
    }
    ScriptStep s;
    // Lines count from 1, blank and comment lines included, so the number matches what a text
    // editor shows.
    s.line = lineNo;
    const std::string& op = w[0];
    // Does no bounds check, so the caller must have checked the word count first.
    auto numbers = [&](std::size_t from, std::size_t count, float* out[]) -> bool {
      for (std::size_t i = 0; i < count; ++i)
        if (!parseNumber(w[from + i], out[i])) return false;
      return true;
    };
    if (op == "wait") {
      if (w.size() != 2) return fail("wait takes one number of seconds");
      if (!parseSeconds(w[1], &s.seconds)) return fail(secondsProblem(w[1]));
      s.kind = ScriptStep::Kind::Wait;
    } else if (op == "tap" && w.size() == 2) {
      // A node by name; a lone number is a tap missing its Y.
      float unused = 0;
      // "tap 100" is reported as an error here, while "tap start" becomes a search for a node of
      // that name.
      if (parseNumber(w[1], &unused)) return fail("tap takes X Y or a node NAME");
      s.kind = ScriptStep::Kind::TapNode;
      s.name = w[1];
    } else if (op == "tap") {
      if (w.size() != 3) return fail("tap takes X Y or a node NAME");
      float* o[] = {&s.x1, &s.y1};
      if (!numbers(1, 2, o)) return fail("bad coordinate in tap");
      s.kind = ScriptStep::Kind::Tap;
    } else if (op == "drag") {
      if (w.size() != 5 && w.size() != 6) return fail("drag takes X1 Y1 X2 Y2 [SECONDS]");
      float* o[] = {&s.x1, &s.y1, &s.x2, &s.y2};
      if (!numbers(1, 4, o)) return fail("bad coordinate in drag");
      // The duration when none is given, which the driver turns into 15 moves.
      s.seconds = 0.25f;
      if (w.size() == 6) {
        if (!parseSeconds(w[5], &s.seconds)) return fail(secondsProblem(w[5]));
      }
      s.kind = ScriptStep::Kind::Drag;
    } else if (op == "key") {
      if (w.size() == 2) {
        if (w[1] != "back") return fail("only 'key back' is known; other keys take down or up");
        s.kind = ScriptStep::Kind::KeyBack;
      } else {
        // With any word count but three the key stays empty, and the test below then fails before
        // it reads w[2].
        const auto key = w.size() == 3 ? keyCodeFromName(w[1]) : std::nullopt;
        if (!key || (w[2] != "down" && w[2] != "up"))
          return fail("key takes back, or NAME down|up (NAME back, backspace, enter or space)");
        s.kind = ScriptStep::Kind::Input;
        // This only delivers the event. "key back" is the form that sends both press and release
        // and then runs a frame.
        s.input =
            InputEvent::keyEvent(w[2] == "down" ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased, *key);
      }
    } else if (op == "touch") {
      using K = InputEvent::Kind;
      // A lone "touch" leaves this empty and ends in the general message below.
      const std::string what = w.size() > 1 ? w[1] : "";
      s.kind = ScriptStep::Kind::Input;
      if (what == "cancel") {
        if (w.size() != 2) return fail("touch cancel takes nothing more");
        s.input = InputEvent::plain(K::TouchCancelled);
      } else if (what == "down" || what == "move" || what == "up") {
        if (w.size() != 4) return fail("touch " + what + " takes X Y");
        // The step's own coordinates serve as working space here; the driver reads the position
        // from the event.
        float* o[] = {&s.x1, &s.y1};
        if (!numbers(2, 2, o)) return fail("bad coordinate in touch " + what);
        s.input = InputEvent::touch(what == "down"   ? K::TouchBegan
                                    : what == "move" ? K::TouchMoved
                                                     : K::TouchEnded,
                                    {s.x1, s.y1});
      } else {
        return fail("touch takes down X Y, move X Y, up X Y or cancel");
      }
    } else if (op == "app") {
      if (w.size() != 2 || (w[1] != "background" && w[1] != "foreground"))
        return fail("app takes background or foreground");
      s.kind = ScriptStep::Kind::Input;
      // Unlike the bare words "background" and "foreground", which run a frame after the event,
      // these forms only deliver it.
      s.input = InputEvent::plain(w[1] == "background" ? InputEvent::Kind::Background : InputEvent::Kind::Foreground);
    } else if (op == "window") {
      long width = 0, height = 0;
      if (w.size() != 3 || !parseCount(w[1], 1, static_cast<long>(kMaxFrameSide), &width) ||
          !parseCount(w[2], 1, static_cast<long>(kMaxFrameSide), &height)) {
        return fail("window takes W H, whole pixels from 1 to " + std::to_string(static_cast<long>(kMaxFrameSide)));
      }
      s.kind = ScriptStep::Kind::Input;
      s.input = InputEvent::frameSize(static_cast<float>(width), static_cast<float>(height));
    } else if (op == "clock") {
      // Date and time arrive as two words and are joined again with one space for the clock
      // parser.
      const std::string text = w.size() == 3 ? w[1] + " " + w[2] : "";
      const auto time = Clock::parse(text.c_str());
      if (!time) return fail("clock takes YYYY-MM-DD HH:MM:SS");
      s.kind = ScriptStep::Kind::Input;
      s.input = InputEvent::clockSet(*time);
    } else if (op == "frames") {
      long n = 0;
      if (w.size() != 2 || !parseCount(w[1], 0, kMaxScriptFrames, &n))
        return fail("frames takes a whole number from 0 to " + std::to_string(kMaxScriptFrames));
      s.kind = ScriptStep::Kind::Frames;
      // The cast cannot overflow, because the count was limited to kMaxScriptFrames, which is
      // 216000.
      s.frames = static_cast<int>(n);
    } else if (op == "background" || op == "foreground" || op == "quit") {
      if (w.size() != 1) return fail(op + " takes no argument");
      s.kind = op == "background"   ? ScriptStep::Kind::Background
               : op == "foreground" ? ScriptStep::Kind::Foreground
                                    : ScriptStep::Kind::Quit;
    } else if (op == "shot" || op == "dump") {
      if (w.size() != 2) return fail(op + " takes one file name");
      s.kind = op == "shot" ? ScriptStep::Kind::Shot : ScriptStep::Kind::Dump;
      s.path = w[1];
    } else {
      return fail("unknown step '" + op + "'");
    }
    steps.push_back(std::move(s));
    if (nl == text.size()) break;
  }
  return steps;
}

// Works in two stages: the first switch returns for every kind of step except Input, and the
// second one spells out the event that an Input step holds.
std::string formatScriptStep(const ScriptStep& s) {
  using K = ScriptStep::Kind;
  switch (s.kind) {
    case K::Wait:
      return "wait " + number(s.seconds);
    case K::Tap:
      return "tap " + number(s.x1) + " " + number(s.y1);
    case K::TapNode:
      return "tap " + s.name;
    case K::Drag:
      // The duration is always written, so "drag 0 0 10 0" comes back as "drag 0 0 10 0 0.25",
      // which parses to the same drag.
      return "drag " + number(s.x1) + " " + number(s.y1) + " " + number(s.x2) + " " + number(s.y2) + " " +
             number(s.seconds);
    case K::KeyBack:
      return "key back";
    case K::Background:
      return "background";
    case K::Foreground:
      return "foreground";
    case K::Shot:
      return "shot " + s.path;
    case K::Dump:
      return "dump " + s.path;
    case K::Quit:
      return "quit";
    case K::Frames:
      return "frames " + std::to_string(s.frames);
    case K::Input:
      break;
  }
  const InputEvent& e = s.input;
  const std::string at = number(e.at.x) + " " + number(e.at.y);
  switch (e.kind) {
    case InputEvent::Kind::TouchBegan:
      return "touch down " + at;
    case InputEvent::Kind::TouchMoved:
      return "touch move " + at;
    case InputEvent::Kind::TouchEnded:
      return "touch up " + at;
    case InputEvent::Kind::TouchCancelled:
      return "touch cancel";
    case InputEvent::Kind::KeyPressed:
      // The trailing word keeps "key back down" apart from the two-word "key back", which is a
      // different step.
      return "key " + std::string(keyCodeName(e.key)) + " down";
    case InputEvent::Kind::KeyReleased:
      return "key " + std::string(keyCodeName(e.key)) + " up";
    case InputEvent::Kind::Background:
      return "app background";
    case InputEvent::Kind::Foreground:
      return "app foreground";
    case InputEvent::Kind::FrameSize:
      // Rounded to whole numbers because the parser accepts nothing else for a window size.
      return "window " + std::to_string(std::lround(e.at.x)) + " " + std::to_string(std::lround(e.at.y));
    case InputEvent::Kind::ClockSet: {
      const LocalDateTime& t = e.clock;
      // The padded fields keep the fixed-width form that the clock step asks for, so 7 is written
      // as "07".
      return "clock " + std::to_string(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + " " +
             twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
    }
  }
  // Reached only for an event kind that the switch does not cover. The text starts with '#', so
  // parseScript skips it as a comment.
  return "# ?";
}

}  // namespace eng::testing
