// The game-over screen on the real layout: its clock from the build, the
// payment and the second payment of double coins, the rating and new-best
// pictures, its own coin counter, the coins worked out once per game, its
// buttons and what it gives back when it goes early.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "common/OpenedScreens.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "screens/EndOfGameFixture.h"
#include "screens/overLayer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace {

using screentest::EndOfGameFixture;
using testing_support::OpenedScreens;
using Names = std::vector<std::string>;

// Two frames either way: delays run on whole frames.
constexpr float kSlack = 2.5f / 60;

// Tests that set up the store and the run-time parameters, build the game-over screen with
// openOver() and then step frames while watching what it pays, shows, plays and opens. The state
// has to be in place before openOver(), because the payment, the game count and the picture are
// already settled when it returns. Time is read from the build on: openOver() starts the clock and
// runFor() moves it, while settle() and driver_.wait() run the screen without moving that clock.
// Tests with a table of cases call TearDown() and SetUp() per row, so balance, counters and flags
// do not carry over.
class GameOverScreenTest : public EndOfGameFixture {
 protected:
  // The game-over screen as the game opens it, with its first frame run.
  overLayer* openOver() {
    OpenArgs args;
    args.z = ZOrder::kPopup;
    auto* over = openAs<overLayer>(ScreenId::GameOver, args);
    EXPECT_NE(over, nullptr) << logText();
    // The clock starts at one frame, not zero, because the first frame has already run; times
    // passed to a probe are therefore seconds since the build.
    startClock(kFrame);
    return over;
  }
  // Runs until the screen has settled (3.833 s after its build).
  void settle() { driver_.wait(4.0f); }

  static std::string score(const overLayer* o) { return textOf(o, "root_score/txt_score"); }
  static std::string gotCoins(const overLayer* o) { return textOf(o, "root_gotcoins/txt_gotcoins"); }
  static std::string rating(const overLayer* o) {
    return o->find<eng::ui::ImageView>("Panel_6_2/Image_5")->getTextureName();
  }
  // The screen's own coin counter and its icon, which it adds over the layout.
  static eng::ui::Text* counter(const overLayer* o) {
    // The cast gives null both when no child has this name and when it is of another type, so a
    // test that must have the counter checks for null first.
    return dynamic_cast<eng::ui::Text*>(o->getChildByName(overLayer::kCoinCounterName));
  }
  static eng::Sprite* counterIcon(const overLayer* o) {
    return dynamic_cast<eng::Sprite*>(o->getChildByName(overLayer::kCoinIconName));
  }
  // Coins of a coin flight on the screen (its own icon is not one).
  static int flyingCoins(const overLayer* o) {
    int n = 0;
    // Looks at direct children and leaves the counter's icon out by comparing pointers, so the
    // count is 0 until a flight adds its coins.
    for (eng::Node* child : o->getChildren())
      if (dynamic_cast<eng::Sprite*>(child) && child != counterIcon(o)) ++n;
    return n;
  }
  static eng::ui::Button* button(const overLayer* o, const std::string& path) { return o->find<eng::ui::Button>(path); }
};

