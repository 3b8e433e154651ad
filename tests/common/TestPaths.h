#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

// The built runtime resource folder and the source tree. ctest passes them
// in TESSARY_RESOURCES and TESSARY_SOURCE_DIR; a test binary run by hand
// falls back to the folders of the build it belongs to (compiled in by
// tessary_test_paths). Empty only when neither is known.
inline std::filesystem::path pathFromEnvironment(const char* variable, const char* built) {
  const char* dir = std::getenv(variable);
  if (dir && dir[0] != '\0') return std::filesystem::path(dir);
  return std::filesystem::path(built);
}

inline std::filesystem::path resourceDir() {
#ifdef TESSARY_RESOURCE_DIR
  return pathFromEnvironment("TESSARY_RESOURCES", TESSARY_RESOURCE_DIR);
#else
  return pathFromEnvironment("TESSARY_RESOURCES", "");
#endif
}

inline std::filesystem::path sourceDir() {
#ifdef TESSARY_SOURCE_TREE
  return pathFromEnvironment("TESSARY_SOURCE_DIR", TESSARY_SOURCE_TREE);
#else
  return pathFromEnvironment("TESSARY_SOURCE_DIR", "");
#endif
}

// A whole file's bytes; empty when it cannot be read.
inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
