// The rate prompt: the rule that shows it after a finished game (through the
// game-over screen as it settles) and its two buttons on the real layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/OpenedScreens.h"
#include "screens/EndOfGameFixture.h"
#include "screens/RateLayer.h"
#include "screens/RatePromptRule.h"
#include "ui/Button.h"

namespace {

using screentest::EndOfGameFixture;
using testing_support::OpenedScreens;
using Names = std::vector<std::string>;

// Due counts are those with a remainder of 2 when divided by 5: 2, 7 and 12. Zero and negative
// counts are not due, even -3, which lies a whole number of fives below 2. Once rated, no count is
// due.
TEST(RatePromptRule, EveryFifthGameFromTheSecondUntilRated) {
  const struct {
    int count;
    bool due;  // while not rated yet
  } cases[] = {{1, false}, {2, true}, {3, false}, {7, true}, {12, true}, {0, false}, {-3, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ratePromptDue(c.count, false), c.due) << c.count;
    EXPECT_FALSE(ratePromptDue(c.count, true)) << c.count << ", rated";
  }
}

// Opens the prompt for the button tests, while the table test reaches it through the game-over
// screen.
class RatePromptTest : public EndOfGameFixture {
 protected:
  // Waits out the opening, then drops the sounds and Java calls made so far, so the tests compare
  // only what their own taps cause.
  RateLayer* openPrompt() {
    auto* prompt = openAs<RateLayer>(ScreenId::RatePrompt);
    EXPECT_NE(prompt, nullptr) << logText();
    // The opening frames bring the buttons in.
    driver_.wait(0.8f);
    (void)effects();
    (void)javaCalls();
    return prompt;
  }
  static eng::ui::Button* button(const RateLayer* p, const char* name) {
    return p->find<eng::ui::Button>(std::string("root_bg/") + name);
  }
};

TEST_F(RatePromptTest, FollowsTheGameOverScreenByTheClassicCountInBothModes) {
  const struct {
    const char* what;
    // 0 is the classic mode and 1 the second mode.
    int mode;
    int classicBefore, singleBefore;  // finished games before this one
    bool rated;
    bool shown;
  } cases[] = {
      {"1st classic game", 0, 0, 0, false, false},
      {"2nd classic game", 0, 1, 0, false, true},
      {"2nd classic game, rated", 0, 1, 0, true, false},
      {"3rd classic game", 0, 2, 0, false, false},
      {"7th classic game", 0, 6, 0, false, true},
      {"12th classic game", 0, 11, 0, false, true},
      {"12th classic game, rated", 0, 11, 0, true, false},
      // The second mode counts its own games, but the classic count decides.
      {"second mode, classic count 2", 1, 2, 0, false, true},
      {"second mode, second-mode count 2", 1, 0, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs fresh counters and a fresh stage, so the fixture is rebuilt before the keys
    // are stored.
    TearDown();
    SetUp();
    // The game-over screen adds the finished game itself. A stored 1 becomes 2 in classic mode and
    // is due, while a stored 2 becomes 3 and is not.
    store().setInt(kKeyOvergameCount, c.classicBefore);
    store().setInt(kKeyOvergameSingleCount, c.singleBefore);
    store().setBool(kKeyClickRate, c.rated);
    finishedGame(c.mode, 9, 3000);
    OpenedScreens opened{ScreenId::RatePrompt};
    OpenArgs args;
    args.z = ZOrder::kPopup;
    ASSERT_NE(open(ScreenId::GameOver, nullptr, args), nullptr);
    // Nothing may be asked for up to 3.7 s; the prompt has to follow by 3.9 s.
    driver_.wait(3.7f);
    EXPECT_TRUE(opened.names().empty());
    driver_.wait(0.2f);
    EXPECT_EQ(opened.names(), c.shown ? Names{"RateLayer"} : Names{});
    // Only the counter of the mode just played goes up. After a second-mode game the classic count
    // stays at 2, which is why that row shows the prompt.
    EXPECT_EQ(store().getInt(kKeyOvergameCount), c.classicBefore + (c.mode == 0 ? 1 : 0));
    EXPECT_EQ(store().getInt(kKeyOvergameSingleCount), c.singleBefore + (c.mode == 1 ? 1 : 0));
  }
}

TEST_F(RatePromptTest, SitsOverTheGameOverScreen) {
  RateLayer* prompt = openPrompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(rp()->rateOpen);
  EXPECT_EQ(prompt->getParent(), scene());
  EXPECT_EQ(prompt->getLocalZOrder(), ZOrder::kRatePrompt);
}

TEST_F(RatePromptTest, RateOpensTheStorePageAndClosesAtOnce) {
  RateLayer* prompt = openPrompt();
  ASSERT_NE(prompt, nullptr);
  tap(button(prompt, "btn_rate"));
  EXPECT_EQ(effects(), (Names{"audio_btn.ogg"}));
  const Names calls = javaCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "sRaAp");
  // Searched for anywhere in the list, since other calls may stand between sRaAp and this one.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "rtAm"), calls.end());
  EXPECT_TRUE(store().getBool(kKeyClickRate));
  // There is no wait before this check: the prompt is gone within the frames of the tap.
  EXPECT_EQ(byType("RateLayer"), nullptr);
  EXPECT_FALSE(rp()->rateOpen);
}

TEST_F(RatePromptTest, RateWaitsForTheButtonsButLaterDoesNot) {
  RateLayer* prompt = openPrompt();
  ASSERT_NE(prompt, nullptr);
  rp()->buttonsEnabled = false;
  tap(button(prompt, "btn_rate"));
  EXPECT_EQ(javaCalls(), Names{});
  EXPECT_NE(byType("RateLayer"), nullptr);
  // The disabled flag is still set here, yet this button clicks and closes the prompt.
  tap(button(prompt, "btn_next"));
  EXPECT_EQ(effects(), (Names{"audio_btn.ogg"}));
  // Slightly longer than the 0.583 s this button takes to leave.
  driver_.wait(0.6f);
  EXPECT_EQ(byType("RateLayer"), nullptr);
}

TEST_F(RatePromptTest, LaterStopsBothButtonsAndLeaves0_583sAfter) {
  RateLayer* prompt = openPrompt();
  ASSERT_NE(prompt, nullptr);
  tap(button(prompt, "btn_next"));
  EXPECT_EQ(effects(), (Names{"audio_btn.ogg"}));
  EXPECT_FALSE(button(prompt, "btn_rate")->isTouchEnabled());
  EXPECT_FALSE(button(prompt, "btn_next")->isTouchEnabled());
  // A quick second press of either does nothing.
  tap(button(prompt, "btn_rate"));
  tap(button(prompt, "btn_next"));
  EXPECT_EQ(effects(), Names{});
  EXPECT_EQ(javaCalls(), Names{});
  EXPECT_FALSE(store().getBool(kKeyClickRate));
  // Two taps of two frames each have run since the press.
  driver_.wait(0.583f - 7 * kFrame);
  EXPECT_NE(byType("RateLayer"), nullptr);
  // Counting the four frames of the two extra taps, the check above falls three frames before
  // 0.583 s and the next one a frame after it.
  driver_.wait(4 * kFrame);
  EXPECT_EQ(byType("RateLayer"), nullptr);
  EXPECT_FALSE(rp()->rateOpen);
}

TEST_F(RatePromptTest, ClosesWhenItsFlagIsCleared) {
  ASSERT_NE(openPrompt(), nullptr);
  // The prompt watches its flag and removes itself on the next frame, with no button pressed and
  // no exit delay.
  rp()->rateOpen = false;
  runFrames(1);
  EXPECT_EQ(byType("RateLayer"), nullptr);
}

}  // namespace
