// The runner `tessary`: the game in a window, or headless under a script.
#include <string>
#include <vector>

#include "Runner.h"
#include "base/FrameProfile.h"

namespace {
// Before main, as early as this program's own code runs: what --profile
// counts its start from.
const bool kStartMarked = (eng::markProcessStart(), true);
}  // namespace

int main(int argc, char** argv) {
  eng::markProcessStart();
  std::vector<std::string> args(argv + 1, argv + argc);
  return runTessary(args);
}
