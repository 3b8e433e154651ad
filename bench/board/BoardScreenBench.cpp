// The classic game screen at work: one frame of a busy board (per-frame
// updates, actions and the draw list, no rasterising), and one whole
// placement from touch to the end of its merge animation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/FrameProfile.h"
#include "base/Log.h"
#include "board/Hexagon.h"
#include "board/gameLayer.h"
#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/SkeletonAnimation.h"
#include "scene/TextureCache.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/LayoutLoader.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kW = 1370.25f;

// The data folder, store and sound of the benchmarks. It is torn down by
// main() when the benchmarks are done, while the engine's singletons and
// caches still live (at static destruction some of them are gone already).
struct Environment {
  Environment() {
    if (!std::getenv("TESSARY_RESOURCES")) {
      const auto exe = std::filesystem::read_symlink("/proc/self/exe");
      eng::FileUtils::instance().setResourceRoot((exe.parent_path() / "../../Resources").string());
    }
    dir = std::filesystem::temp_directory_path() / ("tessary-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    eng::FileUtils::instance().setWritablePath(dir.string());
    eng::SettingsStore::instance().open((dir / "settings.sqlite").string());
    eng::SettingsStore::instance().setBool(kKeyJiaocheng, true);
    eng::AudioEngine::instance().useRecordingBackend(true);
    eng::setLogQuiet(true);
    eng::Clock::instance().setSeed(1u);
  }
  void tearDown() {
    eng::Director::instance().reset();
    eng::ui::purgeLayoutCache();
    eng::SkeletonAnimation::purgeDataCache();
    eng::TextureCache::instance().removeAll();
    eng::Label::purgeFontCache();
    eng::SettingsStore::instance().close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

Environment* g_environment = nullptr;

Environment& environment() {
  if (!g_environment) g_environment = new Environment();
  return *g_environment;
}

// A running scene with the classic screen over a board of `tiles`.
gameLayer* buildScreen(const std::vector<board::Tile>& tiles, board::TileValue left = {3, false},
                       board::TileValue right = {3, false}) {
  environment();
  eng::Director& d = eng::Director::instance();
  d.reset();
  d.setFrameSize({540, 960});
  d.setDesignResolutionSize(1125, 2436, eng::ResolutionPolicy::FixedHeight);
  RuntimeParam::resetForTests();
  eng::FileUtils& files = eng::FileUtils::instance();
  files.writeFileAtomic(files.writablePath() + RuntimeParam::kClassicBoardFile,
                        board::writeBoardText(left, right, tiles));
  eng::Scene* scene = eng::Scene::create();
  d.runWithScene(scene);
  gameLayer* game = gameLayer::create();
  if (game) scene->addChild(game);
  for (int f = 0; f < 60; ++f) d.mainLoop(kFrame);
  return game;
}

// Sixteen tiles with no group: every cell but the middle three of row 2.
std::vector<board::Tile> busyBoard() {
  std::vector<board::Tile> tiles;
  int n = 1;
  for (const board::Cell& c : board::classicCells(kW, 2436)) {
    if (c.i == 2 && c.j >= 1 && c.j <= 3) continue;
    tiles.push_back({c.i, c.j, 20 + n++, false});
  }
  // Two 3s beside the middle cell: a 3 placed there merges.
  tiles.push_back({2, 1, 3, false});
  tiles.push_back({2, 3, 3, false});
  return tiles;
}

void BM_ClassicScreenFrame(benchmark::State& state) {
  if (!buildScreen(busyBoard())) {
    state.SkipWithError("the game screen could not be built");
    return;
  }
  for (auto _ : state) eng::Director::instance().mainLoop(kFrame);
}
BENCHMARK(BM_ClassicScreenFrame);

// Touch, lift, drag over the middle cell, drop, the post-drop step with its
// merge, save and tray refill, and the frames of the merge animation and
// the chain's re-scan (65 frames in all).
void BM_ClassicPlacement(benchmark::State& state) {
  eng::Director& d = eng::Director::instance();
  const board::TraySlots slots = board::traySlots(kW);
  const eng::Vec2 from(slots.leftX + 97, slots.y + 113);
  const board::Cell target = board::classicCells(kW, 2436)[9];  // (2, 2)
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gameLayer* game = buildScreen(busyBoard());
    state.ResumeTiming();
    if (!game) {
      state.SkipWithError("the game screen could not be built");
      return;
    }
    eng::EventDispatcher& touches = d.eventDispatcher();
    touches.touchBegan(from);
    touches.touchMoved(from + eng::Vec2(1, 1));
    for (int f = 0; f < 15; ++f) d.mainLoop(kFrame);
    const eng::Vec2 finger =
        from + eng::Vec2(1, 1) + (eng::Vec2(target.x, target.y) - game->leftHexagon->getPosition());
    touches.touchMoved(finger);
    touches.touchEnded(finger);
    // The post-drop step, the merge animation and the re-scan of the chain.
    constexpr int kAfterDrop = 50;
    for (int f = 0; f < kAfterDrop; ++f) d.mainLoop(kFrame);
    frames += kAfterDrop + 15;
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClassicPlacement)->Unit(benchmark::kMillisecond);

// The busy sequence of scripts/profile/busy-classic.txt: the placed 8 merges
// three times in a chain (8s, 9s, 10s) while 300 coins count up, the hammer
// smashes a tile, a placement is taken back with an undo.
std::vector<board::Tile> chainBoard() {
  const int numbers[][3] = {{2, 1, 8},  {2, 3, 8},  {1, 1, 9},  {1, 2, 9},  {3, 2, 10}, {3, 3, 10},
                            {0, 1, 13}, {0, 2, 14}, {1, 0, 15}, {1, 3, 16}, {2, 0, 17}, {2, 4, 18},
                            {3, 1, 19}, {3, 4, 20}, {4, 2, 21}, {4, 3, 22}};
  std::vector<board::Tile> tiles;
  for (const auto& n : numbers) tiles.push_back({n[0], n[1], n[2], false});
  return tiles;
}

// Each frame's update plus draw list and its whole main loop, over every
// iteration, as p50 / p99 / max counters in microseconds.
void BM_BusyClassicSequence(benchmark::State& state) {
  eng::Director& d = eng::Director::instance();
  const board::TraySlots slots = board::traySlots(kW);
  const auto cells = board::classicCells(kW, 2436);
  auto cellAt = [&](int i, int j) {
    for (const board::Cell& c : cells)
      if (c.i == i && c.j == j) return c;
    return cells[0];
  };
  std::vector<double> work, wall;
  auto frame = [&](int count) {
    for (int f = 0; f < count; ++f) {
      d.mainLoop(kFrame);
      work.push_back(d.lastFrameWorkSeconds());
      wall.push_back(d.lastFrameSeconds());
    }
  };
  // A drag of the tray tile of `slotX` that drops it on (i, j).
  auto drop = [&](Hexagon* tile, float slotX, int i, int j) {
    eng::EventDispatcher& touches = d.eventDispatcher();
    const eng::Vec2 from(slotX + 97, slots.y + 113);
    touches.touchBegan(from);
    touches.touchMoved(from + eng::Vec2(1, 1));
    frame(15);
    const board::Cell target = cellAt(i, j);
    const eng::Vec2 finger = from + eng::Vec2(1, 1) + (eng::Vec2(target.x, target.y) - tile->getPosition());
    touches.touchMoved(finger);
    touches.touchEnded(finger);
  };
  for (auto _ : state) {
    state.PauseTiming();
    eng::SettingsStore::instance().setInt(kKeyMoney, 5000);
    gameLayer* game = buildScreen(chainBoard(), {8, false}, {1, false});
    state.ResumeTiming();
    if (!game) {
      state.SkipWithError("the game screen could not be built");
      return;
    }
    drop(game->leftHexagon.get(), slots.leftX, 2, 2);
    game->addMoneyEffect(300);
    frame(240);
    game->btnZhadanTouch();
    frame(30);
    const board::Cell smashed = cellAt(0, 2);
    d.eventDispatcher().touchBegan({smashed.x + 97, smashed.y + 113});
    frame(1);
    d.eventDispatcher().touchEnded({smashed.x + 97, smashed.y + 113});
    frame(90);
    drop(game->rightHexagon.get(), slots.rightX, 0, 0);
    frame(90);
    game->btnRollbackTouch();
    frame(120);
  }
  const eng::DurationSummary w = eng::summarize(work), f = eng::summarize(wall);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(work.size()), benchmark::Counter::kAvgIterations);
  state.counters["work_p50_us"] = w.p50 * 1e6;
  state.counters["work_p99_us"] = w.p99 * 1e6;
  state.counters["work_max_us"] = w.max * 1e6;
  state.counters["wall_p50_us"] = f.p50 * 1e6;
  state.counters["wall_p99_us"] = f.p99 * 1e6;
  state.counters["wall_max_us"] = f.max * 1e6;
}
BENCHMARK(BM_BusyClassicSequence)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_environment) {
    g_environment->tearDown();
    delete g_environment;
  }
  return 0;
}
