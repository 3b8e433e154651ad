/*
 * Boils a run's game records down to sorted distributions, end counts and a digest, and renders
 * them as a text table or as JSON. summarize pulls one figure at a time out of the records and
 * hands the values to distribution, whose sorted list yields the extremes, the percentiles and
 * later the histogram. tableText and summaryJson read the finished Summary and change nothing in
 * it. lineDiff stands apart and compares two texts by line number.
 */
#include "Report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

// Needs the values in ascending order; an empty list gives 0.
int nearestRank(const std::vector<int>& sorted, int percent) {
  if (sorted.empty()) return 0;
  // The smallest value with at least `percent` per cent of the games at or below it.
  const long long n = static_cast<long long>(sorted.size());
  // Adding 99 rounds the division up: for 15 values and 10 per cent, 249 / 100 gives rank 2, which
  // is index 1.
  long long rank = (percent * n + 99) / 100;
  rank = std::clamp(rank, 1LL, n);
  return sorted[static_cast<std::size_t>(rank - 1)];
}

// The result holds at most 255 characters, as snprintf cuts the rest, so lineDiff appends its
// lines of unknown length directly.
std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// Bytes go in from the lowest up, whatever the machine's byte order, and h carries over from call
// to call, so the order of the calls is part of the digest.
void mix(std::uint64_t& h, long long v) {
  // FNV-1a over the value's eight bytes.
  for (int b = 0; b < 8; ++b) {
    h ^= static_cast<std::uint64_t>(v >> (8 * b)) & 0xFFu;
    h *= 0x100000001B3ull;
  }
}

// getline drops the line ends, so a text with a final newline and one without it give the same
// lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

Distribution distribution(std::string name, std::vector<int> values) {
  Distribution d;
  d.name = std::move(name);
  // The extremes and nearestRank below rely on this order.
  std::sort(values.begin(), values.end());
  d.count = static_cast<long long>(values.size());
  for (int v : values) d.sum += v;
  if (!values.empty()) {
    d.min = values.front();
    d.max = values.back();
  }
  d.p10 = nearestRank(values, 10);
  d.p25 = nearestRank(values, 25);
  d.p50 = nearestRank(values, 50);
  d.p75 = nearestRank(values, 75);
  d.p90 = nearestRank(values, 90);
  d.p99 = nearestRank(values, 99);
  // Moved last, because everything above still reads the values.
  d.sorted = std::move(values);
  return d;
}

Summary summarize(const RunOptions& options, const std::vector<GameRecord>& records) {
  Summary s;
  s.options = options;
  struct Figure {
    const char* name;
    long long (*get)(const GameRecord&);
  };
  // The order here sets the order of the figures in the table and the JSON and also feeds the
  // digest, so adding, removing or moving an entry changes the digest of the same games.
  static const Figure figures[] = {
      {"final score", [](const GameRecord& r) -> long long { return r.score; }},
      {"placements", [](const GameRecord& r) -> long long { return r.placements; }},
      {"highest tile", [](const GameRecord& r) -> long long { return r.highestTile; }},
      {"coins paid", [](const GameRecord& r) -> long long { return r.reward; }},
      {"coins held", [](const GameRecord& r) -> long long { return r.coins; }},
      {"tools resolved", [](const GameRecord& r) -> long long { return r.toolsResolved; }},
      {"tools fizzled", [](const GameRecord& r) -> long long { return r.toolsFizzled; }},
      {"hammer blows", [](const GameRecord& r) -> long long { return r.hammers; }},
      {"undos", [](const GameRecord& r) -> long long { return r.undos; }},
  };
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const Figure& f : figures) {
    std::vector<int> values;
    values.reserve(records.size());
    for (const GameRecord& r : records) {
      const long long v = f.get(r);
      // The distributions hold ints, so larger values stop at the int limits; the digest below
      // takes the unclamped value.
      values.push_back(static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)));
    }
    s.figures.push_back(distribution(f.name, std::move(values)));
  }
  // Goes game by game, so the same records in another order give another digest.
  for (const GameRecord& r : records) {
    // The end serves as an index and must stay below kGameEnds.
    ++s.ends[static_cast<std::size_t>(r.end)];
    for (const Figure& f : figures) mix(h, f.get(r));
    mix(h, static_cast<long long>(r.end));
  }
  s.digest = h;
  return s;
}

