/*
 * Checks coin credits, debits and the saturating sum beneath the same range limits. The fixture's
 * store is the shared state: tests write the money key directly, call Money, then read the key
 * back, which shows that a change is stored and not just returned.
 */
#include <gtest/gtest.h>

#include <climits>

#include "common/GameFixture.h"
#include "shell/Keys.h"
#include "shell/Money.h"

namespace {

class MoneyTest : public testkit::GameFixture {
 protected:
  // These tests need only the store, so audio, director and bridge are switched off.
  MoneyTest() : GameFixture(testkit::Parts{.audio = false, .director = false, .bridge = false}) {}
};

TEST_F(MoneyTest, CreditsAddToTheBalanceAndStopAtTheLargestInt) {
  struct Case {
    const char* what;
    int balance, amount, after;
  };
  const Case cases[] = {
      {"fresh install", 0, 11, 11},
      {"a balance", 250, 80, 330},
      {"nothing", 250, 0, 250},
      // A credit never takes coins away.
      {"negative amount", 250, -100, 250},
      {"just fits", INT_MAX - 5, 5, INT_MAX},
      {"past the top", INT_MAX - 5, 6, INT_MAX},
      {"at the top", INT_MAX, INT_MAX, INT_MAX},
      // A damaged negative balance is added to as it is.
      {"damaged negative balance", -30, 50, 20},
  };
  for (const Case& c : cases) {
    store().setInt(kKeyMoney, c.balance);
    EXPECT_EQ(Money::credit(c.amount), c.after) << c.what;
    EXPECT_EQ(store().getInt(kKeyMoney), c.after) << c.what;
  }
}

TEST_F(MoneyTest, DebitsTheBalanceCannotCoverAreRefused) {
  struct Case {
    const char* what;
    int balance, amount;
    bool taken;
    int after;
  };
  // A refused debit leaves the balance as it was: 149 cannot cover 150 and stays 149. Zero is
  // taken even from an empty purse, while a negative amount is refused, so a debit cannot add
  // coins.
  const Case cases[] = {
      {"covered", 500, 150, true, 350},
      {"exactly covered", 150, 150, true, 0},
      {"one short", 149, 150, false, 149},
      {"empty purse", 0, 10, false, 0},
      {"nothing", 0, 0, true, 0},
      {"negative amount", 100, -50, false, 100},
      {"negative balance", -20, 10, false, -20},
      {"largest", INT_MAX, INT_MAX, true, 0},
  };
  for (const Case& c : cases) {
    store().setInt(kKeyMoney, c.balance);
    EXPECT_EQ(Money::debit(c.amount), c.taken) << c.what;
    EXPECT_EQ(store().getInt(kKeyMoney), c.after) << c.what;
  }
}

// Each change reads the key at that moment: coins that arrived from
// elsewhere since a screen last looked are kept.
TEST_F(MoneyTest, EveryChangeReadsTheKeyAtThatMoment) {
  store().setInt(kKeyMoney, 100);
  const int shown = Money::balance();
  // 100 + 1000 + 11 is 1111; a balance remembered from before the pack would give 111.
  store().setInt(kKeyMoney, shown + 1000);  // a coin pack arrives
  Money::credit(11);
  EXPECT_EQ(Money::balance(), 1111);
  EXPECT_TRUE(Money::debit(111));
  EXPECT_EQ(store().getInt(kKeyMoney), 1000);
}

TEST(MoneySum, StopsAtBothEndsOfTheIntRange) {
  struct Case {
    int a, b, sum;
  };
  // INT_MAX / 2 + 1 doubled is one more than INT_MAX, so two mid-sized values also reach the
  // limit. INT_MAX + INT_MIN fits and gives -1.
  const Case cases[] = {
      {40, 40, 80},           {INT_MAX, 1, INT_MAX},  {INT_MAX / 2 + 1, INT_MAX / 2 + 1, INT_MAX},
      {INT_MIN, -1, INT_MIN}, {INT_MAX, INT_MIN, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Money::sum(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
