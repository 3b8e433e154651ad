#pragma once
#include <string>

#include "ReplayBundle.h"
#include "StateDigest.h"

class DesktopSdk;

// Records the running game as a replay bundle, in memory: every input that
// passes InputPath, every report the desktop stand-in gives, a digest every
// `digestEvery` frames and one at the end. The frame of each line is the
// director's loop count (Director::getLoopCount) when it happened.
//
// Made before the app starts: it reads the starting content of the writable
// directory and the settings store then (so make it after the store is open
// and before the --set keys are written). begin() comes right after the
// launch; from then on it hangs on the director's frame-end hook, InputPath's
// observer and the stand-in's report observer, and lets go of all three
// when destroyed. It must not outlive the stand-in. Main thread only.
class ReplayRecorder {
 public:
  // `start` holds the run's options; its settings and files are read here.
  ReplayRecorder(ReplayStart start, DesktopSdk& sdk);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;  // its hooks point at it
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Takes the frame size the game got, the frame-0 digest; starts listening.
  void begin();
  // The whole bundle as it stands: everything so far and an end line with a
  // digest of now. Once the run is over this is the recording.
  [[nodiscard]] std::string bundle();
  // Writes bundle() to `path` whole or not at all.
  bool write(const std::string& path);
  [[nodiscard]] const ReplayStart& start() const { return start_; }
  // Frames recorded so far.
  [[nodiscard]] unsigned long frame() const;

 private:
  void add(ReplayEntry entry);
  void onFrameEnd();
  [[nodiscard]] ReplayEntry digestNow(ReplayEntry::Kind kind);

  ReplayStart start_;
  DesktopSdk& sdk_;
  std::string lines_;  // every line after the start, each with its newline
  DigestTrack track_;
  // Past a week of frames the recording stops, holding the end it had then.
  bool full_ = false;
  std::string fullEnd_;
};
