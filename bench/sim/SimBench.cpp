#include <benchmark/benchmark.h>

#include <thread>

#include "Simulation.h"

namespace {

// One whole game from its seed to its end, a new seed each time; the coins
// carry over as in a player's run.
void BM_Game(benchmark::State& state) {
  const auto bot = static_cast<sim::BotKind>(state.range(0));
  unsigned seed = 1;
  long long coins = 0;
  long long placements = 0;
  for (auto _ : state) {
    if (seed % 100 == 1) coins = 0;
    const sim::GameRecord r = sim::playGame(seed++, bot, coins);
    placements += r.placements;
    benchmark::DoNotOptimize(r.score);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["placements/game"] =
      benchmark::Counter(static_cast<double>(placements) / static_cast<double>(state.iterations()));
  state.SetLabel(sim::botName(bot));
}
BENCHMARK(BM_Game)
    ->Arg(static_cast<int>(sim::BotKind::Random))
    ->Arg(static_cast<int>(sim::BotKind::Greedy))
    ->Arg(static_cast<int>(sim::BotKind::Lookahead))
    ->Unit(benchmark::kMicrosecond);

// A run of greedy games on 1, 2, 4 ... threads up to every core: games a
// second in all (items/s) and for each thread.
void BM_GreedyRun(benchmark::State& state) {
  sim::RunOptions o;
  o.bot = sim::BotKind::Greedy;
  o.games = 20000;
  o.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::vector<sim::GameRecord> r = sim::runGames(o);
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations() * o.games);
  state.counters["games/s a thread"] = benchmark::Counter(
      static_cast<double>(state.iterations() * o.games) / static_cast<double>(o.threads), benchmark::Counter::kIsRate);
}
void threadCounts(benchmark::internal::Benchmark* b) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int t = 1; t < cores; t *= 2) b->Arg(t);
  b->Arg(cores);
}
BENCHMARK(BM_GreedyRun)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
