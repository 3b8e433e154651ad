// The help pages and the game-services chooser on the real layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SkeletonAnimation.h"
#include "screens/GameCenterLayer.h"
#include "screens/LiveScreenFixture.h"
#include "screens/helpPageLayer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PageView.h"

namespace {

using screentest::LiveScreenFixture;

// Opens the help pages at a chosen page and reads back which dot pictures are shown. Each test
// drives the screen through these two helpers, and through the fixture's taps and waits.
class HelpPagesTest : public LiveScreenFixture {
 protected:
  // Passes the wanted page in the open arguments. open() runs one frame before returning, so the
  // checks see the screen after its first update. A failed open is reported here but still returns
  // null.
  helpPageLayer* help(int page) {
    OpenArgs args;
    args.page = page;
    auto* h = static_cast<helpPageLayer*>(open(ScreenId::HelpPages, nullptr, args));
    EXPECT_NE(h, nullptr) << logText();
    return h;
  }
  // Entry k - 1 holds the picture of img_point_item k, so the index in the result equals the page
  // index. The layout must contain all four images.
  static std::vector<std::string> dots(helpPageLayer* h) {
    std::vector<std::string> out;
    for (int k = 1; k <= 4; ++k)
      out.push_back(h->find<eng::ui::ImageView>("Panel_18/img_point_item" + std::to_string(k))->getTextureName());
    return out;
  }
};

TEST_F(HelpPagesTest, OpensAtTheAskedPageWithItsDotLit) {
  const std::string on = helpPageLayer::kDotOn, off = helpPageLayer::kDotOff;
  // Requests outside 0 to 3 are clamped: -1 shows page 0 and 9 shows page 3.
  const struct { int asked, shown; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {-1, 0}, {9, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    helpPageLayer* h = help(c.asked);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(rp()->helpPageOpen);
    EXPECT_EQ(h->currentPage(), c.shown);
    EXPECT_EQ(h->find<eng::ui::PageView>("Panel_18/PageView_3")->getCurrentPageIndex(), c.shown);
    // For page 2 the expected list is off, off, on, off. Comparing the whole list also proves that
    // no second dot is lit.
    std::vector<std::string> expected(4, off);
    expected[static_cast<std::size_t>(c.shown)] = on;
    EXPECT_EQ(dots(h), expected);
    h->removeFromParent();
    EXPECT_FALSE(rp()->helpPageOpen);
  }
}

TEST_F(HelpPagesTest, TheToolPagesLoopTheirAnimationsAndTheDotsFollowASwipe) {
  helpPageLayer* h = help(2);
  const struct {
    const char* page;
    const char* animation;
    eng::Vec2 at;
  } pages[] = {{"Panel_18/root_page1", "Bomb", {200, 650}},
               {"Panel_18/root_page2", "Return", {200, 650}},
               {"Panel_18/root_page3", "Delete", {200, 580}}};
  // Finds the skeleton by type among the page's direct children and returns the first one, or null
  // when there is none.
  auto animationOf = [h](const char* page) -> eng::SkeletonAnimation* {
    for (eng::Node* c : h->find(page)->getChildren())
      if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(c)) return s;
    return nullptr;
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    eng::SkeletonAnimation* anim = animationOf(p.page);
    ASSERT_NE(anim, nullptr);
    EXPECT_FLOAT_EQ(anim->getScale(), 0.9f);
    EXPECT_EQ(anim->getPosition(), p.at);
    EXPECT_EQ(anim->getCurrentAnimationName(0), p.animation);
  }
  // Long after any one pass they still play: they loop.
  driver_.wait(8.0f);
  for (const auto& p : pages) EXPECT_EQ(animationOf(p.page)->getCurrentAnimationName(0), p.animation) << p.page;
  auto* view = h->find<eng::ui::PageView>("Panel_18/PageView_3");
  // The swipe goes from page 2 to page 0, so the light has to leave dot 2 and reach dot 0. The
  // wait gives the scroll time to end.
  view->scrollToPage(0);
  driver_.wait(0.5f);
  EXPECT_EQ(h->currentPage(), 0);
  EXPECT_EQ(dots(h)[0], helpPageLayer::kDotOn);
  EXPECT_EQ(dots(h)[2], helpPageLayer::kDotOff);
}

TEST_F(HelpPagesTest, OkLeavesAfterAThirdOfASecondAndTheBackKeyAtOnce) {
  helpPageLayer* h = help(1);
  // The screen is removed from the scene during this test. This reference keeps the node alive for
  // the getParent() check afterwards.
  eng::RefPtr<helpPageLayer> keep(h);
  driver_.wait(0.7f);
  rp()->buttonsEnabled = false;
  tap("btn_ok");
  EXPECT_TRUE(effects().empty());
  rp()->buttonsEnabled = true;
  tap("btn_ok");
  EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"}));
  EXPECT_FALSE(h->find<eng::ui::Button>("Panel_18/btn_ok")->isTouchEnabled());
  // 0.28 and 0.04 make 0.32 s, just under a third of a second. The frames run by the tap itself
  // carry the second wait past the limit, while the first still ends before it.
  driver_.wait(0.28f);
  EXPECT_EQ(h->getParent(), scene());
  driver_.wait(0.04f);
  EXPECT_EQ(h->getParent(), nullptr);
  EXPECT_FALSE(rp()->helpPageOpen);

  helpPageLayer* again = help(0);
  eng::RefPtr<helpPageLayer> keepAgain(again);
  // Clearing the flag stands for the back key. The screen notices it on its next frame and leaves
  // without the delay that btn_ok has.
  rp()->helpPageOpen = false;
  runFrames(1);
  EXPECT_EQ(again->getParent(), nullptr);
}

class ChooserTest : public LiveScreenFixture {};

TEST_F(ChooserTest, EachButtonClicksEndsAllThreeAndLeavesAfterAThirdOfASecond) {
  const struct {
    const char* button;
    bool opensServices;
  } cases[] = {{"root/btn_close", false}, {"root/btn_achievement", true}, {"root/btn_leaderboard", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto* chooser = static_cast<GameCenterLayer*>(open(ScreenId::GameServices, scene()));
    ASSERT_NE(chooser, nullptr) << logText();
    // Keeps the chooser alive after it leaves the scene, so its parent can still be read.
    eng::RefPtr<GameCenterLayer> keep(chooser);
    EXPECT_TRUE(rp()->gameCenterOpen);
    driver_.wait(0.7f);
    (void)javaCalls();
    (void)effects();
    tap(chooser->find<eng::ui::Button>(c.button));
    EXPECT_EQ(effects(), (std::vector<std::string>{"audio_btn.ogg"}));
    // Achievements and leaderboard both lead to the same single Java call, and close makes none.
    // The lists are compared whole, so an extra call fails too.
    EXPECT_EQ(javaCalls(), c.opensServices ? std::vector<std::string>{"shGC"} : std::vector<std::string>{});
    // One press must stop all three buttons, or a second press during the exit could start another
    // action.
    for (const char* b : {"root/btn_close", "root/btn_achievement", "root/btn_leaderboard"})
      EXPECT_FALSE(chooser->find<eng::ui::Button>(b)->isTouchEnabled()) << b;
    driver_.wait(0.28f);
    EXPECT_EQ(chooser->getParent(), scene());
    driver_.wait(0.04f);
    EXPECT_EQ(chooser->getParent(), nullptr);
    EXPECT_FALSE(rp()->gameCenterOpen);
  }
}

TEST_F(ChooserTest, NothingReactsWhileButtonsAreDisabled) {
  auto* chooser = static_cast<GameCenterLayer*>(open(ScreenId::GameServices, scene()));
  ASSERT_NE(chooser, nullptr);
  driver_.wait(0.7f);
  rp()->buttonsEnabled = false;
  (void)javaCalls();
  for (const char* b : {"root/btn_close", "root/btn_achievement", "root/btn_leaderboard"})
    tap(chooser->find<eng::ui::Button>(b));
  // Longer than the exit of a third of a second, so a leave started by one of these taps would
  // have finished by now.
  driver_.wait(0.5f);
  EXPECT_EQ(chooser->getParent(), scene());
  EXPECT_TRUE(javaCalls().empty());
  EXPECT_TRUE(effects().empty());
}

}  // namespace