// Follows one game through the whole sequence. What must happen at the build is checked straight
// after openOver(); the rest is dated frame by frame and compared with a timetable.
TEST_F(GameOverScreenTest, PaysAndCountsTheGameAtOnceThenRunsItsSequenceOnTheClockOfItsBuild) {
  store().setInt(kKeyMoney, 100);
  // One game over is already counted, so this one is the second, the count at which the rating
  // prompt is asked for at the end of the sequence.
  store().setInt(kKeyOvergameCount, 1);
  finishedGame(0, 10, 8000);  // 80 coins
  // Must exist before the screen runs, since it collects the requests for the prompt that are read
  // in the probe and after the run.
  OpenedScreens prompt{ScreenId::RatePrompt};
  (void)audio();
  // The audio requests were drained just above, so the list compared below holds what the build
  // itself asked for: first the pause, then the sound.
  overLayer* over = openOver();
  ASSERT_NE(over, nullptr);

  // 100 in the store plus 80 for this game. The whole amount is in the balance at once, while the
  // labels still read 0 and roll up later.
  EXPECT_EQ(money(), 180);
  EXPECT_EQ(store().getInt(kKeyOvergameCount), 2);
  EXPECT_EQ(store().getInt(kKeyOvergameSingleCount), 0);
  EXPECT_EQ(rp()->gameCoins, 80);
  EXPECT_TRUE(rp()->overOpen);
  // Buttons and game input are both locked from the build and come back together at 3.833 s.
  EXPECT_FALSE(rp()->buttonsEnabled);
  EXPECT_FALSE(rp()->gameInputEnabled);
  EXPECT_EQ(over->getLocalZOrder(), ZOrder::kPopup);
  EXPECT_EQ(audio(), (Names{"pause ", "effect Ogg/audio_failed.ogg"}));
  EXPECT_EQ(score(over), "0");
  EXPECT_EQ(gotCoins(over), "0");

  FirstTimes first;
  std::vector<float> coinSounds, resumes;
  // 4.2 s is 252 frames, which goes past the last dated event, the sixth coin sound at about 3.5
  // s, and past the unlocking at 3.833 s.
  runFor(4.2f, [&](float now) {
    first.note("score rolls", score(over) != "0", now);
    first.note("score rolled", score(over) == "8000", now);
    first.note("coins roll", gotCoins(over) != "0", now);
    first.note("coins rolled", gotCoins(over) == "80", now);
    first.note("coins fly", flyingCoins(over) > 0, now);
    first.note("buttons", rp()->buttonsEnabled, now);
    first.note("input", rp()->gameInputEnabled, now);
    first.note("prompt", !prompt.requests().empty(), now);
    // Taking the requests in each probe empties the list, so a sound is dated to the frame that
    // asked for it and is not counted twice.
    for (const auto& r : eng::AudioEngine::instance().takeRequests()) {
      if (r.path == "Ogg/add_coin.ogg") coinSounds.push_back(now);
      if (r.kind == "resume") resumes.push_back(now);
    }
  });
  // Both labels roll for 0.5 s: the score from 0.667 to 1.167, the coins from 1.997 to 2.497. The
  // coins take off the moment their label has finished rolling.
  const struct {
    const char* what;
    float at;
  } expected[] = {
      {"score rolls", 0.667f}, {"score rolled", 1.167f}, {"coins roll", 1.997f}, {"coins rolled", 2.497f},
      {"coins fly", 2.497f},   {"buttons", 3.833f},      {"input", 3.833f},      {"prompt", 3.833f},
  };
  // An event that never happened is reported as -1, which is far outside the slack, so a missing
  // step fails here as well as a late one.
  for (const auto& e : expected) EXPECT_NEAR(first.at(e.what), e.at, kSlack) << e.what;
  ASSERT_EQ(coinSounds.size(), 6u);
  // The first sound comes 0.5 s after the flight starts (2.497 + 0.5), the others 0.1 s apart:
  // 2.997, 3.097 and so on to 3.497.
  for (std::size_t k = 0; k < coinSounds.size(); ++k)
    EXPECT_NEAR(coinSounds[k], 2.997f + 0.1f * static_cast<float>(k), kSlack) << "sound " << k;
  ASSERT_EQ(resumes.size(), 1u);
  // The music is back before the last coin sounds have played, so the two overlap.
  EXPECT_NEAR(resumes[0], 3.333f, kSlack);
  // Nothing more is paid without double coins.
  EXPECT_EQ(money(), 180);
  EXPECT_TRUE(over->settled());
  ASSERT_EQ(prompt.requests().size(), 1u);
  EXPECT_EQ(prompt.requests()[0].parent, scene());
  EXPECT_FALSE(prompt.requests()[0].args.z.has_value());  // at the row's level
}

