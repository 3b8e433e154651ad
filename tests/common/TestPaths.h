#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

// The built runtime resource folder and the source tree, as ctest passes
// them to every test (empty when a test binary is run without them).
inline std::filesystem::path resourceDir() {
  const char* dir = std::getenv("TESSARY_RESOURCES");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

inline std::filesystem::path sourceDir() {
  const char* dir = std::getenv("TESSARY_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// A whole file's bytes; empty when it cannot be read.
inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
