#pragma once
#include <string>
#include <vector>

// Runs the game as the command line says; returns the process exit code
// (0 fine, 2 bad options or a bad script line, 1 the app could not start).
int runTessary(const std::vector<std::string>& args);
