#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// The engine log. Every line goes to stderr (or the platform log) and to the
// sink, if one is installed; tests install a sink to assert on lines.
// Printf-style: logf("year = %d", y).
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(std::string_view line);

using LogSink = std::function<void(std::string_view line)>;
// Installs a sink (empty to remove); returns the previous one.
LogSink setLogSink(LogSink sink);
// Silences the stderr copy (the sink still receives every line).
void setLogQuiet(bool quiet);

}  // namespace eng
