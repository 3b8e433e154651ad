#include "testing/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace eng::testing {
namespace {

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
  return parseNumber(word, out) && *out >= 0 && *out <= kMaxStepSeconds;
}

std::string secondsProblem(const std::string& word) {
  float v = 0;
  if (parseNumber(word, &v) && v > kMaxStepSeconds) {
    return "duration '" + word + "' is longer than the " + std::to_string(static_cast<int>(kMaxStepSeconds)) +
           " seconds a step may last";
  }
  return "bad number of seconds '" + word + "'";
}

}  // namespace

std::optional<std::vector<ScriptStep>> parseScript(std::string_view text, ScriptError* error) {
  std::vector<ScriptStep> steps;
  int lineNo = 0;
  std::size_t pos = 0;
  auto fail = [&](const std::string& message) -> std::optional<std::vector<ScriptStep>> {
    if (error) {
      error->line = lineNo;
      error->message = "line " + std::to_string(lineNo) + ": " + message;
    }
    return std::nullopt;
  };
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string line(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) {
      if (nl == text.size()) break;
      continue;
    }
    ScriptStep s;
    s.line = lineNo;
    const std::string& op = w[0];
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
      s.seconds = 0.25f;
      if (w.size() == 6) {
        if (!parseSeconds(w[5], &s.seconds)) return fail(secondsProblem(w[5]));
      }
      s.kind = ScriptStep::Kind::Drag;
    } else if (op == "key") {
      if (w.size() != 2 || w[1] != "back") return fail("only 'key back' is known");
      s.kind = ScriptStep::Kind::KeyBack;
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

}  // namespace eng::testing
