/*
 * Plays seeded games to their end with a bot and collects a record of each. playGame settles the
 * opening board, then loops: the bot picks a placement, its outcome is predicted, and a fatal one
 * is met with the hammer, then an undo, before it is played after all. Each accepted move is told
 * to the optional listener. runGames shares players out to worker threads; a player's games run in
 * order on one thread because the coin balance passes from game to game.
 */
#include "Simulation.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "board/rules/Cells.h"
#include "board/rules/Coins.h"
#include "board/rules/RandSource.h"
#include "board/rules/Tools.h"

namespace sim {

namespace {

// The classic board in design units; where the cells stand on screen plays
// no part in the rules.
const board::CellList& cells() {
  // Built on the first call and shared by all games; the language runs this initialization once
  // even when several workers arrive together.
  static const board::CellList list = board::classicCells(1125.0f, 2436.0f);
  return list;
}

int highestOnBoard(const board::Board& b) {
  int highest = 0;
  for (const board::Tile& t : b.tiles) highest = std::max(highest, t.number);
  return highest;
}

}  // namespace

const char* endName(GameEnd end) {
  switch (end) {
    case GameEnd::NoCoins:
      return "no_coins";
    case GameEnd::NoWayOut:
      return "no_way_out";
    case GameEnd::Cap:
      return "cap";
  }
  return "?";
}

GameRecord playGame(unsigned seed, BotKind kind, long long& coins, const PlayOptions& options) {
  // The seeded draws are put in place before the game is built, so the opening board comes from
  // the seed too.
  board::RandSequence draws(seed);
  board::ScopedRandSequence use(draws);
  GameRecord rec;
  rec.seed = seed;

  board::ClassicGame game(cells());
  game.setBounds(board::Bounds{});
  board::ScanResult first = game.start(nullptr, 0).scan;
  while (first.merge) first = game.continueChain();
  rec.highestTile = highestOnBoard(game.board());

  auto tell = [&](const MoveEvent& e) {
    if (options.listener) (*options.listener)(e, game);
  };
  MoveEvent startEvent;
  startEvent.coins = startEvent.coinsBefore = coins;
  tell(startEvent);

  Bot bot(kind, seed);
  // banned holds the placement just undone, so the bot can try another; a hammer or an accepted
  // placement clears it.
  Placement banned, last;
  bool lastWasPlacement = false;
  while (true) {
    if (rec.placements >= options.maxPlacements) {
      rec.end = GameEnd::Cap;
      break;
    }
    const Placement p = bot.choosePlacement(game, banned);
    if (!p.valid()) {
      // A settled game always has a free cell; a board with none is over.
      rec.end = GameEnd::NoCoins;
      break;
    }
    const Outcome predicted = tryPlacement(game, p);
    if (predicted.endsGame) {
      const int hammerPrice = board::toolPrice(board::kHammerBasePrice, rec.hammers);
      const int undoPrice = board::toolPrice(board::kUndoBasePrice, rec.undos);
      if (coins >= hammerPrice && !game.board().tiles.empty()) {
        const int target = bot.chooseHammerTarget(game);
        // Copied now, because the event needs the tile's cell and value after the hammer has
        // removed it.
        const board::Tile smashed = game.board().tiles[static_cast<std::size_t>(target)];
        if (game.hammer(target)) {
          MoveEvent e;
          e.kind = MoveEvent::Hammer;
          e.i = smashed.i;
          e.j = smashed.j;
          e.tile = smashed.value();
          e.price = hammerPrice;
          e.coinsBefore = coins;
          coins -= hammerPrice;
          e.coins = coins;
          ++rec.hammers;
          lastWasPlacement = false;
          banned = {};
          tell(e);
          continue;
        }
      }
      // undo() stands last in the test because it changes the game: it runs only when the price is
      // covered and the last move was a placement. Two undos in a row are therefore impossible.
      if (coins >= undoPrice && lastWasPlacement && !game.snapshot().empty() && game.undo(true)) {
        MoveEvent e;
        e.kind = MoveEvent::Undo;
        e.price = undoPrice;
        e.coinsBefore = coins;
        coins -= undoPrice;
        e.coins = coins;
        ++rec.undos;
        lastWasPlacement = false;
        banned = last;
        tell(e);
        continue;
      }
      // No rescue worked, so the fatal placement is still played below; this reason stays in the
      // record when gameOver ends the loop.
      rec.end = coins >= undoPrice ? GameEnd::NoWayOut : GameEnd::NoCoins;
    }

    const board::TileValue value = game.tray(p.slot);
    const board::Cell& cell = game.board().cells[static_cast<std::size_t>(p.cell)];
    MoveEvent e;
    e.kind = MoveEvent::Place;
    e.placement = p;
    e.i = cell.i;
    e.j = cell.j;
    e.tile = value;
    e.predicted = predicted;
    e.coinsBefore = e.coins = coins;
    const int before = game.score();
    const board::ClassicGame::PlacementResult placed = game.place(p.slot, p.cell);
    if (!placed.placed) {
      // The bots only choose free cells; the move is refused all the same
      // and the game stops rather than loop.
      rec.end = GameEnd::Cap;
      break;
    }
    e.fizzled = static_cast<int>(placed.scan.fizzled.size());
    if (value.isTool) (e.fizzled > 0 ? rec.toolsFizzled : rec.toolsResolved) += 1;
    // Each scan with a merge is one step: two merging scans and then a quiet one give steps 2. The
    // score is read after the chain, so points covers all of it.
    for (board::ScanResult r = placed.scan; r.merge; r = game.continueChain()) ++e.steps;
    e.points = game.score() - before;
    // An undo does not lower this count, so the placement limit also bounds games that keep
    // undoing.
    ++rec.placements;
    last = p;
    lastWasPlacement = true;
    banned = {};
    rec.highestTile = std::max(rec.highestTile, highestOnBoard(game.board()));
    tell(e);
    if (placed.gameOver) break;
  }

  rec.score = game.score();
  // A stopped game is not finished and pays nothing.
  if (rec.end != GameEnd::Cap) rec.reward = board::coinReward(0, game.bounds().maxNumber, rec.score);
  coins += rec.reward;
  rec.coins = coins;
  MoveEvent end;
  end.kind = MoveEvent::End;
  end.coins = end.coinsBefore = coins;
  end.record = &rec;
  tell(end);
  return rec;
}

std::vector<GameRecord> runGames(const RunOptions& options) {
  const long long games = std::max(0LL, options.games);
  const long long perPlayer = std::max(1, options.gamesPerPlayer);
  // Rounds up: 250 games at 100 a player give (250 + 99) / 100 = 3 players, the last with 50
  // games.
  const long long players = (games + perPlayer - 1) / perPlayer;
  std::vector<GameRecord> records(static_cast<std::size_t>(games));
  std::atomic<long long> nextPlayer{0};
  std::atomic<long long> done{0};

  auto work = [&] {
    PlayOptions play;
    play.maxPlacements = options.maxPlacements;
    for (long long p; (p = nextPlayer.fetch_add(1)) < players;) {
      long long coins = options.startCoins;
      const long long end = std::min(games, (p + 1) * perPlayer);
      for (long long g = p * perPlayer; g < end; ++g) {
        // Each game has its own slot, so workers need no lock, and join() below makes the writes
        // visible to the caller.
        records[static_cast<std::size_t>(g)] =
            playGame(options.firstSeed + static_cast<unsigned>(g), options.bot, coins, play);
        done.fetch_add(1, std::memory_order_relaxed);
      }
    }
  };

  int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency() may return 0, which the clamp raises to 1; threads beyond the number of
  // players would find no work.
  threads = static_cast<int>(std::clamp<long long>(threads, 1, std::max(1LL, players)));
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  if (options.progress) {
    while (done.load() < games) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      options.progress(done.load());
    }
  }
  for (std::thread& t : pool) t.join();
  return records;
}

}  // namespace sim