std::string tableText(const Summary& s) {
  const RunOptions& o = s.options;
  std::string out =
      format("%s: %lld games, seeds %u..%u, %d games a player from %lld coins", botName(o.bot), o.games, o.firstSeed,
             o.firstSeed + static_cast<unsigned>(o.games > 0 ? o.games - 1 : 0), o.gamesPerPlayer, o.startCoins);
  if (o.maxPlacements < 100000) out += format(", at most %d placements", o.maxPlacements);
  out += "\n";
  out += format("  %-15s %11s %7s %7s %7s %7s %7s %7s %7s %8s\n", "", "mean", "min", "p10", "p25", "median", "p75",
                "p90", "p99", "max");
  for (const Distribution& d : s.figures) {
    out += format("  %-15s %11.3f %7d %7d %7d %7d %7d %7d %7d %8d\n", d.name.c_str(), d.mean(), d.min, d.p10, d.p25,
                  d.p50, d.p75, d.p90, d.p99, d.max);
  }
  out += "  ended:";
  for (int e = 0; e < kGameEnds; ++e) {
    const long long n = s.ends[static_cast<std::size_t>(e)];
    out += format(" %s %lld (%.1f%%)", endName(static_cast<GameEnd>(e)), n,
                  o.games > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(o.games) : 0.0);
  }
  out += format("\n  games digest %016" PRIx64 "\n", s.digest);
  return out;
}

nlohmann::json summaryJson(const Summary& s, int bins) {
  using nlohmann::json;
  const RunOptions& o = s.options;
  // The digest is written as 16 hex digits because many JSON readers keep numbers as doubles,
  // which cannot hold every 64-bit integer.
  json j = {{"bot", botName(o.bot)},
            {"games", o.games},
            {"firstSeed", o.firstSeed},
            {"gamesPerPlayer", o.gamesPerPlayer},
            {"startCoins", o.startCoins},
            {"maxPlacements", o.maxPlacements},
            {"digest", format("%016" PRIx64, s.digest)}};
  json ends = json::object();
  for (int e = 0; e < kGameEnds; ++e) ends[endName(static_cast<GameEnd>(e))] = s.ends[static_cast<std::size_t>(e)];
  j["ends"] = ends;
  json figures = json::array();
  for (const Distribution& d : s.figures) {
    // Bins of a whole width, so that every bin holds the same values.
    const long long span = static_cast<long long>(d.max) - d.min + 1;
    // Rounded up so the bins asked for suffice: values 0 to 99 in 40 bins give width 139 / 40 = 3
    // and 34 bins, with 99 landing in the last, index 33. No values at all give a span of 1 and a
    // single bin of count 0.
    const long long width = std::max(1LL, (span + bins - 1) / std::max(1, bins));
    std::vector<long long> counts(static_cast<std::size_t>((span + width - 1) / width), 0);
    for (int v : d.sorted) ++counts[static_cast<std::size_t>((static_cast<long long>(v) - d.min) / width)];
    figures.push_back({{"name", d.name},
                       {"mean", d.mean()},
                       {"min", d.min},
                       {"p10", d.p10},
                       {"p25", d.p25},
                       {"median", d.p50},
                       {"p75", d.p75},
                       {"p90", d.p90},
                       {"p99", d.p99},
                       {"max", d.max},
                       {"histogram", {{"first", d.min}, {"width", width}, {"counts", counts}}}});
  }
  j["figures"] = figures;
  return j;
}

// Lines are paired by position alone, so one inserted line makes the following ones differ too,
// unless neighbours happen to be equal.
std::string lineDiff(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = lines(expected), b = lines(actual);
  std::string out;
  const std::size_t n = std::max(a.size(), b.size());
  // Each difference is told under the heading it falls under (a line that
  // starts in the first column: the bot's run in a baseline).
  std::string heading, told;
  for (std::size_t k = 0; k < n; ++k) {
    const std::string* x = k < a.size() ? &a[k] : nullptr;
    const std::string* y = k < b.size() ? &b[k] : nullptr;
    const std::string* line = x ? x : y;
    // Done before the equality test, so that a heading both texts share is still known when a line
    // below it differs.
    if (!line->empty() && line->front() != ' ' && line->front() != '#') heading = *line;
    if (x && y && *x == *y) continue;
    // Each heading is printed once, ahead of its first difference; a differing line that is itself
    // the heading is shown by its own entry instead.
    if (!heading.empty() && heading != told && heading != *line) {
      out += heading + "\n";
      told = heading;
    }
    out += format("line %zu:\n", k + 1);
    if (x) out += "- " + *x + "\n";
    if (y) out += "+ " + *y + "\n";
  }
  return out;
}

}  // namespace sim
