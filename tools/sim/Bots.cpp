#include "Bots.h"

#include <array>
#include <cstddef>

#include "board/rules/Cells.h"
#include "board/rules/FixedVector.h"
#include "board/rules/Merge.h"
#include "board/rules/TileDraw.h"
#include "board/rules/Tools.h"

namespace sim {

namespace {

using FixedPlacements = board::FixedVector<Placement, 2 * board::kMaxCells>;

int freeCells(const board::Board& b) {
  return static_cast<int>(b.cells.size()) - static_cast<int>(b.tiles.size());
}

bool isFree(const board::Board& b, int cell) {
  const board::Cell& c = b.cells[static_cast<std::size_t>(cell)];
  return !c.occupied && b.tileAt(c.i, c.j) < 0;
}

// Who stands next to whom on a settled board, to tell at once whether a
// tile put on a free cell merges. On a settled board equal neighbours come
// at most in pairs, so a new tile of number n (or a tool tile taking n)
// makes a group of three exactly when two of its neighbours hold n or one
// neighbour holding n has an equal neighbour of its own.
struct Neighbourhood {
  std::array<int, board::kMaxCells> tileOn{};   // tile index on each cell, or -1
  std::array<bool, board::kMaxTiles> paired{};  // the tile has an equal neighbour

  explicit Neighbourhood(const board::Board& b) {
    tileOn.fill(-1);
    for (std::size_t t = 0; t < b.tiles.size(); ++t) {
      const int c = b.cellIndex(b.tiles[t].i, b.tiles[t].j);
      if (c >= 0) tileOn[static_cast<std::size_t>(c)] = static_cast<int>(t);
    }
    for (std::size_t c = 0; c < b.cells.size(); ++c) {
      const int t = tileOn[c];
      if (t < 0) continue;
      for (std::int8_t n : b.cells.neighbours(c)) {
        const int u = n >= 0 ? tileOn[static_cast<std::size_t>(n)] : -1;
        if (u >= 0 && b.tiles[static_cast<std::size_t>(u)].number == b.tiles[static_cast<std::size_t>(t)].number)
          paired[static_cast<std::size_t>(t)] = true;
      }
    }
  }

  [[nodiscard]] bool merges(const board::Board& b, int cell, board::TileValue value) const {
    const auto& around = b.cells.neighbours(static_cast<std::size_t>(cell));
    for (std::size_t s = 0; s < around.size(); ++s) {
      const int t = around[s] >= 0 ? tileOn[static_cast<std::size_t>(around[s])] : -1;
      if (t < 0) continue;
      const int n = b.tiles[static_cast<std::size_t>(t)].number;
      if (!value.isTool && n != value.number) continue;
      if (paired[static_cast<std::size_t>(t)]) return true;
      for (std::size_t r = s + 1; r < around.size(); ++r) {
        const int u = around[r] >= 0 ? tileOn[static_cast<std::size_t>(around[r])] : -1;
        if (u >= 0 && b.tiles[static_cast<std::size_t>(u)].number == n) return true;
      }
    }
    return false;
  }
};

// A settled board with its bounds and score, to try tiles on. Holds the
// board by reference: it lives only while the board does.
struct Position {
  const board::Board& board;
  board::Bounds bounds;
  int score = 0;
  Neighbourhood near;

