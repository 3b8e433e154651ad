#pragma once
// A scratch folder of one fuzz target's process, on a memory disk where the
// machine has one: the readers under test sync what they write, and a sync
// to a real disk would cost more than the reading.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/FileUtils.h"

namespace fuzzscratch {

inline std::string folder(const char* target) {
  std::error_code ec;
  const std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm/" : "/tmp/";
  std::string dir = base + "tessary-" + target + "-" + std::to_string(::getpid()) + "/";
  eng::FileUtils::makeDirectories(dir);
  return dir;
}

// Empties the folder for the next input.
inline void clear(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace fuzzscratch
