#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  struct Setting {
    std::string key;
    bool isBool;
    int value;
  };
  std::vector<Setting> sets;
  std::string script;
  // The screen the main scene opens first: "" (the normal flow) or "classic".
  std::string start;
  // Folder the screen gallery is drawn into (headless); empty: no gallery.
  std::string gallery;
  // The desktop stand-in of the platform services (--sdk KEY=VALUE).
  DesktopSdkOptions sdk;
};

// Parses argv; on a bad option returns nullopt with a message.
[[nodiscard]] std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string* error);
[[nodiscard]] const char* runnerUsage();
