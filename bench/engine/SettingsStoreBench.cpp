// Cost of one settings write: every coin credit, counter tick and switch
// press is one setInt committed to disk with a full sync.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "io/SettingsStore.h"

namespace {

std::string scratchStore() {
  auto dir = std::filesystem::temp_directory_path() / "tessary-bench-settings";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return (dir / "settings.sqlite").string();
}

void BM_SettingsSetInt(benchmark::State& state) {
  auto& store = eng::SettingsStore::instance();
  const std::string path = scratchStore();
  store.open(path);
  int value = 0;
  for (auto _ : state) store.setInt("money", ++value);
  store.close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SettingsSetInt)->Unit(benchmark::kMicrosecond);

void BM_SettingsGetInt(benchmark::State& state) {
  auto& store = eng::SettingsStore::instance();
  const std::string path = scratchStore();
  store.open(path);
  store.setInt("money", 1);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt("money"));
  store.close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SettingsGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
