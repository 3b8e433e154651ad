#pragma once
#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Clock.h"
#include "platform/InputPath.h"

// A replay bundle: everything a run of the game took from outside, so that
// another run can play it again frame for frame and check that it comes out
// the same. The format (JSON lines, one object a line) is described in
// app/REPLAY.md; this is its reader and its line writer.
//
// The first line is the start: the format version, the program, the seed,
// the starting clock, the frame size, the runner's --set, --sdk and --start
// options, and the content of the writable directory the game reads (every
// settings key, every file). Then, in frame order, one line per input,
// stand-in report and digest, and last the end with its digest.

inline constexpr int kReplayFormatVersion = 1;
// Limits on what a bundle may hold; a larger one is refused as damaged.
inline constexpr std::size_t kMaxReplayBytes = 64u << 20;
inline constexpr std::size_t kMaxReplayFileBytes = 1u << 20;
inline constexpr std::size_t kMaxReplayStartBytes = 4u << 20;
inline constexpr std::size_t kMaxReplayFiles = 64;
inline constexpr std::size_t kMaxReplaySettings = 1024;
// A week of frames at 60 a second.
inline constexpr unsigned long kMaxReplayFrame = 60ul * 60 * 24 * 7 * 60;
// Touch coordinates are design units; anything farther out is no touch.
inline constexpr float kMaxReplayCoordinate = 1e6f;

struct ReplaySetting {
  std::string key;
  bool isBool = false;
  int value = 0;
  bool operator==(const ReplaySetting&) const = default;
};

struct ReplayStart {
  int formatVersion = kReplayFormatVersion;
  std::string program;  // "tessary 2.1"
  std::optional<unsigned> seed;
  eng::LocalDateTime clock;
  // The game's frame in pixels, as the director had it at launch.
  int frameWidth = 540, frameHeight = 960;
  // The runner's options: the first screen ("" or "classic"), the --set
  // keys in order, the --sdk switches as given.
  std::string start;
  std::vector<ReplaySetting> sets;
  std::vector<std::string> sdk;
  // The settings store before the --set keys were written, sorted by key.
  std::vector<ReplaySetting> settings;
  // Files of the writable directory: name -> bytes.
  std::map<std::string, std::string> files;
  // Frames between two digests (information; the player checks every
  // digest the bundle holds, wherever it is).
  int digestEvery = 120;
};

// One line after the start.
struct ReplayEntry {
  enum class Kind {
    Input,   // handed to the game before the frame runs
    Report,  // a stand-in report, given during the frame
    Digest,  // the state between frames, before the frame's input
    End,     // the last line: the state at the end, after the frame's input
  };
  Kind kind = Kind::Input;
  unsigned long frame = 0;
  eng::InputEvent input;
  std::string report;
  // Digest and End: the parts as written (an object part holds only the
  // members that changed since the previous digest; null for one removed).
  nlohmann::json digest;
  int line = 0;  // where the reader found it
};

struct ReplayBundle {
  ReplayStart start;
  std::vector<ReplayEntry> entries;  // the last is the End
  [[nodiscard]] unsigned long endFrame() const { return entries.empty() ? 0 : entries.back().frame; }
};

// Reads a whole bundle. Anything damaged, foreign, out of order, too large
// or from a newer format gives nullopt and one line saying what and where.
[[nodiscard]] std::optional<ReplayBundle> readReplayBundle(std::string_view text, std::string* error);

// The lines of a bundle, without their newline.
[[nodiscard]] std::string replayStartLine(const ReplayStart& start);
[[nodiscard]] std::string replayEntryLine(const ReplayEntry& entry);

// A float as the shortest decimal that reads back (through a double, as
// JSON readers do) as the very same float.
[[nodiscard]] std::string replayNumber(float value);
// "YYYY-MM-DD HH:MM:SS".
[[nodiscard]] std::string replayClockText(const eng::LocalDateTime& time);
