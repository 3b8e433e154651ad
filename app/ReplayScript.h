#pragma once
#include <string>

#include "ReplayBundle.h"

// Writes a bundle's input as a headless script to `out`: `frames` steps
// between the inputs, each input as the step that hands it over without a
// frame, the stand-in's reports as comments (a script run's stand-in gives
// them itself, at the same frames), and `quit` at the end frame. The header
// says how to run it as the recording started. When the bundle starts from
// a non-empty writable directory, that directory (its files, and a settings
// store with its keys) is written to `out` + ".data", which must not exist
// yet. False, with a message on stderr, when something cannot be written.
bool writeReplayScript(const ReplayBundle& bundle, const std::string& bundleName, const std::string& out);
