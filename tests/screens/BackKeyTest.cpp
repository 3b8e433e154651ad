// The back key over each of the shell's screens, through the main scene's
// key listener and the real screens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/LiveScreenFixture.h"
#include "screens/ZOrder.h"
#include "shell/HelloWorld.h"
#include "util/CommUtils.h"

namespace {

using screentest::LiveScreenFixture;

// The main scene on the running scene, started as after the tutorial on a
// day already visited: the home screen on it, no daily reward. Its one-time
// loading has run (the sheets are loaded).
class BackKeyTest : public LiveScreenFixture {
 protected:
  // Also called by hand from the table test below, so it has to build everything from the start
  // each time.
  void SetUp() override {
    LiveScreenFixture::SetUp();
    // A failed assertion in the base SetUp returns only from that function, so it has to be asked
    // for here before its objects are used.
    if (HasFatalFailure()) return;
    // The stored values and the flag are set before the main scene is created, so they hold
    // whenever it first reads them.
    store().setBool(kKeyJiaocheng, true);
    store().setInt(kKeyGameCount, 1);
    // Today's date makes this a day already visited.
    store().setInt(kKeyLastGameTime, CommUtils::getcurrTime_ymd());
    rp()->firstMainSceneInit = false;
    main_ = HelloWorld::create();
    ASSERT_NE(main_, nullptr);
    scene()->addChild(main_);
    driver_.wait(1.0f);
  }
  // The names of the shell's screens on stage, outermost first.
  static std::vector<std::string> shown() {
    std::vector<std::string> out;
    // Visits a node before its children, and children in stage order, which gives the list its
    // fixed order. Other nodes are not recorded but still searched, so a screen nested in one is
    // found.
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
      const std::string t = n->typeName();
      for (const char* s : {"homeLayer", "gameLayer", "pauseLayer", "setLayer", "helpPageLayer", "GameCenterLayer"})
        if (t == s) out.push_back(t);
      for (eng::Node* c : n->getChildren()) walk(c);
    };
    walk(eng::Director::instance().getRunningScene());
    return out;
  }
  eng::Node* homeScreen() const { return byType("homeLayer"); }

  // A plain pointer; the scene holds the node as its child.
  HelloWorld* main_ = nullptr;
};

// In each row one key press removes the topmost screen, with two exceptions: home alone stays as
// it is, and a bare game gains the pause screen.
TEST_F(BackKeyTest, ClosesTheTopPopupAtOnceOrOpensThePauseScreenOverAGame) {
  using Names = std::vector<std::string>;
  const struct {
    const char* what;
    std::function<void()> arrange;
    Names before, after;
  } cases[] = {
      {"home alone", [] {}, {"homeLayer"}, {"homeLayer"}},
      {"settings over home", [this] { open(ScreenId::Settings); }, {"homeLayer", "setLayer"}, {"homeLayer"}},
      {"chooser on home",
       [this] { open(ScreenId::GameServices, homeScreen()); },
       {"homeLayer", "GameCenterLayer"},
       {"homeLayer"}},
      {"help pages", [this] { open(ScreenId::HelpPages); }, {"homeLayer", "helpPageLayer"}, {"homeLayer"}},
      {"a game",
       [this] { open(ScreenId::Classic); },
       {"homeLayer", "gameLayer"},
       {"homeLayer", "gameLayer", "pauseLayer"}},
      {"pause over a game",
       [this] {
         open(ScreenId::Classic);
         open(ScreenId::Pause);
       },
       {"homeLayer", "gameLayer", "pauseLayer"},
       {"homeLayer", "gameLayer"}},
      {"help over pause",
       [this] {
         open(ScreenId::Classic);
         eng::Node* pause = open(ScreenId::Pause);
         open(ScreenId::HelpPages, pause);
       },
       {"homeLayer", "gameLayer", "pauseLayer", "helpPageLayer"},
       {"homeLayer", "gameLayer", "pauseLayer"}},
      {"settings over pause",
       [this] {
         open(ScreenId::Classic);
         open(ScreenId::Pause);
         open(ScreenId::Settings);
       },
       {"homeLayer", "gameLayer", "pauseLayer", "setLayer"},
       {"homeLayer", "gameLayer", "pauseLayer"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first TearDown undoes the SetUp that the test framework ran; after that each row gets
    // its own stage, and the framework tears down the last one.
    TearDown();
    SetUp();
    c.arrange();
    driver_.wait(0.2f);
    // Without this check a screen that never opened would look like one the key had closed.
    ASSERT_EQ(shown(), c.before);
    driver_.keyBack();
    // No frame is run after the key, so the change must happen during the key press and not at the
    // end of an animation.
    EXPECT_EQ(shown(), c.after);
  }
}

TEST_F(BackKeyTest, ThePauseItOpensSitsAtThePopupLevelAndASecondKeyClosesItWithTheMusicBack) {
  open(ScreenId::Classic);
  driver_.wait(0.5f);
  (void)audio();
  driver_.keyBack();
  eng::Node* pause = byType("pauseLayer");
  ASSERT_NE(pause, nullptr);
  // The pause screen hangs on the scene itself, not inside the game screen.
  EXPECT_EQ(pause->getParent(), scene());
  EXPECT_EQ(pause->getLocalZOrder(), ZOrder::kPopup);
  EXPECT_EQ(audio(), (std::vector<std::string>{"pause "}));
  driver_.keyBack();
  EXPECT_EQ(byType("pauseLayer"), nullptr);
  // Only the resume call is left, because the pause call was taken out by the read above.
  EXPECT_EQ(audio(), (std::vector<std::string>{"resume "}));
}

TEST_F(BackKeyTest, IsIgnoredWhileTheGameTakesNoInput) {
  open(ScreenId::Settings);
  rp()->gameInputEnabled = false;
  driver_.keyBack();
  EXPECT_NE(byType("setLayer"), nullptr);
  // With input back on, the same key works, so it was the flag that held back the first press, and
  // that press was not kept for later.
  rp()->gameInputEnabled = true;
  driver_.keyBack();
  EXPECT_EQ(byType("setLayer"), nullptr);
}

}  // namespace
