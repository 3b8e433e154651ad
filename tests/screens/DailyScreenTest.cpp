// The daily visit reward on the real layout: the visit check that opens it,
// what each day shows and pays, the roll and the check mark, the continue
// button, the back key, and what its going leaves on the running scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Clock.h"
#include "common/OpenedScreens.h"
#include "scene/Sprite.h"
#include "screens/LiveScreenFixture.h"
#include "screens/dailyLayer.h"
#include "shell/RuntimeParam.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace {

using screentest::LiveScreenFixture;

// Tests the daily reward from two entrances: libao_qiri() compares the stored date with the clock,
// updates the counts and opens the screen when a visit is due, while the fixture's daily() stores
// a day count and opens it directly. The coins are paid while the screen is built; the number roll
// and the check mark that follow are display steps tied to the screen. Lowering rp()->dailyOpen
// removes it within a frame. The steps after closing run on the scene instead, ending about 0.7 s
// later with the buttons enabled and dailyClosed set, so waits are measured from the opening or
// from the close.
void setClock(const char* text) {
  eng::Clock::instance().setFixed(*eng::Clock::parse(text));
}

class DailyScreenTest : public LiveScreenFixture {
 protected:
  // A daily screen on the running scene for this day count, a frame after
  // it was added.
  dailyLayer* daily(int dayCount) {
    // Has to come before open(), because the screen picks its day and pays from this count while
    // it is built.
    store().setInt(kKeyGameTimeCount, dayCount);
    auto* d = static_cast<dailyLayer*>(open(ScreenId::DailyReward));
    EXPECT_NE(d, nullptr) << logText();
    (void)javaCalls();
    (void)audio();
    return d;
  }
  static eng::Node* dayNode(dailyLayer* d, const char* prefix, int day, const char* suffix = "") {
    return d->find(dailyLayer::dayWidget(prefix, day, suffix));
  }
  static std::string todayPicture(dailyLayer* d, int day) {
    auto* img = d->find<eng::ui::ImageView>(dailyLayer::dayWidget("txt_day", day, "_today"));
    // The lookup may find nothing, so the result is tested before it is used.
    return img ? img->getTextureName() : "";
  }
  // The check marks added to the panel.
  static std::vector<eng::Sprite*> checkMarks(eng::Node* panel) {
    std::vector<eng::Sprite*> out;
    for (eng::Node* c : panel->getChildren()) {
      // Children that are not sprites give null here and are skipped.
      auto* s = dynamic_cast<eng::Sprite*>(c);
      if (s && s->getTextureName() == dailyLayer::kCheckPicture) out.push_back(s);
    }
    return out;
  }
  // Coins flying on the running scene itself.
  int flyingCoins() const {
    int n = 0;
    for (eng::Node* c : scene()->getChildren()) {
      auto* s = dynamic_cast<eng::Sprite*>(c);
      if (s && s->getTextureName() == "UIWood/Money.png") ++n;
    }
    return n;
  }
  // Reading the calls empties the record, so a result covers just the time since the previous
  // read.
  static int interstitials() {
    int n = 0;
    for (const std::string& m : javaCalls()) n += m == "shIG" ? 1 : 0;
    return n;
  }
};

