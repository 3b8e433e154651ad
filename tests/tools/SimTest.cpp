// The simulator's bots and runs: every move a bot makes is one a player may
// make, the bot foresees what its placements do, and a run's games do not
// depend on how many threads play them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bots.h"
#include "Report.h"
#include "Simulation.h"
#include "board/rules/Board.h"

namespace {

using sim::BotKind;
using sim::MoveEvent;

// Plays whole simulated games and checks them from outside. A referee follows single moves through
// a listener, runs are repeated with other thread counts or one game at a time, and reports are
// compared with figures worked out by hand. playGame changes the caller's coins, so a test can
// pass them on to the next game or has to reset them. Most checks on runs rest on comparing
// records: the same seed, bot and starting coins must give an equal GameRecord.
struct LegalityCase {
  BotKind bot;
  long long coins;  // at the start of every game
  int games;
};
// gtest finds this through the type's own namespace and uses it to name the case in failure
// messages.
void PrintTo(const LegalityCase& c, std::ostream* os) {
  *os << sim::botName(c.bot) << " from " << c.coins << " coins";
}

// Watches a game move by move against the board as it stood before each move.
struct Referee {
  board::Board before;
  // The coins as the last event left them, against which the next event is checked.
  long long coins = 0;
  int hammers = 0, undos = 0, placements = 0;
  int lastScore = 0;
  std::vector<std::string> faults;

  // Keeps only the first five, since one wrong move can upset the checks after it. The texts are
  // collected so that the test can put the seed in front of them.
  void fault(const std::string& what) {
    if (faults.size() < 5) faults.push_back(what);
  }

