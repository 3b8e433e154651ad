// The runner `tessary`: the game in a window, or headless under a script.
#include <string>
#include <vector>

#include "Runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return runTessary(args);
}
