// fuzz_settings_store: any bytes as the settings store file, opened the way
// the game opens it (a damaged file is salvaged key by key and set aside).
// Nothing may crash or hang; whatever opens holds only well-typed values,
// takes a new value and keeps it over a reopen; a salvaged store keeps what
// it salvaged; the damaged bytes are kept, untouched, beside it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Log.h"
#include "common/FuzzScratch.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "settings store: %s\n", what);
  std::abort();
}

const std::string& folder() {
  static const std::string dir = [] {
    eng::setLogQuiet(true);
    std::string d = fuzzscratch::folder("fuzz-store");
    eng::FileUtils::instance().setWritablePath(d);
    return d;
  }();
  return dir;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = folder();
  fuzzscratch::clear(dir);
  const std::string path = dir + eng::SettingsStore::kDefaultFileName;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fault("cannot write the input file");
  }
  eng::SettingsStore& store = eng::SettingsStore::instance();
  const bool opened = store.open(path);
  const auto before = store.all();
  for (const auto& e : before) {
    if (e.isBool && e.value != 0 && e.value != 1) fault("a bool that is neither 0 nor 1");
    if (store.getInt(e.key) != e.value || !store.has(e.key)) fault("a listed key reads otherwise");
  }
  if (std::filesystem::exists(path + ".damaged-1") && readAll(path + ".damaged-1") != bytes)
    fault("the damaged file was changed on its way aside");
  store.setInt("fuzz-probe", 12345);
  store.close();
  if (opened) {
    if (!store.open(path)) fault("a store that opened once does not open again");
    if (store.getInt("fuzz-probe") != 12345) fault("a committed value is lost over a reopen");
    for (const auto& e : before)
      if (e.key != "fuzz-probe" && (!store.has(e.key) || store.getInt(e.key) != e.value))
        fault("a value read at open is lost over a reopen");
    store.close();
  }
  return 0;
}