  // The game passed in already stands after the event, while before, coins and lastScore still
  // hold the state ahead of it; each check compares the two.
  void see(const MoveEvent& e, const board::ClassicGame& g) {
    const std::string where = "move " + std::to_string(placements + hammers + undos) + ": ";
    switch (e.kind) {
      case MoveEvent::Start:
        coins = e.coins;
        break;
      case MoveEvent::Place: {
        const int c = before.cellIndex(e.i, e.j);
        // The index is tested first, so a position off the board never reaches the cells array.
        if (c < 0 || before.tileAt(e.i, e.j) >= 0 || before.cells[static_cast<std::size_t>(c)].occupied)
          fault(where + "placed on a cell that is not a free one");
        if (e.coins != coins) fault(where + "a placement changed the coins");
        // The score already includes this placement, so the difference is what this one move
        // earned.
        if (g.score() - lastScore != e.points) fault(where + "the points do not add up to the score");
        // Points, merge steps and the end of the game must all be as the bot foresaw them; a bot
        // working from different rules than the game shows up here.
        if (e.predicted.points != e.points || e.predicted.steps != e.steps || e.predicted.endsGame != g.over())
          fault(where + "the bot saw " + std::to_string(e.predicted.points) + " points, " +
                std::to_string(e.predicted.steps) + " steps" + (e.predicted.endsGame ? ", the end" : "") +
                " coming; the game gave " + std::to_string(e.points) + ", " + std::to_string(e.steps) +
                (g.over() ? ", the end" : ""));
        ++placements;
        break;
      }
      case MoveEvent::Hammer:
      case MoveEvent::Undo: {
        const bool hammer = e.kind == MoveEvent::Hammer;
        // Prices written out: 150 and 100, doubled by each use in the game.
        const int price = hammer ? 150 << hammers : 100 << undos;
        if (e.price != price) fault(where + "charged " + std::to_string(e.price) + ", not " + std::to_string(price));
        if (e.coinsBefore != coins || coins < price) fault(where + "a tool used without the coins for it");
        if (e.coins != coins - price) fault(where + "the tool's price was not paid");
        if (hammer && before.tileAt(e.i, e.j) < 0) fault(where + "the hammer hit an empty cell");
        // Exactly one tile must be gone, no more and no fewer.
        if (hammer && g.board().tiles.size() + 1 != before.tiles.size()) fault(where + "the hammer took no tile");
        (hammer ? hammers : undos) += 1;
        break;
      }
      case MoveEvent::End:
        if (e.record->hammers != hammers || e.record->undos != undos || e.record->placements != placements)
          fault("the record's counts are not the moves made");
        // The reward is added once, on top of the coins left after the last move.
        if (e.record->coins != coins + e.record->reward) fault("the reward was not paid into the coins");
        break;
    }
    // These must come last. Updated before the switch, they would make every check compare the new
    // state with itself.
    coins = e.coins;
    lastScore = g.score();
    before = g.board();
  }
};

class BotLegality : public ::testing::TestWithParam<LegalityCase> {};

TEST_P(BotLegality, EveryMoveIsOneAPlayerCouldMake) {
  const LegalityCase c = GetParam();
  int hammers = 0, undos = 0, ended = 0;
  for (int n = 0; n < c.games; ++n) {
    // A new referee for each game, so its counts and prices start from zero. The options hold only
    // a pointer to the listener, so both must live until playGame returns.
    Referee ref;
    const sim::MoveListener listen = [&](const MoveEvent& e, const board::ClassicGame& g) { ref.see(e, g); };
    sim::PlayOptions options;
    options.listener = &listen;
    long long coins = c.coins;
    // Fixed seeds from 100 upwards, so a reported fault can be played again.
    const unsigned seed = 100 + static_cast<unsigned>(n);
    const sim::GameRecord r = sim::playGame(seed, c.bot, coins, options);
    for (const std::string& f : ref.faults) ADD_FAILURE() << "seed " << seed << ", " << f;
    if (r.end != sim::GameEnd::Cap) ++ended;
    EXPECT_GE(coins, 0) << "seed " << seed;
    hammers += r.hammers;
    undos += r.undos;
  }
  EXPECT_EQ(ended, c.games) << "every game ends by itself";
  // A start with 120 coins meets neither branch: it buys one undo at 100 but no hammer at 150, and
  // is left to the referee's price checks.
  if (c.coins == 0) {
    EXPECT_EQ(hammers + undos, 0) << "no coins, no tools";
  } else if (c.coins >= 1000) {
    EXPECT_GT(hammers, 0);
    EXPECT_GT(undos, 0) << "undo helps where the hammer is too dear";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bots, BotLegality,
    ::testing::Values(LegalityCase{BotKind::Random, 0, 40}, LegalityCase{BotKind::Random, 1000, 40},
                      LegalityCase{BotKind::Greedy, 0, 40}, LegalityCase{BotKind::Greedy, 1000, 40},
                      LegalityCase{BotKind::Greedy, 120, 40}, LegalityCase{BotKind::Lookahead, 1000, 8}),
    [](const ::testing::TestParamInfo<LegalityCase>& info) {
      // gtest needs a different name for each case, and Greedy appears three times, so the coins
      // are part of the name.
      return std::string(sim::botName(info.param.bot)) + "_" + std::to_string(info.param.coins);
    });

TEST(SimRun, TheThreadCountChangesNoGame) {
  for (BotKind bot : {BotKind::Random, BotKind::Greedy}) {
    sim::RunOptions o;
    o.bot = bot;
    o.firstSeed = 40;
    o.games = 150;
    // 150 games make 21 full players and a last one with only 3 games, which a split among threads
    // has to handle.
    o.gamesPerPlayer = 7;  // players that do not divide the games evenly
    o.startCoins = 200;
    o.threads = 1;
    const std::vector<sim::GameRecord> one = sim::runGames(o);
    ASSERT_EQ(one.size(), 150u);
    // The single-threaded run is the reference, and games are compared by position, so results
    // stored in order of finishing would fail too.
    for (int threads : {2, 5, 16}) {
      o.threads = threads;
      const std::vector<sim::GameRecord> many = sim::runGames(o);
      ASSERT_EQ(many.size(), one.size());
      for (std::size_t g = 0; g < one.size(); ++g)
        ASSERT_EQ(many[g], one[g]) << sim::botName(bot) << " on " << threads << " threads, game " << g;
      EXPECT_EQ(sim::tableText(sim::summarize(o, many)), sim::tableText(sim::summarize(o, one)));
    }
  }
}

TEST(SimRun, APlayerCarriesItsCoinsFromGameToGameAndANewPlayerStartsAfresh) {
  sim::RunOptions o;
  o.bot = BotKind::Greedy;
  o.games = 6;
  o.gamesPerPlayer = 3;
  o.startCoins = 50;
  const std::vector<sim::GameRecord> r = sim::runGames(o);
  ASSERT_EQ(r.size(), 6u);
  for (std::size_t g = 0; g < r.size(); ++g) {
    EXPECT_EQ(r[g].seed, 1 + g);
    // Games 0 and 3 begin a new player with 50 coins; the others start with what the record before
    // them left.
    long long coins = g % 3 == 0 ? 50 : r[g - 1].coins;
    // The same game alone, from the coins the player had.
    const sim::GameRecord alone = sim::playGame(r[g].seed, BotKind::Greedy, coins);
    EXPECT_EQ(alone, r[g]) << "game " << g;
  }
}

TEST(SimRun, ASeedPlaysOneGameWhateverRanBeforeIt) {
  long long coins = 0;
  const sim::GameRecord first = sim::playGame(77, BotKind::Random, coins);
  // Reset each time because playGame changes it. The game in between uses another seed and another
  // bot, so any state it left behind would alter the repeat.
  coins = 0;
  (void)sim::playGame(3, BotKind::Lookahead, coins);
  coins = 0;
  EXPECT_EQ(sim::playGame(77, BotKind::Random, coins), first);
}

TEST(SimRun, APlacementCapStopsTheGameUnpaid) {
  long long coins = 10;
  sim::PlayOptions options;
  options.maxPlacements = 5;
  // 10 coins are too few for any tool, the cheapest costing 100, so only a wrongly paid reward
  // could change them.
  const sim::GameRecord r = sim::playGame(9, BotKind::Greedy, coins, options);
  EXPECT_EQ(r.placements, 5);
  EXPECT_EQ(r.end, sim::GameEnd::Cap);
  EXPECT_EQ(r.reward, 0);
  EXPECT_EQ(coins, 10);
}

TEST(SimReport, FiguresAreExactNearestRanks) {
  // Given out of order, so the figures depend on sorting. A rank is the share of the count rounded
  // up: for p25, 2.5 becomes 3 and picks the third value; for p99, 9.9 becomes 10 and picks the
  // largest.
  const sim::Distribution d = sim::distribution("x", {5, 1, 4, 2, 3, 10, 9, 8, 7, 6});
  EXPECT_EQ(d.count, 10);
  EXPECT_EQ(d.sum, 55);
  EXPECT_EQ(d.min, 1);
  EXPECT_EQ(d.max, 10);
  EXPECT_EQ(d.p10, 1);
  EXPECT_EQ(d.p25, 3);
  EXPECT_EQ(d.p50, 5);
  EXPECT_EQ(d.p90, 9);
  EXPECT_EQ(d.p99, 10);
  // No values must give a mean of 0 and not a division by zero.
  const sim::Distribution none = sim::distribution("y", {});
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.mean(), 0.0);
}

TEST(SimReport, TheHistogramHoldsEveryGame) {
  sim::RunOptions o;
  o.games = 30;
  const sim::Summary s = sim::summarize(o, sim::runGames(o));
  // The 7 limits the number of bins. The counts must still add up to all 30 games, so a value at
  // either edge can't fall out.
  const nlohmann::json j = sim::summaryJson(s, 7);
  for (const auto& f : j["figures"]) {
    long long total = 0;
    for (long long n : f["histogram"]["counts"]) total += n;
    EXPECT_EQ(total, 30) << f["name"];
    EXPECT_LE(f["histogram"]["counts"].size(), 7u) << f["name"];
  }
  long long ends = 0;
  for (const auto& [name, n] : j["ends"].items()) ends += n.get<long long>();
  EXPECT_EQ(ends, 30);
}

// Equal texts give an empty result. Lines are numbered from 1 through the whole text, and a line
// present on one side only gets just its own sign. In the last case both changes belong to the
// greedy run, so its heading appears once and the unchanged random run is not mentioned.
TEST(SimReport, TheDiffNamesTheLinesThatChanged) {
  EXPECT_EQ(sim::lineDiff("a\nb\nc\n", "a\nb\nc\n"), "");
  EXPECT_EQ(sim::lineDiff("a\nb\nc\n", "a\nB\nc\n"), "line 2:\n- b\n+ B\n");
  EXPECT_EQ(sim::lineDiff("a\n", "a\nz\n"), "line 2:\n+ z\n");
  EXPECT_EQ(sim::lineDiff("a\nz\n", "a\n"), "line 2:\n- z\n");
  // Under the heading of the run the line belongs to, told once.
  EXPECT_EQ(sim::lineDiff("greedy: 5 games\n  score 1\n  ends 2\nrandom: 5 games\n  score 3\n",
                          "greedy: 5 games\n  score 9\n  ends 8\nrandom: 5 games\n  score 3\n"),
            "greedy: 5 games\nline 2:\n-   score 1\n+   score 9\nline 3:\n-   ends 2\n+   ends 8\n");
}

}  // namespace
