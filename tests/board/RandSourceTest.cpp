// The rules' source of chance: a thread's own sequence gives, seed for seed,
// what rand() gives after srand(), and stays on its thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "board/rules/Cells.h"
#include "board/rules/ClassicGame.h"
#include "board/rules/RandSource.h"

namespace {

class RandSequenceSeeds : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandSequenceSeeds, GivesWhatRandGivesAfterSrand) {
  const unsigned seed = GetParam();
  board::RandSequence sequence(seed);
  std::srand(seed);
  for (int n = 0; n < 20000; ++n) {
    const int expected = std::rand();
    ASSERT_EQ(sequence.next(), expected) << "draw " << n;
  }
}

// 0 starts as 1 does; seeds from 2^31 up go through the start-up as negative words.
INSTANTIATE_TEST_SUITE_P(Seeds, RandSequenceSeeds,
                         ::testing::Values(0u, 1u, 2u, 7u, 12345u, 2147483646u, 2147483647u, 2147483648u, 3000000000u,
                                           4294967295u));

TEST(RandSource, AnInstalledSequenceServesThisThreadUntilItsScopeEnds) {
  std::srand(9);
  const int first = std::rand();
  std::srand(9);
  board::RandSequence mine(4);
  board::RandSequence reference(4);
  {
    board::ScopedRandSequence use(mine);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(board::rulesRand(), reference.next());
    {
      board::RandSequence inner(8), innerReference(8);
      board::ScopedRandSequence nested(inner);
      EXPECT_EQ(board::rulesRand(), innerReference.next());
    }
    // The outer one is back after the nested scope.
    EXPECT_EQ(board::rulesRand(), reference.next());
  }
  // rand() itself was left alone meanwhile.
  EXPECT_EQ(board::rulesRand(), first);
}

// What a seeded game deals and draws, through the rules alone.
std::vector<int> seededGame() {
  board::ClassicGame game(board::classicCells(1125.0f, 2436.0f));
  (void)game.start(nullptr, 0);
  std::vector<int> seen;
  for (const board::Tile& t : game.board().tiles) seen.push_back(t.number);
  for (int n = 0; n < 200; ++n) seen.push_back(game.newTrayTile(n % 2).number);
  return seen;
}

TEST(RandSource, GamesOnTwoThreadsDrawAsTheSameSeedsWithRandAlone) {
  std::srand(11);
  const std::vector<int> eleven = seededGame();
  std::srand(12);
  const std::vector<int> twelve = seededGame();
  // Each thread plays its seed over and over while the other does the same;
  // a shared state would mix their draws.
  auto play = [](unsigned seed, const std::vector<int>& expected, int& wrong) {
    for (int round = 0; round < 50; ++round) {
      board::RandSequence sequence(seed);
      board::ScopedRandSequence use(sequence);
      if (seededGame() != expected) ++wrong;
    }
  };
  int wrongA = 0, wrongB = 0;
  std::thread ta(play, 11u, std::cref(eleven), std::ref(wrongA));
  std::thread tb(play, 12u, std::cref(twelve), std::ref(wrongB));
  ta.join();
  tb.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
  EXPECT_NE(eleven, twelve);
}

}  // namespace
