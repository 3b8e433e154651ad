// Writes seed stores for fuzz_settings_store into the folder given: empty,
// a few keys of each type, the game's dozens of keys, and one large enough
// to span several pages.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Log.h"
#include "io/SettingsStore.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_store_fuzz_seeds OUT_DIR\n");
    return 2;
  }
  eng::setLogQuiet(true);
  const std::string out = std::string(argv[1]) + "/";
  const int sizes[] = {0, 3, 43, 400};
  for (int n : sizes) {
    const std::string work = out + "work.sqlite";
    std::remove(work.c_str());
    eng::SettingsStore& s = eng::SettingsStore::instance();
    s.open(work);
    for (int i = 0; i < n; ++i) {
      if (i % 3 == 0)
        s.setBool("flag" + std::to_string(i), i % 2 == 0);
      else
        s.setInt("key" + std::to_string(i), i * 7919 - 40000);
    }
    // Closing checkpoints the log into the main file, which is the seed.
    s.close();
    std::ifstream in(work, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream seed(out + "store-" + std::to_string(n) + ".sqlite", std::ios::binary);
    seed << bytes;
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((work + suffix).c_str());
  }
  return 0;
}