TEST_F(DailyScreenTest, TheVisitCheckOpensTheRewardOfTheDayOverTheSettableClock) {
  struct Case {
    const char* what;
    int gameCount, lastDate, dayCount;
    const char* now;
    bool due;
    // Looked at on the screen only when one opened; the rows that are not due carry zeros, which
    // also keeps the money sum right.
    int day, coins;
    int newLastDate, newDayCount, newGameCount;
  };
  // The day after the stored date raises the count, a longer gap restarts it at 1, and the same or
  // an earlier date leaves date and count alone. New year needs real calendar days: 20261231 and
  // 20270101 are neighbours although the numbers differ by 8870. On the eighth day the count goes
  // on to 8 while the screen stays at day 7 and its 2000 coins.
  const Case cases[] = {
      {"first visit", 0, 0, 0, "2026-03-01 09:00:00", true, 1, 300, 20260301, 1, 1},
      {"same day", 2, 20260301, 1, "2026-03-01 21:00:00", false, 0, 0, 20260301, 1, 3},
      {"next day", 2, 20260301, 2, "2026-03-02 09:00:00", true, 3, 500, 20260302, 3, 3},
      {"new year", 9, 20261231, 6, "2027-01-01 00:00:05", true, 7, 2000, 20270101, 7, 10},
      {"the eighth day", 9, 20260307, 7, "2026-03-08 09:00:00", true, 7, 2000, 20260308, 8, 10},
      {"after a gap", 9, 20260305, 6, "2026-03-08 09:00:00", true, 1, 300, 20260308, 1, 10},
      {"the clock set back", 9, 20260305, 6, "2026-03-01 09:00:00", false, 0, 0, 20260305, 6, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    setClock(c.now);
    store().setInt(kKeyGameCount, c.gameCount);
    store().setInt(kKeyLastGameTime, c.lastDate);
    store().setInt(kKeyGameTimeCount, c.dayCount);
    store().setBool(kKeyStoreBofangshiping, true);
    // Neither this nor the video key starts at its reset value, so the reset on a new day can be
    // seen.
    store().setInt(kKeyProgressbarCount, 3);
    store().setInt(kKeyMoney, 50);
    EXPECT_EQ(rp()->libao_qiri(scene()), c.due);
    runFrames(1);
    auto* d = static_cast<dailyLayer*>(byType("dailyLayer"));
    ASSERT_EQ(d != nullptr, c.due);
    EXPECT_EQ(rp()->dailyShown, c.due);
    EXPECT_EQ(rp()->dailyOpen, c.due);
    // The first visit gives 50 + 300 = 350; a visit that is not due leaves 50.
    EXPECT_EQ(store().getInt(kKeyMoney), 50 + c.coins);
    EXPECT_EQ(store().getInt(kKeyLastGameTime), c.newLastDate);
    EXPECT_EQ(store().getInt(kKeyGameTimeCount), c.newDayCount);
    // Goes up whether or not a reward is due: the same-day row moves from 2 to 3.
    EXPECT_EQ(store().getInt(kKeyGameCount), c.newGameCount);
    // A new day starts the free store video and the gift bar afresh.
    EXPECT_EQ(store().getBool(kKeyStoreBofangshiping), !c.due);
    EXPECT_EQ(store().getInt(kKeyProgressbarCount), c.due ? 0 : 3);
    if (d) {
      EXPECT_EQ(d->getParent(), scene());
      EXPECT_EQ(d->shownDay(), c.day);
      EXPECT_EQ(d->reward(), c.coins);
    }
  }
}

TEST_F(DailyScreenTest, AScreenThatCannotBeBuiltHoldsNoGiftBack) {
  // In force for as long as this object lives, here to the end of the test.
  testing_support::OpenedScreens opened;  // every screen "fails" to build
  EXPECT_TRUE(rp()->libao_qiri(scene()));
  EXPECT_EQ(opened.names(), std::vector<std::string>{"dailyLayer"});
  EXPECT_TRUE(rp()->dailyShown);
  // Normally set after the screen has closed. With no screen to close, the visit check has to set
  // it, or the timed gifts would wait for good.
  EXPECT_TRUE(rp()->dailyClosed) << "the timed gifts may run";
}

// Earlier days are claimed, today is marked, later days wait; the roll and
// the check mark arrive on time.
TEST_F(DailyScreenTest, CardsPicturesRollAndCheckMarkOfEachDay) {
  struct Case {
    int dayCount, day, coins;
  };
  // The last row shows the cap: a count of 12 is treated as day 7.
  for (const Case c : {Case{1, 1, 300}, Case{3, 3, 500}, Case{7, 7, 2000}, Case{12, 7, 2000}}) {
    SCOPED_TRACE(c.dayCount);
    TearDown();
    SetUp();
    dailyLayer* d = daily(c.dayCount);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(store().getInt(kKeyMoney), c.coins) << "paid when built";
    for (int k = 1; k <= dailyLayer::kDays; ++k) {
      // For day 3, cards 1 and 2 are earlier, 3 is today and 4 to 7 are later.
      const bool earlier = k < c.day, today = k == c.day;
      EXPECT_EQ(dayNode(d, "img_day", k, "_hide")->isVisible(), earlier) << k;
      EXPECT_EQ(dayNode(d, "img_day", k, "_show")->isVisible(), !earlier) << k;
      EXPECT_EQ(dayNode(d, "txt_day", k, "_hide")->isVisible(), earlier) << k;
      // Today's card keeps its open picture until the check mark lands, but its label is already
      // the _today one.
      EXPECT_EQ(dayNode(d, "txt_day", k, "_show")->isVisible(), !earlier && !today) << k;
      EXPECT_EQ(dayNode(d, "txt_day", k, "_today")->isVisible(), today) << k;
    }
    auto* number = d->find<eng::ui::Text>(dailyLayer::dayWidget("txt_number", c.day));
    eng::Node* panel = d->find("root_bg/img_bg");
    EXPECT_EQ(number->getString(), "0");
    driver_.wait(0.55f);
    EXPECT_EQ(number->getString(), "0") << "the roll starts 0.667 s in";
    // About 1 s after opening, so the roll is a third of a second in and must be somewhere between
    // 0 and the full amount.
    driver_.wait(0.45f);
    const int rolling = std::stoi(number->getString());
    EXPECT_GT(rolling, 0);
    EXPECT_LT(rolling, c.coins);
    EXPECT_TRUE(checkMarks(panel).empty());
    // 0.8 + 0.667 s: the mark lands, five times its size, on the card's corner.
    const int landed = framesUntil([&] { return !checkMarks(panel).empty(); });
    // 1.467 s less the roughly 1 s already waited leaves about 0.45 s. Two frames of slack cover
    // the rounding to whole frames.
    EXPECT_NEAR(static_cast<float>(landed) * kFrame, 0.45f, 2 * kFrame);
    // ASSERT, because the next line takes the first element.
    ASSERT_EQ(checkMarks(panel).size(), 1u);
    eng::Sprite* mark = checkMarks(panel)[0];
    EXPECT_FLOAT_EQ(mark->getScale(), dailyLayer::kCheckStartScale);
    EXPECT_EQ(mark->getPosition(), dayNode(d, "Day", c.day)->getPosition() + eng::Vec2(100, 100));
    EXPECT_EQ(todayPicture(d, c.day), dailyLayer::kTodayLanding);
    EXPECT_TRUE(dayNode(d, "img_day", c.day, "_show")->isVisible());
    // Time for the mark to shrink to its normal size, after which the card changes to its claimed
    // picture.
    driver_.wait(0.2f);
    EXPECT_FLOAT_EQ(mark->getScale(), 1.0f);
    EXPECT_EQ(todayPicture(d, c.day), dailyLayer::kTodayPicture);
    EXPECT_TRUE(dayNode(d, "img_day", c.day, "_hide")->isVisible());
    EXPECT_FALSE(dayNode(d, "img_day", c.day, "_show")->isVisible());
    EXPECT_EQ(number->getString(), std::to_string(c.coins));
    EXPECT_EQ(store().getInt(kKeyMoney), c.coins) << "the roll only shows the coins";
  }
}

// Day 0 has no card: nothing is looked up for it, it pays nothing and no
// check mark lands.
TEST_F(DailyScreenTest, ACountOfZeroOrLessPaysNothingAndMarksNoCard) {
  for (int count : {0, -4}) {
    SCOPED_TRACE(count);
    TearDown();
    SetUp();
    dailyLayer* d = daily(count);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->shownDay(), 0);
    EXPECT_EQ(store().getInt(kKeyMoney), 0);
    // Well past 1.467 s, when a check mark would have landed.
    driver_.wait(2.0f);
    EXPECT_TRUE(checkMarks(d->find("root_bg/img_bg")).empty());
    for (int k = 1; k <= dailyLayer::kDays; ++k) {
      EXPECT_TRUE(dayNode(d, "img_day", k, "_show")->isVisible()) << k;
      EXPECT_FALSE(dayNode(d, "txt_day", k, "_today")->isVisible()) << k;
    }
    // An empty log shows that no lookup for a card of day 0 was tried and reported as failed.
    EXPECT_TRUE(log_.empty()) << logText();
  }
}

