// fuzz_npk_file: any bytes as the game's package file "quillon" in the
// writable folder, read with the system's file functions the way the game
// reads it: opened, every entity read whole, and each read again through
// the picture loader's open-read-close path. Nothing may crash or hang, and
// both paths read the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "common/FuzzScratch.h"
#include "io/FileUtils.h"
#include "npk.h"
#include "NPKHelper.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "package file: %s\n", what);
  std::abort();
}

// Entities claiming more than this are not given a buffer by the fuzzer.
constexpr size_t kMaxBuffer = 8u << 20;

const std::string& packagePath() {
  static const std::string path = [] {
    eng::setLogQuiet(true);
    const std::string dir = fuzzscratch::folder("fuzz-npk-file");
    eng::FileUtils::instance().setWritablePath(dir);
    return NPKHelper::PackagePath();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = packagePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fault("cannot write the input file");
  }
  NPK_PACKAGE package = npk_package_open(path.c_str(), g_npkKeyAry);
  if (!package) {
    if (NPKHelper::ReadEntityReal(path, g_npkKeyAry, "a.png")) fault("an entity read from a package that does not open");
    return 0;
  }
  std::vector<uint8_t> buffer;
  int checked = 0;
  for (NPK_ENTITY e = npk_package_get_first_entity(package); e && checked < 8; e = npk_entity_next(e)) {
    const char* name = npk_entity_get_name(e);
    const size_t n = npk_entity_get_size(e);
    // The picture loader never asks for an empty name (it refuses one).
    if (!name || !*name || n > kMaxBuffer) continue;
    buffer.assign(n + 1, 0);
    const bool read = npk_entity_read(e, buffer.data()) == NPK_SUCCESS;
    // Names that differ only in case share a lookup; the first one wins.
    if (npk_package_get_entity(package, name) != e) continue;
    ++checked;
    const NPKHelper::Buffer again = NPKHelper::ReadEntityReal(path, g_npkKeyAry, name);
    if (read != static_cast<bool>(again)) fault("the two paths disagree on whether an entity reads");
    if (read && (again.size != n || (n > 0 && std::memcmp(again.data.get(), buffer.data(), n) != 0)))
      fault("the two paths read different bytes");
  }
  npk_package_close(package);
  return 0;
}