// Crosses the double-coins switch with the music switch. The second payment must not depend on the
// music, while the number of resumes depends on both: with music on there is one per payment, with
// music off none.
TEST_F(GameOverScreenTest, DoubleCoinsPayOnceMoreAtTheMusicStepAndTheMusicFollowsItsSwitch) {
  const struct {
    bool twoCoins;
    bool musicOff;
    int paidAgain;
    std::size_t resumes;  // the music step's, then the second payment's
  } cases[] = {
      {false, false, 0, 1},
      {false, true, 0, 0},
      {true, false, 80, 2},
      {true, true, 80, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "2coins " << c.twoCoins << ", bgmusic " << c.musicOff);
    TearDown();
    SetUp();
    store().setInt(kKeyMoney, 100);
    store().setBool(kKeyTwoCoins, c.twoCoins);
    // The stored value is true when the music is off.
    store().setBool(kKeyBgmusic, c.musicOff);
    finishedGame(0, 10, 8000);
    overLayer* over = openOver();
    ASSERT_NE(over, nullptr);
    (void)audio();
    FirstTimes first;
    std::vector<float> resumes;
    runFor(5.5f, [&](float now) {
      // The first payment already brought 100 to 180, so a balance above 180 can only come from
      // the second one.
      first.note("paid again", money() > 180, now);
      first.note("rolled to double", gotCoins(over) == "160", now);
      for (const auto& r : eng::AudioEngine::instance().takeRequests())
        if (r.kind == "resume") resumes.push_back(now);
    });
    EXPECT_EQ(money(), 180 + c.paidAgain);
    // The mark for an outstanding second payment must be down at the end in every row, whether or
    // not there was one to make.
    EXPECT_FALSE(rp()->overDoublePending);
    // Stops the test on a wrong count, because the lines below index into the list by the expected
    // number.
    ASSERT_EQ(resumes.size(), c.resumes);
    if (c.resumes > 0) {
      EXPECT_NEAR(resumes[0], 3.333f, kSlack);
    }
    if (!c.twoCoins) continue;
    // Paid on the frame after the music step, rolled up over 0.5 s; the
    // music comes back again at the end of the second coin flight.
    EXPECT_NEAR(first.at("paid again"), 3.333f + kFrame, kSlack);
    // 3.333 + 0.017 + 0.5, so about 3.85 s: the label rolls on from 80 to 160 instead of starting
    // again from 0.
    EXPECT_NEAR(first.at("rolled to double"), 3.333f + kFrame + 0.5f, kSlack);
    if (c.resumes > 1) {
      EXPECT_NEAR(resumes[1], 3.333f + kFrame + 1.0f, kSlack);
    }
    // 100 + 80 + 80: the counter in the corner has taken in both payments. Rows without double
    // coins have left the loop before this.
    EXPECT_EQ(counter(over)->getString(), "260");
  }
}

// The limits belong to the lower picture: 1000 is still Wonderful and 1001 is Amazing, and
// likewise at 5000 and 15000. Zero and INT_MAX check the two open ends.
TEST_F(GameOverScreenTest, TheRatingPictureFollowsTheFinalScore) {
  const struct {
    int score;
    const char* picture;
  } cases[] = {
      {0, "UIWood/gameoverWonderful_wood.png"},
      {1000, "UIWood/gameoverWonderful_wood.png"},
      {1001, "UIWood/gameoverAmazing_wood.png"},
      {5000, "UIWood/gameoverAmazing_wood.png"},
      {5001, "UIWood/Fantastic.png"},
      {15000, "UIWood/Fantastic.png"},
      {15001, "UIWood/Genius.png"},
      {INT_MAX, "UIWood/Genius.png"},
  };
  for (const auto& c : cases) EXPECT_STREQ(overLayer::ratingPicture(c.score), c.picture) << c.score;
  // And the screen shows it for the mode just played.
  finishedGame(1, 9, 12000);
  // A decoy in the other mode: 100 would give the Wonderful picture, so seeing Fantastic shows
  // that the second mode's 12000 was used.
  rp()->classicFinalScore = 100;
  overLayer* over = openOver();
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(rating(over), "UIWood/Fantastic.png");
}

