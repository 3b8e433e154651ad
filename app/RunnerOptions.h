#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ReplayBundle.h"
#include "base/Clock.h"
#include "sdk/DesktopSdk.h"

// The runner's command line.
struct RunnerOptions {
  bool help = false;
  bool headless = false;
  std::string dataDir;
  std::optional<eng::LocalDateTime> clock;
  std::optional<unsigned> seed;
  int windowWidth = 540;
  int windowHeight = 960;
  // Settings keys written before the app starts: (key, value) where value is
  // an int or a bool.
  using Setting = ReplaySetting;
  std::vector<Setting> sets;
  std::string script;
  // The screen the main scene opens first: "" (the normal flow) or "classic".
  std::string start;
  // Folder the screen gallery is drawn into (headless); empty: no gallery.
  std::string gallery;
  // The desktop stand-in of the platform services (--sdk KEY=VALUE), and
  // the switches as given (a recording keeps them).
  DesktopSdkOptions sdk;
  std::vector<std::string> sdkSwitches;
  // --record FILE: the run is written as a replay bundle when it ends.
  std::string record;
  // --replay FILE: plays a bundle (with --verify: checks its digests; with
  // --to-script OUT: writes it as a script instead of playing it).
  std::string replay;
  bool verify = false;
  // --profile: the script's frames are measured and summed up at its end.
  bool profile = false;
  // --soak GAMES: whole classic games played by the runner itself (headless),
  // with the memory after each; 0: none.
  int soak = 0;
  std::string toScript;
};

// Parses argv; on a bad option returns nullopt with a message.
[[nodiscard]] std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string* error);
[[nodiscard]] const char* runnerUsage();
