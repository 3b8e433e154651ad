#pragma once

// Run-time choices made before the main scene is built (the runner's
// `--start`). The main scene reads them when it builds itself; they change no
// settings key. One instance per process; main thread only.
struct StartOptions {
  enum class Screen {
    Default,  // the normal first screen of the main scene
    Classic,  // open the classic game screen at once (quick play, development)
    Single,   // open the second mode's screen at once, unlocked or not
  };
  Screen start = Screen::Default;

  static StartOptions& instance();
};
