#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/ScratchDir.h"

namespace testing_support {

// What a run of the real runner printed and how it ended.
struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// The text as one single-quoted shell word.
inline std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs `command` through the shell and collects what it prints.
inline RunResult runCommand(const std::string& command) {
  RunResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs `runner` headless over `script` (written to dir/script.txt), with the
// data directory dir/data, a fixed clock and the extra options.
inline RunResult runScript(const std::string& runner, const ScratchDir& dir, const std::string& script,
                           const std::string& options = "") {
  dir.put("script.txt", script);
  return runCommand(runner + " --headless --data-dir " + shellQuote(dir / "data") +
                    " --clock '2026-12-23 10:00:00' " + options + " --script " + shellQuote(dir / "script.txt"));
}

// A dump file; a discarded value when it is missing or not JSON.
inline nlohmann::json readJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str(), nullptr, false);
}

// The first node of a dumped scene graph with that class (any, when empty)
// and name (any, when null), depth first.
inline const nlohmann::json* findDumpedNode(const nlohmann::json& node, const std::string& cls,
                                            const char* name = nullptr) {
  if ((cls.empty() || node.value("class", "") == cls) && (!name || node.value("name", "") == name)) return &node;
  if (node.contains("children"))
    for (const auto& c : node["children"])
      if (const nlohmann::json* found = findDumpedNode(c, cls, name)) return found;
  return nullptr;
}

inline int countDumpedClass(const nlohmann::json& node, const std::string& cls) {
  int n = node.value("class", "") == cls ? 1 : 0;
  if (node.contains("children"))
    for (const auto& c : node["children"]) n += countDumpedClass(c, cls);
  return n;
}

}  // namespace testing_support
