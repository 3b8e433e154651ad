#pragma once
#include <string>

// Renders every screen layout of the game, headless, into PNG pictures in
// `dir` so a person can look at all of them at once: each layout at the last
// frame of its opening range (the home screen also half-way through it), the
// game screens over a dealt board and tray, at a desktop window (540 x 960)
// and a tall phone (1080 x 2400); the board's cell and tile layouts
// enlarged; then a contact sheet of every picture, `dir`/index.png. A
// relative `dir` is relative to the current directory.
//
// Runs on the main thread with the engine set up for a headless run (the
// director, file utilities and a recording audio backend); it runs its own
// scene and leaves the director reset. Returns 0 when every picture was
// written, 1 when the folder cannot be made or a picture failed (each failure
// is logged and the rest are still drawn).
int runGallery(const std::string& dir);
