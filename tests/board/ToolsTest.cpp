/*
 * Checks the rules for tool prices, button presses, the hammer blow, the gift box timer and the
 * share on a new record. Most tests run a table of inputs through one rule, with money, cost and
 * flags as plain arguments and no scene behind them. The hammer blow and the timer tick also
 * change what they are given, so their tests check the state left behind.
 */
#include <gtest/gtest.h>

#include <climits>

#include "board/BoardFixtures.h"
#include "board/rules/Tools.h"

namespace {

using namespace board;
using namespace board::testing;

// Each use doubles the base: 150 becomes 300, 600, then 1200.
TEST(Tools, PricesDoubleWithEachUse) {
  struct Case {
    int base, uses, price;
  };
  const std::vector<Case> cases{
      {kHammerBasePrice, 0, 150},
      {kHammerBasePrice, 1, 300},
      {kHammerBasePrice, 2, 600},
      {kHammerBasePrice, 3, 1200},
      {kUndoBasePrice, 0, 100},
      {kUndoBasePrice, 1, 200},
      {kUndoBasePrice, 2, 400},
      {kDeleteBasePrice, 0, 10},
      {kDeleteBasePrice, 3, 80},
      // A damaged store: a negative count is the first use, a huge one
      // saturates instead of overflowing.
      {kHammerBasePrice, -3, 150},
      {kHammerBasePrice, 40, INT_MAX},
      {kUndoBasePrice, 5000, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolPrice(c.base, c.uses), c.price) << c.base << " x 2^" << c.uses;
  }
}

TEST(Tools, HammerButtonDecisions) {
  struct Case {
    const char* name;
    bool help;
    int money, cost;
    bool empty, mode;
    HammerPress press;
  };
  // The rows pin which condition wins. With the help flag set, 0 coins and an empty board still
  // give ShowHelp; 299 coins against a cost of 300 open the store although the board has tiles.
  const std::vector<Case> cases{
      {"help badge first", true, 0, 150, true, false, HammerPress::ShowHelp},
      {"299 coins after the first blow", false, 299, 300, false, false, HammerPress::OpenStore},
      {"exactly enough", false, 150, 150, false, false, HammerPress::TargetingOn},
      {"empty board", false, 1000, 150, true, false, HammerPress::Tap},
      {"second press switches off", false, 1000, 150, false, true, HammerPress::TargetingOff},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hammerPress(c.help, c.money, c.cost, c.empty, c.mode), c.press) << c.name;
  }
  EXPECT_TRUE(hammerDisabledShown(true, false));
  EXPECT_FALSE(hammerDisabledShown(true, true));
  EXPECT_FALSE(hammerDisabledShown(false, false));
}

TEST(Tools, UndoAndDeleteButtonDecisions) {
  struct UndoCase {
    bool help;
    int money, cost;
    bool empty;
    UndoPress press;
  };
  // The money limit is inclusive: 99 of 100 opens the store, 100 of 100 goes on, and then an empty
  // board gives Tap instead of Undo.
  for (const UndoCase& c :
       {UndoCase{true, 0, 100, true, UndoPress::ShowHelp}, UndoCase{false, 99, 100, false, UndoPress::OpenStore},
        UndoCase{false, 100, 100, true, UndoPress::Tap}, UndoCase{false, 100, 100, false, UndoPress::Undo}}) {
    EXPECT_EQ(undoPress(c.help, c.money, c.cost, c.empty), c.press) << c.money << "/" << c.cost;
  }
  struct DeleteCase {
    bool help;
    int money, cost;
    DeletePress press;
  };
  for (const DeleteCase& c :
       {DeleteCase{true, 50, 10, DeletePress::ShowHelp}, DeleteCase{false, 9, 10, DeletePress::OpenStore},
        DeleteCase{false, 10, 10, DeletePress::Delete}}) {
    EXPECT_EQ(deletePress(c.help, c.money, c.cost), c.press) << c.money << "/" << c.cost;
  }
}