TEST_F(DailyScreenTest, ContinueLeavesOnceThenTheButtonsComeBackAndTheDayIsClosed) {
  dailyLayer* d = daily(2);
  ASSERT_NE(d, nullptr);
  // Keeps the screen object alive after it has left the scene, since d and button point into it.
  eng::RefPtr<dailyLayer> keep(d);
  eng::Node* button = d->find("root_bg/btn_DailyContinue");
  tap(button);
  tap(button);
  EXPECT_EQ(effects(), std::vector<std::string>{"audio_btn.ogg"}) << "the second tap finds the button dead";
  EXPECT_NE(byType("dailyLayer"), nullptr) << "it leaves 0.583 s after the press";
  driver_.wait(dailyLayer::kLeaveSeconds);
  EXPECT_EQ(byType("dailyLayer"), nullptr);
  EXPECT_FALSE(rp()->dailyOpen);
  EXPECT_FALSE(rp()->buttonsEnabled);
  // The coins belong to the scene, so they can be counted although the screen is gone.
  EXPECT_EQ(flyingCoins(), 10);
  // Not closed yet: the day counts as closed when the steps after the flight have run, not when
  // the screen disappears.
  EXPECT_FALSE(rp()->dailyClosed);
  driver_.wait(0.75f);
  EXPECT_TRUE(rp()->buttonsEnabled);
  EXPECT_TRUE(rp()->dailyClosed);
  // Day 2 pays 400; neither the second tap nor the leaving may add to it.
  EXPECT_EQ(store().getInt(kKeyMoney), 400) << "paid once";
}

