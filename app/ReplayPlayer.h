#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ReplayBundle.h"
#include "StateDigest.h"

class DesktopSdk;

// Plays a bundle's lines into the running game: before each frame the
// inputs the recording handed over then, during it the stand-in reports it
// gave then (the stand-in gives none of its own meanwhile), and between
// frames it takes the state wherever the recording took a digest. With
// `verify` it compares each digest and stops at the first that differs, or
// at a report the stand-in cannot give.
//
// Made after the app has been launched over the bundle's start; begin()
// handles frame 0 and hangs on the director's frame-end hook and the
// stand-in's report source, and destruction lets go of both. The caller
// runs frames until finished(). Must not outlive the bundle or the stand-in.
// Main thread only.
class ReplayPlayer {
 public:
  ReplayPlayer(const ReplayBundle& bundle, DesktopSdk& sdk, bool verify);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;  // its hooks point at it
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  void begin();
  // The end of the bundle was reached, or verification stopped at a
  // difference.
  [[nodiscard]] bool finished() const { return finished_; }
  // The run ended before the bundle's end (`why` says how).
  void stoppedEarly(const std::string& why);
  // The first difference found ("frame 600: score 90, recorded 72"), or
  // empty. Differences are only looked for when verifying.
  [[nodiscard]] const std::string& difference() const { return difference_; }
  [[nodiscard]] std::size_t digestsChecked() const { return checked_; }
  // The whole state at the end as the replay reached it (once finished
  // without a difference).
  [[nodiscard]] const nlohmann::json& finalDigest() const { return final_; }

 private:
  void onFrameEnd();
  void atFrame(unsigned long frame);
  void check(const ReplayEntry& entry);
  std::vector<std::string> reportsNow();
  void differ(unsigned long frame, const std::string& what);

  const ReplayBundle& bundle_;
  DesktopSdk& sdk_;
  bool verify_;
  std::size_t next_ = 0;  // the first entry not yet played
  DigestTrack track_;
  bool finished_ = false;
  std::size_t checked_ = 0;
  std::string difference_;
  nlohmann::json final_;
};
