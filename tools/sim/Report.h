#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Simulation.h"

namespace sim {

// The spread of one figure over a run's games, exact: every value counts.
struct Distribution {
  std::string name;
  long long count = 0;
  long long sum = 0;
  int min = 0, max = 0;
  int p10 = 0, p25 = 0, p50 = 0, p75 = 0, p90 = 0, p99 = 0;  // nearest rank
  std::vector<int> sorted;                                   // every value, ascending

  [[nodiscard]] double mean() const { return count ? static_cast<double>(sum) / static_cast<double>(count) : 0.0; }
};
[[nodiscard]] Distribution distribution(std::string name, std::vector<int> values);

// What a run comes to.
struct Summary {
  RunOptions options;
  std::vector<Distribution> figures;  // score, placements, highest tile, ...
  std::array<long long, kGameEnds> ends{};
  std::uint64_t digest = 0;  // of every game's figures, in seed order
};
[[nodiscard]] Summary summarize(const RunOptions& options, const std::vector<GameRecord>& records);

// The table for the terminal (and the balance baseline): a heading line,
// then one line a figure and one for the ends.
[[nodiscard]] std::string tableText(const Summary& summary);
// The summary with a histogram of each figure (at most `bins` bins).
[[nodiscard]] nlohmann::json summaryJson(const Summary& summary, int bins = 40);

// A human-readable line-by-line difference of two texts; empty when equal.
[[nodiscard]] std::string lineDiff(const std::string& expected, const std::string& actual);

}  // namespace sim