  Position(const board::Board& b, const board::Bounds& bounds, int score)
      : board(b), bounds(bounds), score(score), near(b) {}
};

// What a tile put on a free cell of the position does: the scans of the
// game (the first, then the chain's) on a copy.
Outcome tryOn(const Position& p, int cell, board::TileValue value) {
  Outcome o;
  if (!p.near.merges(p.board, cell, value)) {
    // Nothing merges: a plain tile stays (and may fill the board), a tool
    // tile fizzles.
    o.endsGame = !value.isTool && freeCells(p.board) == 1;
    return o;
  }
  board::Board b = p.board;
  board::Bounds bounds = p.bounds;
  int combo = 1;
  board::Cell& c = b.cells[static_cast<std::size_t>(cell)];
  c.occupied = true;
  b.tiles.push_back({c.i, c.j, value.number, value.isTool});
  board::ScanResult r = board::scanBoard(b, bounds, combo);
  o.endsGame = b.full();
  while (r.merge) {
    ++o.steps;
    o.points += r.merge->mergeScore;
    r = board::scanBoard(b, bounds, combo);
  }
  return o;
}

// The placement taken back: the same tile value on the same cell, from
// either slot.
bool isBanned(const board::ClassicGame& game, Placement p, Placement banned) {
  return banned.valid() && p.cell == banned.cell && game.tray(p.slot) == game.tray(banned.slot);
}

// The most a tile value scores on any free cell of the position.
int bestPoints(const Position& p, board::TileValue value) {
  int best = 0;
  for (int c = 0; c < static_cast<int>(p.board.cells.size()); ++c) {
    if (!isFree(p.board, c) || !p.near.merges(p.board, c, value)) continue;
    const int points = tryOn(p, c, value).points;
    if (points > best) best = points;
  }
  return best;
}

// An expected score as a fraction, so that equal expectations compare equal
// in every build.
struct Expectation {
  long long num = 0;
  long long den = 1;
  [[nodiscard]] bool above(const Expectation& o) const { return num * o.den > o.num * den; }
};

}  // namespace

const char* botName(BotKind kind) {
  switch (kind) {
    case BotKind::Random:
      return "random";
    case BotKind::Greedy:
      return "greedy";
    case BotKind::Lookahead:
      return "lookahead";
  }
  return "?";
}

std::optional<BotKind> parseBot(std::string_view name) {
  for (BotKind k : {BotKind::Random, BotKind::Greedy, BotKind::Lookahead})
    if (name == botName(k)) return k;
  return std::nullopt;
}

Outcome tryPlacement(const board::ClassicGame& game, Placement placement) {
  const Position p(game.board(), game.bounds(), game.score());
  return tryOn(p, placement.cell, game.tray(placement.slot));
}

Bot::Bot(BotKind kind, unsigned seed) : kind_(kind), state_(0x9E3779B97F4A7C15ull * (seed + 1ull)) {}

std::uint64_t Bot::nextRandom() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Placement Bot::choosePlacement(const board::ClassicGame& game, Placement banned) {
  const board::Board& b = game.board();
  FixedPlacements legal;
  for (int s = 0; s < 2; ++s)
    for (int c = 0; c < static_cast<int>(b.cells.size()); ++c)
      if (isFree(b, c) && !isBanned(game, {s, c}, banned)) legal.push_back({s, c});
  if (legal.empty()) {
    if (banned.valid() && isFree(b, banned.cell)) return banned;
    return {};
  }
  switch (kind_) {
    case BotKind::Random:
      return legal[static_cast<std::size_t>(nextRandom() % legal.size())];
    case BotKind::Greedy: {
      const Position here(b, game.bounds(), game.score());
      Placement best = legal[0];
      int bestPoints = -1;
      for (const Placement& p : legal) {
        const int points = tryOn(here, p.cell, game.tray(p.slot)).points;
        if (points > bestPoints) {
          bestPoints = points;
          best = p;
        }
      }
      return best;
    }
    case BotKind::Lookahead:
      return chooseLookahead(game, banned);
  }
  return legal[0];
}

Placement Bot::chooseLookahead(const board::ClassicGame& game, Placement banned) const {
  const board::Board& b = game.board();
  const board::TraySpawner& spawner = game.spawner();
  Placement best;
  Expectation bestValue;
  bool bestEnds = true;
  // Two equal tray tiles do the same on every cell; the left one goes first.
  const int slots = game.tray(0) == game.tray(1) ? 1 : 2;
  for (int s = 0; s < slots; ++s) {
    for (int c = 0; c < static_cast<int>(b.cells.size()); ++c) {
      if (!isFree(b, c) || isBanned(game, {s, c}, banned)) continue;
      // The placement as the game plays it: the first scan, the draw's
      // bounds taken there, then the rest of the chain.
      board::Board placed = b;
      board::Bounds bounds = game.bounds();
      int combo = 1;
      board::Cell& cell = placed.cells[static_cast<std::size_t>(c)];
      cell.occupied = true;
      const board::TileValue v = game.tray(s);
      placed.tiles.push_back({cell.i, cell.j, v.number, v.isTool});
      board::ScanResult r = board::scanBoard(placed, bounds, combo);
      const bool ends = placed.full();
      board::Bounds drawBounds = bounds;
      board::updateBoundsBeforeSpawn(drawBounds, placed.tiles);
      long long points = 0;
      for (; r.merge; r = board::scanBoard(placed, bounds, combo)) points += r.merge->mergeScore;

      Expectation value{points, 1};
      if (!ends) {
        const Position after(placed, bounds, 0);
        const int other = bestPoints(after, game.tray(1 - s));
        auto answer = [&](board::TileValue drawn) {
          const int withDrawn = bestPoints(after, drawn);
          return static_cast<long long>(withDrawn > other ? withDrawn : other);
        };
        if (spawner.repeatNextSpawn) {
          // After an undo the next tile repeats the last one drawn.
          value.num += answer({spawner.lastSpawnNumber, spawner.lastSpawnIsTool});
        } else {
          // The draw: numbers lo .. hi evenly, a tool tile with t in 100.
          const int M = drawBounds.maxNumber;
          const int m = drawBounds.minNumber;
          int lo = 1, hi = 2;
          if (M >= 5 && M <= 10) {
            hi = M - 2;
          } else if (M > 10) {
            lo = m;
            hi = m + (M - m - 1 > 1 ? M - m - 1 : 1) - 1;
          }
          const long long k = hi - lo + 1;
          const long long t = M > 6 ? 4 : 5;
          long long sum = 0;
          for (int n = lo; n <= hi; ++n) sum += answer({n, false});
          value.den = 100 * k;
          value.num = points * value.den + (100 - t) * sum + t * k * answer({0, true});
        }
      }
      // A placement that keeps the game going beats one that ends it.
      const bool better = !best.valid() || (bestEnds && !ends) || (bestEnds == ends && value.above(bestValue));
      if (better) {
        best = {s, c};
        bestValue = value;
        bestEnds = ends;
      }
    }
  }
  if (!best.valid() && banned.valid() && isFree(b, banned.cell)) return banned;
  return best;
}

int Bot::chooseHammerTarget(const board::ClassicGame& game) {
  const int tiles = static_cast<int>(game.board().tiles.size());
  if (kind_ == BotKind::Random) return static_cast<int>(nextRandom() % static_cast<std::uint64_t>(tiles));
  int best = 0;
  int bestScore = -1;
  for (int t = 0; t < tiles; ++t) {
    board::Board b = game.board();
    (void)board::hammerBlow(b, t);
    const Position without(b, game.bounds(), game.score());
    int points = bestPoints(without, game.tray(0));
    const int right = bestPoints(without, game.tray(1));
    if (right > points) points = right;
    if (points > bestScore) {
      bestScore = points;
      best = t;
    }
  }
  return best;
}

}  // namespace sim
