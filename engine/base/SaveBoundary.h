#pragma once

namespace eng {

// Marks the moments at which saved state changes on disk: a temporary file
// opened, written, synced, renamed into place; a file removed; a settings
// commit. The crash test kills the game at each of these in turn to prove
// that a kill at any moment loses nothing.
//
// This is a test aid, compiled in only with the build option
// TESSARY_FAULT_INJECTION (on in the debug and sanitizer presets, off in
// release, where every call does nothing). With it, two environment
// variables are read once, on the first boundary:
//   TESSARY_KILL_AT=N      the process sends itself SIGKILL on reaching the
//                          N-th boundary (1-based), before that step is done
//   TESSARY_SAVE_TRACE=F   the runner appends what it saved to F after each
//                          frame in which a boundary was passed
// Main thread only.
void saveBoundary(const char* what);

// Boundaries passed so far in this process (0 when the aid is compiled out).
[[nodiscard]] unsigned long saveBoundaryCount();

// True when the aid is compiled in.
[[nodiscard]] bool saveBoundariesEnabled();

}  // namespace eng
