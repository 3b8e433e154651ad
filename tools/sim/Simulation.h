#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "Bots.h"
#include "board/rules/ClassicGame.h"

namespace sim {

// How a game ended.
enum class GameEnd {
  NoCoins,   // the board filled up; neither tool was affordable
  NoWayOut,  // the board filled up; the coins would pay an undo, but the move to take back was gone
  Cap,       // stopped after the placement limit, still going
};
inline constexpr int kGameEnds = 3;
[[nodiscard]] const char* endName(GameEnd end);

// One game's figures.
struct GameRecord {
  unsigned seed = 0;
  int score = 0;
  int placements = 0;     // undone ones included
  int highestTile = 0;    // the highest number on the board at any moment
  int reward = 0;         // coins the end-of-game formula pays (0 for a stopped game)
  long long coins = 0;    // the bot's coins after the game and its reward
  int toolsResolved = 0;  // tool tiles placed that took a number and merged
  int toolsFizzled = 0;   // tool tiles placed that found nothing and vanished
  int hammers = 0;
  int undos = 0;
  GameEnd end = GameEnd::NoCoins;

  friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// One move a bot made, for a trace or a test.
struct MoveEvent {
  enum Kind { Start, Place, Hammer, Undo, End } kind = Start;
  Placement placement;    // Place
  int i = 0, j = 0;       // the cell placed on or smashed
  board::TileValue tile;  // the tile placed or smashed
  Outcome predicted;      // Place: what the bot saw coming
  int points = 0;         // Place: points the placement and its chain scored
  int steps = 0;          // Place: merge steps of its chain
  int fizzled = 0;        // Place: tool tiles that vanished
  int price = 0;          // Hammer, Undo
  long long coinsBefore = 0;
  long long coins = 0;                 // after the move
  const GameRecord* record = nullptr;  // End
};
using MoveListener = std::function<void(const MoveEvent&, const board::ClassicGame&)>;

struct PlayOptions {
  int maxPlacements = 100000;
  const MoveListener* listener = nullptr;
};

// Plays the classic game of `seed` to its end: the seed as the screen seeds
// its game, the opening board, then the bot's moves. When the next placement
// would fill the board, the bot first smashes a tile with the hammer if its
// coins pay for it, else takes its last placement back with undo if they
// pay for that, and tries another placement. Prices double with each use
// in a game, as on the screen. `coins` are spent and the game's reward paid
// into them. Uses this thread's draws only: games on other threads do not
// change it.
GameRecord playGame(unsigned seed, BotKind bot, long long& coins, const PlayOptions& options = {});

// A run: `games` games from `firstSeed` on (seed firstSeed + n), in players
// of `gamesPerPlayer` consecutive games, each player starting with
// `startCoins` and carrying its coins from game to game. Players are shared
// out to `threads` threads (0: one a core); the records do not depend on
// how many.
struct RunOptions {
  BotKind bot = BotKind::Greedy;
  unsigned firstSeed = 1;
  long long games = 1000;
  int gamesPerPlayer = 100;
  long long startCoins = 0;
  int maxPlacements = 100000;
  int threads = 0;
  // Called on the calling thread about ten times a second with the games done.
  std::function<void(long long done)> progress;
};
[[nodiscard]] std::vector<GameRecord> runGames(const RunOptions& options);

}  // namespace sim
