#include <gtest/gtest.h>

#include <climits>

#include "board/rules/Coins.h"

namespace {

using board::coinReward;

TEST(CoinReward, PaysTheTableOfAFinishedGame) {
  struct Case {
    int maxNumber, score, coins;
  };
  // Several of these come out a coin lower in double precision ((10, 0),
  // (9, 15000)) or with the divisions grouped otherwise ((10, 5000)), so
  // they pin the arithmetic as well as the formula.
  const Case cases[] = {
      {7, 0, 11},       {10, 0, 14},      {8, 4999, 32},    {8, 5000, 33},  {8, 5001, 55},
      {9, 6000, 63},    {10, 5000, 42},   {10, 8000, 80},   {9, 15000, 99}, {11, 10000, 106},
      {12, 15000, 173}, {12, 20000, 225}, {13, 30000, 409},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coinReward(0, c.maxNumber, c.score), c.coins) << "classic, max " << c.maxNumber << ", score " << c.score;
    EXPECT_EQ(coinReward(1, c.maxNumber, c.score), c.coins)
        << "second mode, max " << c.maxNumber << ", score " << c.score;
  }
}

TEST(CoinReward, OnlyTheTwoModesPay) {
  for (int mode : {-1, 2, 3, INT_MAX}) EXPECT_EQ(coinReward(mode, 12, 15000), 0) << "mode " << mode;
}

TEST(CoinReward, FiguresOfADamagedStoreStayInRange) {
  struct Case {
    const char* what;
    int maxNumber, score, coins;
  };
  const Case cases[] = {
      // A tile below the first step counts as an empty sum.
      {"tile below 7", -5, 0, 11},
      // B goes negative below -2500: nothing is taken from the player.
      {"negative score", 7, -100000, 0},
      {"lowest score", 7, INT_MIN, 0},
      // A huge score is paid as the formula says, worked in floats.
      {"largest score", 7, INT_MAX, 11811169},
      // A x B x 50 far beyond the int range is the largest int, never a
      // wrapped or undefined conversion.
      {"largest tile", INT_MAX, 20000, INT_MAX},
      {"largest tile and score", INT_MAX, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(coinReward(0, c.maxNumber, c.score), c.coins) << c.what;
}

}  // namespace
