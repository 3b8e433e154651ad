#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "board/rules/ClassicGame.h"

namespace sim {

// The players the simulator knows.
enum class BotKind {
  Random,     // any free cell with either tray tile, uniformly
  Greedy,     // the placement that scores most at once
  Lookahead,  // the placement plus the best answer to the tile drawn after it, on average over the draw
};
[[nodiscard]] const char* botName(BotKind kind);
[[nodiscard]] std::optional<BotKind> parseBot(std::string_view name);

// A tray slot (0 left, 1 right) and a cell index of the board.
struct Placement {
  int slot = -1;
  int cell = -1;
  [[nodiscard]] bool valid() const { return slot >= 0; }
  friend bool operator==(const Placement&, const Placement&) = default;
};

// What a placement does, worked out on a copy of the board: nothing is
// drawn, so the game's own sequence of numbers is left as it is.
struct Outcome {
  int points = 0;         // the placement and the whole chain it starts
  int steps = 0;          // merge steps of that chain
  bool endsGame = false;  // the board is full after the first merge step
};
[[nodiscard]] Outcome tryPlacement(const board::ClassicGame& game, Placement placement);

// A bot's choices. Placements are tried in a fixed order, the left tile
// before the right one and cells in board order; of equally good ones the
// first wins. The random bot draws from a stream of its own, seeded by the
// game's seed, never from the game's.
class Bot {
 public:
  Bot(BotKind kind, unsigned seed);

  // A placement on a free cell, never `banned` (the placement just taken
  // back: that tile value on that cell, from either slot) unless it is the
  // only one. Invalid only when no cell is free.
  [[nodiscard]] Placement choosePlacement(const board::ClassicGame& game, Placement banned);
  // The tile a hammer blow smashes, by index in board order (the board holds
  // at least one): the one whose going leaves the best placement.
  [[nodiscard]] int chooseHammerTarget(const board::ClassicGame& game);

  [[nodiscard]] BotKind kind() const { return kind_; }

 private:
  [[nodiscard]] std::uint64_t nextRandom();
  [[nodiscard]] Placement chooseLookahead(const board::ClassicGame& game, Placement banned) const;

  BotKind kind_;
  std::uint64_t state_;
};

}  // namespace sim
