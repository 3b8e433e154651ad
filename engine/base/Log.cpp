/*
 * Formats messages and passes each finished line to stderr, unless silenced, and to an installed
 * sink. Both settings are function-local statics, created on first use.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
bool& quiet() {
  static bool q = false;
  return q;
}
}  // namespace

void logLine(std::string_view line) {
  if (!quiet()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  if (sink()) sink()(line);
}

void logf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measuring consumes an argument list, so it works on a copy.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    // One extra byte for the terminating null, trimmed off again afterwards.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  va_end(args);
  logLine(text);
}

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void setLogQuiet(bool q) {
  quiet() = q;
}

}  // namespace eng