// A new best means that the launch best is above the stored earlier best of the same mode; being
// equal is not enough. In the last row the classic pair, 0 and 900, would pass, but the second
// mode's 300 and 200 decide.
TEST_F(GameOverScreenTest, ANewBestOfTheModeJustPlayedShowsItsPictureAndFireworks) {
  const struct {
    const char* what;
    int mode;
    int beforeBest, launchBest;              // classic
    int beforeBestSingle, launchBestSingle;  // second mode
    bool newBest;
  } cases[] = {
      {"classic record", 0, 500, 900, 0, 0, true},
      {"classic, best only equalled", 0, 900, 900, 0, 0, false},
      {"second-mode record", 1, 0, 0, 300, 400, true},
      // An earlier classic record is not this game's.
      {"second mode after a classic record", 1, 0, 900, 300, 200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    store().setInt(kKeyBeforeMaxScore, c.beforeBest);
    store().setInt(kKeyBeforeMaxScoreSingle, c.beforeBestSingle);
    rp()->classicLaunchBest = c.launchBest;
    rp()->singleLaunchBest = c.launchBestSingle;
    finishedGame(c.mode, 8, 2000);
    (void)audio();
    overLayer* over = openOver();
    ASSERT_NE(over, nullptr);
    const Names sounds = audio();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "effect Ogg/audio_newrecord.ogg"), c.newBest ? 1 : 0);
    // The new-best picture takes the place of the rating. Without a record, the score of 2000
    // falls between 1001 and 5000 and shows Amazing.
    EXPECT_EQ(rating(over), c.newBest ? "UIWood/gameoverNewBest_wood.png" : "UIWood/gameoverAmazing_wood.png");
    driver_.wait(1.1f);
    // The fireworks are delayed: none yet at about 1.12 s after the build, all four by about 1.27
    // s.
    EXPECT_EQ(count("ParticleSystem", over), 0);
    driver_.wait(0.15f);
    if (!c.newBest) {
      EXPECT_EQ(count("ParticleSystem", over), 0);
      continue;
    }
    ASSERT_EQ(count("ParticleSystem", over), 4);
    for (eng::Node* child : over->getChildren()) {
      if (!dynamic_cast<eng::ParticleSystem*>(child)) continue;
      EXPECT_EQ(child->getLocalZOrder(), ZOrder::kEffect);
      // The four systems share one point, centred across the screen and 500 above the middle.
      EXPECT_NEAR(child->getPosition().x, kW / 2, 0.01f);
      EXPECT_NEAR(child->getPosition().y, kH / 2 + 500, 0.01f);
    }
  }
}

// Watches the counter from the old balance to the new one. The store already holds 180 from the
// build on, so the counter has to keep its own number until the coins reach it.
TEST_F(GameOverScreenTest, ItsCoinCounterCountsUpInWholeStepsThatEndOnTheBalance) {
  // 80 coins onto 100.
  store().setInt(kKeyMoney, 100);
  finishedGame(0, 10, 8000);
  overLayer* over = openOver();
  ASSERT_NE(over, nullptr);
  eng::ui::Text* label = counter(over);
  eng::Sprite* icon = counterIcon(over);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getTextureName(), "UIWood/Money.png");
  EXPECT_FLOAT_EQ(icon->getScale(), 0.7f);
  EXPECT_NEAR(icon->getPosition().x, kW - 70, 0.01f);
  EXPECT_NEAR(icon->getPosition().y, kH - 150, 0.01f);
  EXPECT_EQ(label->getFontName(), "Font/ARIALNB_0.TTF");
  EXPECT_FLOAT_EQ(label->getFontSize(), 80);
  // Anchored at its right edge, the number keeps its distance from the icon and grows to the left
  // as digits are added.
  EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(1, 0.5f));
  EXPECT_EQ(label->getTextColor(), eng::Color4B(254, 245, 225, 255));
  EXPECT_NEAR(label->getPosition().x, kW - icon->getContentSize().width / 2 - 50, 0.01f);
  EXPECT_NEAR(label->getPosition().y, kH - 150, 0.01f);
  // The balance before the payment, until the coins arrive.
  EXPECT_EQ(label->getString(), "100");
  // Brings the clock to about 2.92 s, just before the counter starts to grow at 2.997 s, so it
  // must still show the old balance.
  runFor(2.9f);
  EXPECT_EQ(label->getString(), "100");

  std::vector<int> shown;
  float largest = 1;
  FirstTimes first;
  runFor(1.2f, [&](float now) {
    const int v = std::stoi(label->getString());
    // Keeps a value only when it differs from the previous one, so the size of the list tells how
    // many steps were visible.
    if (shown.empty() || shown.back() != v) shown.push_back(v);
    largest = std::max(largest, label->getScale());
    first.note("on the balance", v == 180, now);
  });
  // 0.5 s after the flight starts (2.497 s) the counter grows for 0.12 s,
  // then counts in whole steps; it is on the balance when its count ends,
  // well before the last coin sound.
  EXPECT_NEAR(first.at("on the balance"), 2.497f + 0.5f + 0.12f + 0.22f, 2 * kSlack);
  // Sorted values mean that the counter never steps back on its way from 100 to 180.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(shown.front(), 100);
  EXPECT_EQ(shown.back(), 180);
  // Counted over 0.22 s: a new value nearly every frame.
  EXPECT_GE(shown.size(), 10u);
  // The label swells to 1.3 times its size and must be back at exactly 1 afterwards, or it would
  // stay enlarged.
  EXPECT_NEAR(largest, 1.3f, 0.01f);
  EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
}