TEST(Tools, HammerBlowRemovesTheTileAndFreesItsCell) {
  Board b = boardWith({tile(0, 0, 1), tile(2, 2, 5), tile(4, 4, 3)});
  b.cells[7].highlighted = true;
  ASSERT_TRUE(hammerBlow(b, 1));
  EXPECT_EQ(b.tiles, (std::vector<Tile>{tile(0, 0, 1), tile(4, 4, 3)}));
  EXPECT_TRUE(occupancyMatches(b));
  EXPECT_FALSE(b.cells[7].highlighted);
  // Two tiles remain after the blow, so index 2 is the first past the end.
  for (int bad : {-1, 2, 99}) {
    EXPECT_FALSE(hammerBlow(b, bad)) << bad;
  }
  EXPECT_EQ(b.tiles.size(), 2u);
}

TEST(Tools, GiftBoxWindow) {
  struct Case {
    int t;
    bool shown;
  };
  // After the first 120 seconds the box shows in seconds 1 to 9 of a cycle: 249 is 2 * 120 + 9 and
  // shows, 250 does not. The first cycle has no window, so 1 and 9 stay hidden.
  const std::vector<Case> cases{
      {1, false},   {9, false},   {120, false}, {121, true}, {125, true},  {129, true},
      {130, false}, {240, false}, {241, true},  {249, true}, {250, false}, {361, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(giftBoxShown(c.t, true, false), c.shown) << c.t;
    EXPECT_FALSE(giftBoxShown(c.t, false, false)) << c.t;
    EXPECT_FALSE(giftBoxShown(c.t, true, true)) << c.t;
  }
}

TEST(Tools, GiftBoxTimerStaysHiddenAfterATapUntilTheNextWindow) {
  // The tick advances the count before judging it, so starting at 120 makes the first call second
  // 121.
  int count = 120;
  int progress = 0;
  bool giftShown = false;
  EXPECT_EQ(giftBoxTick(count, progress, true, giftShown), GiftBoxTick::Show);  // 121
  EXPECT_EQ(giftBoxTick(count, progress, true, giftShown), GiftBoxTick::Show);  // 122
  giftShown = true;                                                             // tapped
  for (int t = 123; t <= 129; ++t) {
    EXPECT_EQ(giftBoxTick(count, progress, true, giftShown), GiftBoxTick::Hide) << t;
  }
  while (count < 240) (void)giftBoxTick(count, progress, true, giftShown);
  // The tick itself has cleared the flag by second 240, which lets the next window open.
  EXPECT_FALSE(giftShown);
  EXPECT_EQ(giftBoxTick(count, progress, true, giftShown), GiftBoxTick::Show);  // 241
  EXPECT_EQ(count, 241);

  // A high progress counter skips the second and is reset.
  progress = 5;
  EXPECT_EQ(giftBoxTick(count, progress, true, giftShown), GiftBoxTick::Unchanged);
  EXPECT_EQ(progress, 0);
  EXPECT_EQ(count, 242);

  // The count stops at INT_MAX, as one more step would overflow.
  int stuck = INT_MAX;
  (void)giftBoxTick(stuck, progress, true, giftShown);
  EXPECT_EQ(stuck, INT_MAX);
}

TEST(Tools, ShareOnANewRecordAboveNine) {
  struct Case {
    int stored, reached;
    bool share;
  };
  // Both conditions must hold: 9 beats a stored 5 but is not above nine, and 10 only ties a stored
  // 10.
  for (const Case& c :
       {Case{9, 10, true}, Case{10, 10, false}, Case{10, 11, true}, Case{5, 9, false}, Case{12, 11, false}}) {
    EXPECT_EQ(shareOnNewRecord(c.stored, c.reached), c.share) << c.stored << "->" << c.reached;
  }
}

}  // namespace