// The back key before the roll: the screen goes at once, its roll and check
// mark never run, and what outlives it still happens on the running scene.
TEST_F(DailyScreenTest, TheBackKeyBeforeTheRollTakesTheScreensStepsAlong) {
  dailyLayer* d = daily(3);
  ASSERT_NE(d, nullptr);
  // Text and panel are held by reference because both are read after their screen has been
  // removed.
  eng::RefPtr<eng::ui::Text> number(d->find<eng::ui::Text>("txt_number3"));
  eng::RefPtr<eng::Node> panel(d->find("root_bg/img_bg"));
  // Less than the 0.667 s at which the roll starts, so both the roll and the check mark are still
  // to come.
  driver_.wait(0.3f);
  rp()->dailyOpen = false;  // as the back key does
  runFrames(1);
  EXPECT_EQ(byType("dailyLayer"), nullptr);
  EXPECT_FALSE(rp()->buttonsEnabled);
  // 2.3 s after opening, past the times of both the roll and the check mark, so a step that had
  // survived the screen would show.
  driver_.wait(2.0f);
  EXPECT_EQ(number->getString(), "0") << "no roll into a removed text";
  EXPECT_TRUE(checkMarks(panel.get()).empty()) << "no check mark on a removed panel";
  EXPECT_TRUE(rp()->buttonsEnabled);
  EXPECT_TRUE(rp()->dailyClosed);
  EXPECT_EQ(store().getInt(kKeyMoney), 500);
}

TEST_F(DailyScreenTest, TheClosingInterstitialFollowsItsRule) {
  struct Case {
    const char* what;
    bool noAds, firstGame, refreshLabel;
    const char* now;  // the close; the rule reads the time 0.7 s later
    bool interstitial;
  };
  // Before noon the interstitial is shown; from noon on it needs a game that asked for its coins.
  // Bought NoADS and the first game after the tutorial each rule it out, the latter even in the
  // morning. The first row closes at 11:59:58 and is judged at about 11:59:58.7, still before
  // noon.
  const Case cases[] = {
      {"a morning start", false, false, false, "2026-03-01 11:59:58", true},
      {"from noon on", false, false, false, "2026-03-01 12:00:00", false},
      {"from noon on, a game asked for its coins", false, false, true, "2026-03-01 18:30:00", true},
      {"no ads bought", true, false, false, "2026-03-01 09:00:00", false},
      {"no ads bought, a game asked", true, false, true, "2026-03-01 15:00:00", false},
      {"the first game after the tutorial", false, true, false, "2026-03-01 09:00:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    store().setBool(kKeyNoADS, c.noAds);
    rp()->firstGameAfterTutorial = c.firstGame;
    rp()->refreshCoinLabel = c.refreshLabel;
    dailyLayer* d = daily(1);
    ASSERT_NE(d, nullptr);
    // Set right at the close, so the time the rule reads depends on the row and not on how long
    // the opening took.
    setClock(c.now);
    rp()->dailyOpen = false;
    runFrames(1);
    ASSERT_EQ(byType("dailyLayer"), nullptr);
    EXPECT_EQ(rp()->dailyClosedInFirstGame, c.firstGame);
    // The two waits bracket the 0.7 s step: at 0.6 s nothing may have happened, at 0.75 s all of
    // it must have.
    driver_.wait(0.6f);
    EXPECT_EQ(interstitials(), 0);
    EXPECT_FALSE(rp()->dailyClosed);
    driver_.wait(0.15f);
    EXPECT_EQ(interstitials(), c.interstitial ? 1 : 0);
    EXPECT_EQ(rp()->waitingForAd, c.interstitial);
    // Expected in every row, so the timed gifts are released whether or not an interstitial was
    // shown.
    EXPECT_TRUE(rp()->dailyClosed);
    EXPECT_TRUE(rp()->buttonsEnabled);
  }
}

}  // namespace