// gameCoinsCounted decides where the amount comes from: when it is set, gameCoins is paid as it
// stands; otherwise the coins are worked out from the game's result and gameCoins is overwritten.
// The store starts without coins here, so the balance equals the payment.
TEST_F(GameOverScreenTest, TheGamesCoinsAreWorkedOutOncePerGame) {
  const struct {
    const char* what;
    bool counted;  // by the offer before this screen
    // 999 is a leftover that must be ignored: with the flag down, the tile of 10 and score of 8000
    // give 80 again.
    int offered;   // gameCoins as the offer left them
    int paid;
  } cases[] = {
      {"straight from the game", false, 999, 80},
      {"after the offer, doubled", true, 160, 160},
      {"after the offer, not doubled", true, 80, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    finishedGame(0, 10, 8000);
    rp()->gameCoins = c.offered;
    rp()->gameCoinsCounted = c.counted;
    ASSERT_NE(openOver(), nullptr);
    EXPECT_EQ(money(), c.paid);
    EXPECT_EQ(rp()->gameCoins, c.paid);
    // The flag is used up by this screen. If it stayed set, the next game would be paid this
    // game's coins.
    EXPECT_FALSE(rp()->gameCoinsCounted);
  }
}

// Adding to a balance near INT_MAX must stop there instead of wrapping to a negative number:
// INT_MAX - 10 + 80 and 5 + INT_MAX both end on INT_MAX. Double coins are on, so the second
// payment meets an already full balance.
TEST_F(GameOverScreenTest, EveryPaymentStopsAtTheLargestBalance) {
  const struct {
    const char* what;
    int balance;
    int coins;  // as the offer left them
  } cases[] = {
      {"a full purse", INT_MAX - 10, 80},
      {"coins of a damaged score", 5, INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    store().setInt(kKeyMoney, c.balance);
    store().setBool(kKeyTwoCoins, true);
    finishedGame(0, 10, 8000);
    rp()->gameCoins = c.coins;
    rp()->gameCoinsCounted = true;
    overLayer* over = openOver();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(money(), INT_MAX);
    // Long enough for the second payment, at about 3.35 s, and for the rolling that follows it.
    driver_.wait(5.0f);
    EXPECT_EQ(money(), INT_MAX);
    EXPECT_EQ(counter(over)->getString(), std::to_string(INT_MAX));
    // The label shows the coins earned, not what fitted into the balance, so 80 still becomes 160.
    // The condition also keeps the test from computing 2 * INT_MAX, which would overflow an int.
    EXPECT_EQ(gotCoins(over), std::to_string(c.coins == INT_MAX ? INT_MAX : 2 * c.coins));
  }
}

// Presses a leaving button in either mode and checks three things: the reset touches the mode just
// played and not the other, further presses are ignored, and the next screen opens when the exit
// has run.
TEST_F(GameOverScreenTest, ReplayAndHomeLeaveOnceAndResetOnlyTheModeJustPlayed) {
  const struct {
    const char* button;
    int mode;
    bool noAds;
    const char* sound;
    Names opened;
  } cases[] = {
      {"root_replay/btn_replay", 0, false, "transfer.ogg", {"gameLayer"}},
      {"root_replay/btn_replay", 1, true, "transfer.ogg", {"gameLayer_single"}},
      {"root_home/btn_home", 0, true, "audio_btn.ogg", {"homeLayer"}},
      {"root_home/btn_home", 1, false, "audio_btn.ogg", {"homeLayer"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << ", mode " << c.mode << ", NoADS " << c.noAds);
    TearDown();
    SetUp();
    store().setBool(kKeyNoADS, c.noAds);
    finishedGame(c.mode, 9, 3000);
    OpenedScreens opened{ScreenId::Classic, ScreenId::SecondMode, ScreenId::Home, ScreenId::RatePrompt};
    overLayer* over = openOver();
    ASSERT_NE(over, nullptr);
    // The buttons do not answer before the screen has settled.
    settle();
    // Both modes' counters as a game in progress would leave them; the
    // screen's own reset at its build has cleared the mode just played.
    for (eng::IntKey k : {kKeyRollbackUseCount, kKeyChuiziUseCount, kKeyRollbackUseCountSingle, kKeyDeleteUseCount})
      store().setInt(k, 3);
    // 11 and 4 differ from the reset values 7 and 1, so a field that was reset can be told from
    // one left alone.
    rp()->classicMaxNumber = rp()->singleMaxNumber = 11;
    rp()->classicMinNumber = rp()->singleMinNumber = 4;
    (void)effects();
    (void)javaCalls();
    // Forgets what was opened up to here, so the names checked at the end come from the button.
    opened.clear();

    tap(button(over, c.button));
    EXPECT_EQ(effects(), (Names{c.sound}));
    // The ad call is made on leaving unless ads are switched off, and leaving does not wait for an
    // ad in either case.
    EXPECT_EQ(javaCalls(), c.noAds ? Names{} : Names{"shIG"});
    EXPECT_FALSE(rp()->waitingForAd);
    EXPECT_FALSE(button(over, "root_replay/btn_replay")->isTouchEnabled());
    EXPECT_FALSE(button(over, "root_home/btn_home")->isTouchEnabled());
    const bool classic = c.mode == 0;
    EXPECT_EQ(rp()->classicMaxNumber, classic ? 7 : 11);
    EXPECT_EQ(rp()->classicMinNumber, classic ? 1 : 4);
    EXPECT_EQ(rp()->singleMaxNumber, classic ? 11 : 7);
    EXPECT_EQ(rp()->singleMinNumber, classic ? 4 : 1);
    // The classic game owns the first two counters and the second mode the last two. Those of the
    // mode just played go to 0, the others keep the 3 set above.
    EXPECT_EQ(store().getInt(kKeyRollbackUseCount), classic ? 0 : 3);
    EXPECT_EQ(store().getInt(kKeyChuiziUseCount), classic ? 0 : 3);
    EXPECT_EQ(store().getInt(kKeyRollbackUseCountSingle), classic ? 3 : 0);
    EXPECT_EQ(store().getInt(kKeyDeleteUseCount), classic ? 3 : 0);
    // A second press of either leaving button does nothing.
    tap(button(over, "root_home/btn_home"));
    tap(button(over, "root_replay/btn_replay"));
    EXPECT_EQ(effects(), Names{});

    // The exit takes 0.25 s from the press; five frames of taps ran since.
    driver_.wait(0.25f - 7 * kFrame);
    // The wait covers 8 of the exit's 15 frames and the taps took 5, so at frame 13 the old screen
    // is still there and nothing has opened.
    EXPECT_TRUE(opened.names().empty());
    EXPECT_NE(byType("overLayer"), nullptr);
    // Four more frames make 17, past the 15 of the exit, so the change must have happened.
    driver_.wait(4 * kFrame);
    EXPECT_EQ(byType("overLayer"), nullptr);
    EXPECT_FALSE(rp()->overOpen);
    EXPECT_EQ(opened.names(), c.opened);
  }
}

// Replay would open the second mode's game. When that screen is not available, the player must
// land on the home screen instead of an empty stage.
TEST_F(GameOverScreenTest, ReplayOfAModeThisBuildLacksLeadsHome) {
  finishedGame(1, 9, 3000);
  OpenedScreens opened{ScreenId::Home, ScreenId::RatePrompt};
  opened.leaveOut(ScreenId::SecondMode);
  overLayer* over = openOver();
  ASSERT_NE(over, nullptr);
  settle();
  tap(button(over, "root_replay/btn_replay"));
  driver_.wait(0.3f);
  EXPECT_EQ(byType("overLayer"), nullptr);
  EXPECT_EQ(opened.names(), (Names{"homeLayer"}));
}

// These three buttons keep the game-over screen open, so they can be pressed one after another on
// the same instance.
TEST_F(GameOverScreenTest, ShareRateAndStore) {
  finishedGame(0, 9, 3000);
  OpenedScreens opened{ScreenId::Store};
  overLayer* over = openOver();
  ASSERT_NE(over, nullptr);
  settle();
  (void)effects();
  (void)javaCalls();

  tap(button(over, "root_home/btn_share"));
  EXPECT_EQ(effects(), (Names{"audio_btn.ogg", "audio_share.ogg"}));
  EXPECT_EQ(javaCalls(), (Names{"saAAU"}));

  tap(button(over, "root_home/btn_rate"));
  EXPECT_EQ(effects(), (Names{"audio_btn.ogg"}));
  EXPECT_TRUE(store().getBool(kKeyClickRate));
  // Reading the calls empties the list, so one copy is kept for both checks below.
  const Names calls = javaCalls();
  // front() must not be called on an empty vector, hence the assertion first.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "sRaAp");
  // The achievements follow, the rating's among them.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "rtAm"), calls.end());

  tap(button(over, "root_home/Button_1"));
  EXPECT_EQ(effects(), (Names{"audio_btn.ogg"}));
  ASSERT_EQ(opened.requests().size(), 1u);
  // The store is opened as a child of this screen, unlike the rating prompt, whose parent is the
  // scene.
  EXPECT_EQ(opened.requests()[0].parent, over);
  EXPECT_NE(byType("overLayer"), nullptr);
}

// Taps made before 3.833 s must be dropped, not saved up: there is no sound and no call at the
// time, and nothing opens once the screen has settled.
TEST_F(GameOverScreenTest, ButtonsWaitUntilTheScreenSettles) {
  finishedGame(0, 9, 3000);
  OpenedScreens opened{ScreenId::Classic, ScreenId::Home, ScreenId::Store, ScreenId::RatePrompt};
  overLayer* over = openOver();
  ASSERT_NE(over, nullptr);
  // About 3.52 s after the build, close to the unlocking but still before it.
  driver_.wait(3.5f);
  (void)effects();
  (void)javaCalls();
  for (const char* b : {"root_replay/btn_replay", "root_home/btn_home", "root_home/btn_share", "root_home/Button_1",
                        "root_home/btn_rate"})
    tap(button(over, b));
  EXPECT_EQ(effects(), Names{});
  EXPECT_EQ(javaCalls(), Names{});
  driver_.wait(0.5f);
  EXPECT_TRUE(opened.names().empty());
  EXPECT_FALSE(store().getBool(kKeyClickRate));
}

// The screen locks the buttons and the input and pauses the music at its build, and normally
// undoes this at 3.833 s and 3.333 s. Removed after 1 s, it has to undo all of it on the way out,
// or the game would stay locked and silent.
TEST_F(GameOverScreenTest, GoingBeforeItSettlesGivesBackTheButtonsTheInputAndTheMusic) {
  const struct {
    bool musicOff;
    Names audio;
  } cases[] = {{false, {"resume "}}, {true, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.musicOff);
    TearDown();
    SetUp();
    store().setBool(kKeyBgmusic, c.musicOff);
    finishedGame(0, 9, 3000);
    overLayer* over = openOver();
    ASSERT_NE(over, nullptr);
    driver_.wait(1.0f);
    (void)audio();
    over->removeFromParent();
    // Checked without running another frame, so the state must be restored during the removal
    // itself.
    EXPECT_TRUE(rp()->buttonsEnabled);
    EXPECT_TRUE(rp()->gameInputEnabled);
    EXPECT_FALSE(rp()->overOpen);
    // The music comes back only if its switch allows it; with music off there must be no request
    // at all.
    EXPECT_EQ(audio(), c.audio);
    // Its clock went with it.
    driver_.wait(3.0f);
    // This is past the 3.333 s at which the music step would have run, so a leftover timer would
    // show up here as a second resume.
    EXPECT_EQ(audio(), Names{});
  }
}

// The counter normally keeps its own number and ignores changes in the store. While storeOpen is
// set it takes over the balance, so bought coins show at once.
TEST_F(GameOverScreenTest, WhileTheStoreIsOpenTheCounterFollowsTheBalance) {
  store().setInt(kKeyMoney, 100);
  finishedGame(0, 7, 0);  // 11 coins
  overLayer* over = openOver();
  ASSERT_NE(over, nullptr);
  settle();
  EXPECT_EQ(counter(over)->getString(), "111");
  store().setInt(kKeyMoney, 4111);  // a coin pack bought in the store
  runFrames(2);
  // The balance is 4111 by now, but with the store closed the counter must stay on 100 + 11.
  EXPECT_EQ(counter(over)->getString(), "111");
  rp()->storeOpen = true;
  runFrames(1);
  EXPECT_EQ(counter(over)->getString(), "4111");
  // The number the screen keeps has to move with the label, not just the text.
  EXPECT_EQ(over->shownCoins(), 4111);
}

}  // namespace
