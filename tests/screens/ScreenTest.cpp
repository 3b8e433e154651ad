// The screen base: building a screen from its layout and widget table, the
// press filter, the open flag and closing from inside its own handlers.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/Create.h"
#include "input/EventDispatcher.h"
#include "scene/Director.h"
#include "screens/Screen.h"
#include "screens/ScreenFixture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

namespace {

using eng::ui::Widget;

// Two buttons of one name under different panels, an image, a panel named
// like an image (the classic screen's "Image_8" is one) and a text.
const char* kTestLayout = R"({
  "size": [1125, 2436],
  "root": {"type": "Panel", "name": "root", "children": [
    {"type": "Panel", "name": "root_bg", "position": [0, 0], "size": [1125, 1200], "children": [
      {"type": "Button", "name": "btn_close", "position": [300, 300], "size": [200, 200]},
      {"type": "ImageView", "name": "img_ok", "position": [700, 300], "size": [200, 200]},
      {"type": "Panel", "name": "Image_8", "position": [900, 900], "size": [100, 100]}
    ]},
    {"type": "Panel", "name": "root_top", "position": [0, 1300], "size": [1125, 1000], "children": [
      {"type": "Button", "name": "btn_close", "position": [300, 300], "size": [200, 200]}
    ]}
  ]}
})";

// A screen on the base with the test layout and the rate prompt's open flag
// by default; each test may hand it another table, flag or background.
class TestScreen : public Screen {
 public:
  // A name that occurs once can stand alone at whatever depth it lies, while btn_close occurs
  // twice and needs its panel in front. Image_8 is listed as a plain Widget because it is a panel
  // in spite of its name. Lookups later use exactly these strings.
  static constexpr WidgetSpec kWidgets[] = {
      {"root_bg/btn_close", WidgetKind::Button},
      {"root_top/btn_close", WidgetKind::Button},
      {"img_ok", WidgetKind::Image},
      {"Image_8", WidgetKind::Widget},
      {"btn_help", WidgetKind::Button, WidgetNeed::Optional},  // not in the layout
  };
  static constexpr ScreenLayout kLayout{"testScreen.csb", kWidgets};

  // Gives null when initTest returns false. A screen that is returned has no owner yet, so add it
  // to a parent or hold it in a RefPtr before the next frame runs.
  static TestScreen* create(const ScreenLayout& layout = kLayout, OpenFlag::Field flag = &RuntimeParam::rateOpen,
                            std::optional<eng::Color4B> background = std::nullopt) {
    return eng::createWith<TestScreen>(&TestScreen::initTest, layout, flag, background);
  }

  int flagCleared = 0;
  // Set to false, it stands for a screen that does not close at once when its flag is cleared.
  bool closeWhenFlagCleared = true;
  int gone = 0;
  // Starts as true, so a false read later can only have been written by onGone().
  bool flagWhenGone = true;
  [[nodiscard]] const char* typeName() const override { return "TestScreen"; }

 protected:
  // Lets eng::createWith reach the protected initTest.
  friend eng::CreateAccess;
  bool initTest(const ScreenLayout& layout, OpenFlag::Field flag, std::optional<eng::Color4B> background) {
    return initScreen("TestScreen", flag, layout, background);
  }
  // The base version is what closes the screen. Leaving it out keeps the screen on stage with its
  // flag already cleared.
  void onOpenFlagCleared() override {
    ++flagCleared;
    if (closeWhenFlagCleared) Screen::onOpenFlagCleared();
  }
  // Samples the shared flag at the moment of the call, to show whether it was let go before or
  // after this hook.
  void onGone() override {
    ++gone;
    flagWhenGone = RuntimeParam::getInstance()->rateOpen;
  }
};

// The centre of a node in world (design) units.
eng::Vec2 centreOf(const eng::Node* node) {
  // Half the size is the middle in the node's own coordinates: a 200 by 200 button gives (100,
  // 100), which is then carried through its parents to the world point that a touch needs.
  const eng::Size s = node->getContentSize();
  return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Puts the test layout into the scratch directory and offers the two steps many tests share:
// showing a screen and touching one of its widgets. Touches go in through the director's event
// dispatcher in world coordinates, so they take the same way as a player's. State is then read
// from the screen's counters, the shared open flag and log_.
class ScreenTest : public screenstest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The base set-up has made the scratch directory the resource root, so the layout is found by
    // its bare file name.
    dir_.put("testScreen.csb", kTestLayout);
  }
  // A screen on stage, with the frame after its adding run.
  TestScreen* shown(const ScreenLayout& layout = TestScreen::kLayout) {
    TestScreen* screen = TestScreen::create(layout);
    if (!screen) return nullptr;
    // The scene becomes the owner here. It has to happen before the frame runs, since a screen
    // nobody holds is released by then.
    scene()->addChild(screen);
    runFrames(1);
    return screen;
  }
  static void press(const eng::Node* widget, bool releaseOver = true) {
    eng::EventDispatcher& d = Director::instance().eventDispatcher();
    d.touchBegan(centreOf(widget));
    runFrames(1);
    // The point (5, 5) lies outside the widgets of the test layout, so letting go there counts as
    // a release away from the button.
    d.touchEnded(releaseOver ? centreOf(widget) : eng::Vec2(5, 5));
    runFrames(1);
  }
};

TEST_F(ScreenTest, BuildsWithEveryTableWidgetFoundByPathWhateverItsKind) {
  TestScreen* screen = shown();
  ASSERT_NE(screen, nullptr) << logText();
  ASSERT_NE(screen->layoutRoot(), nullptr);
  EXPECT_EQ(screen->layoutRoot()->getParent(), screen);
  // The layout is designed at 1125 by 2436 but its root has to take the visible size, whatever
  // that is.
  EXPECT_EQ(screen->layoutRoot()->getContentSize(), Director::instance().getVisibleSize());

  // The template argument asks for a type as well as a path; a widget of another type would come
  // back as null.
  auto* low = screen->find<eng::ui::Button>("root_bg/btn_close");
  auto* high = screen->find<eng::ui::Button>("root_top/btn_close");
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  EXPECT_NE(low, high) << "a path tells the two buttons of one name apart";
  EXPECT_EQ(high->getParent()->getName(), "root_top");
  // A panel under an image's name is found all the same.
  eng::Node* overlay = screen->find("Image_8");
  ASSERT_NE(overlay, nullptr);
  // The cast proves that the widget found really is a panel and that its name did not decide its
  // type.
  EXPECT_NE(dynamic_cast<eng::ui::Layout*>(overlay), nullptr);
  overlay->setVisible(false);
  EXPECT_NE(screen->find<eng::ui::ImageView>("img_ok"), nullptr);

  // The optional button is not in the layout: skipped without a word.
  EXPECT_EQ(screen->find("btn_help"), nullptr);
  // The null return tells the caller that there is no button, and the handler would fail the test
  // if it were ever run.
  EXPECT_EQ(screen->onPress("btn_help", [] { FAIL() << "wired to nothing"; }), nullptr);
  // Covers creation as well as the lookups and the press above: none of them may report the absent
  // optional button.
  EXPECT_TRUE(log_.empty()) << logText();
}

TEST_F(ScreenTest, TableFaultsFailCreationWithOneLogLineNamingScreenLayoutAndWidget) {
  struct Case {
    const char* what;
    std::vector<WidgetSpec> table;
    // Every part listed must occur in the one log line.
    std::vector<std::string> inLine;
  };
  // The path with the empty step must not be read as root_bg/btn_close, which does exist. The last
  // case has one missing widget and one of the wrong kind, and both have to be gathered before the
  // line is written.
  const Case cases[] = {
      {"required widget missing",
       {{"root_bg/btn_close", WidgetKind::Button}, {"btn_play", WidgetKind::Button}},
       {"no button \"btn_play\""}},
      {"a panel where the code wants an image",
       {{"Image_8", WidgetKind::Image}},
       {"\"Image_8\" is a Layout, not an image"}},
      {"an image where the code wants a button",
       {{"img_ok", WidgetKind::Button}},
       {"\"img_ok\" is an ImageView, not a button"}},
      {"a missing step of a path", {{"root_none/btn_close", WidgetKind::Button}}, {"\"root_none/btn_close\""}},
      {"an empty step of a path", {{"root_bg//btn_close", WidgetKind::Button}}, {"\"root_bg//btn_close\""}},
      {"two faults, one line",
       {{"txt_title", WidgetKind::Text}, {"Image_8", WidgetKind::Button}},
       {"no text \"txt_title\"", "\"Image_8\" is a Layout, not a button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    EXPECT_EQ(TestScreen::create({"testScreen.csb", c.table}), nullptr);
    // One line also for the case with two faults, so the check of the table cannot stop at the
    // first or log each by itself.
    ASSERT_EQ(log_.size(), 1u) << logText();
    for (const std::string& part : {std::string("TestScreen"), std::string("testScreen.csb")})
      EXPECT_TRUE(contains(log_[0], part)) << log_[0];
    for (const std::string& part : c.inLine) EXPECT_TRUE(contains(log_[0], part)) << log_[0];
    // Read straight after create() with no frame in between: a failed creation must not leave the
    // flag set even for a moment, or it would look as if a screen were open.
    EXPECT_FALSE(rp()->rateOpen) << "a screen that was not built holds no flag";
  }
}

TEST_F(ScreenTest, OptionalWidgetOfTheWrongKindIsLeftOutWithALogLine) {
  // Optional excuses a widget that is absent. One that is there with the wrong kind is still
  // reported, but it does not stop the screen from being built.
  static constexpr WidgetSpec table[] = {{"root_bg/btn_close", WidgetKind::Button},
                                         {"Image_8", WidgetKind::Image, WidgetNeed::Optional}};
  TestScreen* screen = TestScreen::create({"testScreen.csb", table});
  ASSERT_NE(screen, nullptr) << logText();
  EXPECT_EQ(screen->find("Image_8"), nullptr);
  // Still one line after the find() above: asking for the widget that was left out gives null and
  // adds no second report.
  ASSERT_EQ(log_.size(), 1u) << logText();
  EXPECT_TRUE(contains(log_[0], "\"Image_8\" is a Layout, not an image")) << log_[0];
}

TEST_F(ScreenTest, MissingOrDamagedLayoutFailsCreationNamingTheScreen) {
  // The text breaks off before its braces close, so it exists as a file but cannot be parsed.
  dir_.put("damaged.csb", "{\"root\": {\"type\": \"Nonsense\"");
  for (const char* file : {"absent.csb", "damaged.csb"}) {
    SCOPED_TRACE(file);
    log_.clear();
    EXPECT_EQ(TestScreen::create({file, TestScreen::kWidgets}), nullptr);
    // The loader's reason, then the screen that is lost.
    ASSERT_FALSE(log_.empty());
    // Only the last line is checked, since the number of lines the loader writes before it is not
    // fixed here.
    EXPECT_TRUE(contains(log_.back(), "TestScreen") && contains(log_.back(), file)) << logText();
    EXPECT_FALSE(rp()->rateOpen);
  }
}

TEST_F(ScreenTest, LookupOutsideTheTableOrAsAnotherTypeGivesNullAndSaysSo) {
  TestScreen* screen = shown();
  ASSERT_NE(screen, nullptr);
  struct Case {
    const char* what;
    // Lambdas without captures convert to this pointer type, so each case can use its own template
    // argument for find().
    bool (*lookup)(TestScreen*);
    const char* inLine;
  } const cases[] = {
      {"a name the table lacks", [](TestScreen* s) { return s->find("txt_title") == nullptr; },
       "not in its widget table"},
      {"a path spelt differently", [](TestScreen* s) { return s->find("btn_close") == nullptr; },
       "not in its widget table"},
      // What hid the classic screen's disabled overlays: an image cast of a panel.
      {"a panel asked for as an image", [](TestScreen* s) { return s->find<eng::ui::ImageView>("Image_8") == nullptr; },
       "is a Layout"},
      {"a press on a name the table lacks", [](TestScreen* s) { return s->onPress("txt_title", [] {}) == nullptr; },
       "not in its widget table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One screen serves all the cases, so the log is emptied to count the line of this lookup
    // alone.
    log_.clear();
    EXPECT_TRUE(c.lookup(screen));
    ASSERT_EQ(log_.size(), 1u) << logText();
    EXPECT_TRUE(contains(log_[0], c.inLine) && contains(log_[0], "TestScreen")) << log_[0];
  }
}

TEST_F(ScreenTest, PressReactsToTheEndedTouchThroughItsFilters) {
  using Options = Screen::PressOptions;
  struct Case {
    const char* what;
    bool buttonsEnabled;
    Options options;
    bool releaseOver;
    bool runs;
    bool clicks;
  };
  // Taking the second case: with the buttons held and default options, the touch ends over the
  // button but neither handler nor click follows. The third case changes just needsButtonsEnabled
  // and gets both.
  const Case cases[] = {
      {"a plain press", true, {}, true, true, true},
      {"buttons held", false, {}, true, false, false},
      {"buttons held, a press that does not wait for them", false, {.needsButtonsEnabled = false}, true, true, true},
      {"a press without the click", true, {.click = false}, true, true, false},
      {"released away from the button", true, {}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the screen of the case before, whose button would otherwise lie at the same point
    // and compete for the touch.
    scene()->removeAllChildren();
    TestScreen* screen = shown();
    ASSERT_NE(screen, nullptr);
    rp()->buttonsEnabled = c.buttonsEnabled;
    int runs = 0;
    bool clickedBefore = false;
    Widget* button = screen->onPress(
        "root_bg/btn_close",
        [&] {
          // effects() hands over the requests and empties the queue. Whatever it finds here was
          // asked for before the handler started.
          ++runs;
          // The click comes before the handler's own work.
          clickedBefore = !effects().empty();
        },
        c.options);
    ASSERT_NE(button, nullptr);
    (void)effects();
    eng::EventDispatcher& d = Director::instance().eventDispatcher();
    d.touchBegan(centreOf(button));
    runFrames(1);
    // The handler waits for the end of the touch, because only then is it known whether the finger
    // is still over the button.
    EXPECT_EQ(runs, 0) << "a touch that only began does nothing";
    d.touchEnded(c.releaseOver ? centreOf(button) : eng::Vec2(5, 5));
    runFrames(1);
    EXPECT_EQ(runs, c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_EQ(clickedBefore, c.clicks);
    } else {
      // The handler did not run, so nothing has drained the queue and a click would still be in
      // it.
      EXPECT_TRUE(effects().empty()) << "no sound for a press that does nothing";
    }
  }
}

TEST_F(ScreenTest, PressedScaleShowsWhilePressedAndGoesAtTheEnd) {
  TestScreen* screen = shown();
  ASSERT_NE(screen, nullptr);
  int runs = 0;
  Widget* image = screen->onPress("img_ok", [&] { ++runs; }, {.pressedScale = 0.97f});
  ASSERT_NE(image, nullptr);
  // onPress() has to switch touches on itself, since the table lists img_ok as an image and not as
  // a button.
  EXPECT_TRUE(image->isTouchEnabled()) << "an image takes touches once it is pressable";
  eng::EventDispatcher& d = Director::instance().eventDispatcher();
  // Both ways of ending must undo the scale, but only the second runs the handler, which gives the
  // single run counted at the end.
  for (const bool releaseOver : {false, true}) {
    SCOPED_TRACE(releaseOver ? "released over it" : "released away");
    d.touchBegan(centreOf(image));
    // Several frames, so that the change of scale has reached its full 0.97 before it is compared.
    runFrames(6);
    EXPECT_FLOAT_EQ(image->getScale(), 0.97f);
    d.touchEnded(releaseOver ? centreOf(image) : eng::Vec2(5, 5));
    // No frame has run since the release, so the scale must go back within the touch event itself
    // and not through an animation.
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    // An action still running would go on changing the scale after it was set back.
    EXPECT_EQ(image->getNumberOfRunningActions(), 0u);
    runFrames(1);
  }
  EXPECT_EQ(runs, 1);
}

TEST_F(ScreenTest, OpenFlagIsHeldFromCreationUntilTheScreenGoes) {
  struct Case {
    const char* what;
    void (*go)(TestScreen*);
  } const cases[] = {
      {"closed", [](TestScreen* s) { s->close(); }},
      {"removed by its parent", [](TestScreen* s) { s->getParent()->removeChild(s); }},
      {"removed without clean-up, then released",
       [](TestScreen* s) {
         // Holds the screen past its removal and lets it go when the lambda ends. No clean-up runs
         // here, so the flag has to be cleared by the screen's destruction.
         eng::RefPtr<TestScreen> last(s);
         s->removeFromParentAndCleanup(false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestScreen* screen = TestScreen::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(rp()->rateOpen) << "set from creation on";
    EXPECT_TRUE(screen->holdsOpenFlag());
    scene()->addChild(screen);
    runFrames(1);
    c.go(screen);
    runFrames(1);
    EXPECT_FALSE(rp()->rateOpen);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
  }
  // Made and dropped without ever being shown.
  ASSERT_NE(TestScreen::create(), nullptr);
  // The screen was added to nothing, yet it lives on and holds its flag until the frame below
  // releases it.
  EXPECT_TRUE(rp()->rateOpen);
  runFrames(1);
  EXPECT_FALSE(rp()->rateOpen);
}

TEST_F(ScreenTest, GoingIsToldOnceWhenTheScreenLeavesTheStageWithCleanUp) {
  struct Case {
    const char* what;
    void (*go)(TestScreen*);
    // Expected calls of onGone(): one for each way that ends in a clean-up, and zero for a bare
    // removal, after which the screen could be added somewhere else.
    int gone;
  } const cases[] = {
      {"closed", [](TestScreen* s) { s->close(); }, 1},
      {"its flag cleared elsewhere", [](TestScreen*) { RuntimeParam::getInstance()->rateOpen = false; }, 1},
      {"its parent removed", [](TestScreen* s) { s->getParent()->removeFromParent(); }, 1},
      {"closed, then its parent cleaned up",
       [](TestScreen* s) {
         eng::Node* parent = s->getParent();
         s->close();
         parent->cleanup();
       },
       1},
      {"moved without clean-up", [](TestScreen* s) { s->removeFromParentAndCleanup(false); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case that removes the parent would otherwise destroy it while the lines below still use
    // it.
    eng::RefPtr<eng::Node> parent(eng::Node::create());
    scene()->addChild(parent.get());
    TestScreen* screen = TestScreen::create();
    ASSERT_NE(screen, nullptr);
    // Keeps the screen alive after it has left the stage, so that its counters can be read.
    eng::RefPtr<TestScreen> watch(screen);
    parent->addChild(screen);
    runFrames(1);
    c.go(screen);
    runFrames(1);
    // In the case with both close() and cleanup() the screen meets two endings, and the second
    // must not call the hook again.
    EXPECT_EQ(screen->gone, c.gone);
    if (c.gone) {
      EXPECT_FALSE(screen->flagWhenGone) << "the flag is let go first";
    }
    parent->removeFromParent();
  }
}

TEST_F(ScreenTest, FlagClearedElsewhereClosesTheScreenOnItsNextFrame) {
  TestScreen* screen = shown();
  ASSERT_NE(screen, nullptr);
  eng::RefPtr<TestScreen> watch(screen);
  // The back key clears the flag between frames.
  rp()->rateOpen = false;
  // Clearing the flag is a plain assignment that calls nothing. The screen finds out by looking at
  // the flag on its next frame.
  EXPECT_EQ(screen->getParent(), scene()) << "nothing happens inside the back key";
  runFrames(1);
  EXPECT_EQ(screen->getParent(), nullptr);
  EXPECT_EQ(screen->flagCleared, 1);
  EXPECT_FALSE(screen->holdsOpenFlag());

  // A screen with close steps of its own is told once and closes when it is ready.
  TestScreen* slow = shown();
  ASSERT_NE(slow, nullptr);
  slow->closeWhenFlagCleared = false;
  rp()->rateOpen = false;
  // The flag stays false for all three frames, so a screen that only compared its value would be
  // told three times. The count below has to stay at one.
  runFrames(3);
  EXPECT_EQ(slow->flagCleared, 1);
  EXPECT_EQ(slow->getParent(), scene());
  // A newer screen that set the flag again keeps it when the old one goes.
  TestScreen* newer = shown();
  ASSERT_NE(newer, nullptr);
  // The slow screen gave up its hold when it was told of the clearing. If close() cleared the flag
  // regardless, the newer screen would take that as its own signal and close too.
  slow->close();
  EXPECT_TRUE(rp()->rateOpen);
  EXPECT_TRUE(newer->holdsOpenFlag());
}

// Run under the address sanitizer: the handler goes on using its screen
// after closing it, and nothing but the scene held the screen before.
TEST_F(ScreenTest, ScreenMayCloseItselfInsideItsOwnPressHandler) {
  TestScreen* screen = shown();
  ASSERT_NE(screen, nullptr);
  std::size_t nameAfterClose = 0;
  Widget* button = screen->onPress("root_bg/btn_close", [screen, &nameAfterClose] {
    screen->close();
    // Writes to a member after close(), which is valid only if the screen is kept alive until its
    // handler returns.
    screen->flagCleared += 10;
    nameAfterClose = screen->screenName().size();
  });
  ASSERT_NE(button, nullptr);
  press(button);
  // The size starts at 0, so a match also proves that the handler ran to its last line.
  EXPECT_EQ(nameAfterClose, std::string("TestScreen").size());
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
  EXPECT_FALSE(rp()->rateOpen);
  // Further frames with the screen gone, so that any work still queued for it would run inside the
  // test.
  runFrames(2);
}

TEST_F(ScreenTest, BackgroundColourIsDrawnOnlyWhenGiven) {
  // No file and no widgets: creation succeeds without loading anything, and layoutRoot() stays
  // null.
  const ScreenLayout bare{};
  for (const bool coloured : {false, true}) {
    SCOPED_TRACE(coloured ? "coloured" : "plain");
    scene()->removeAllChildren();
    const std::optional<eng::Color4B> fill =
        coloured ? std::optional<eng::Color4B>(eng::Color4B(54, 54, 54, 255)) : std::nullopt;
    // A null flag means that the screen holds none, so this test leaves the shared flags alone.
    TestScreen* screen = TestScreen::create(bare, nullptr, fill);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->layoutRoot(), nullptr);
    scene()->addChild(screen);
    runFrames(1);
    const eng::Renderer& r = Director::instance().renderer();
    // Two triangles make the one filled rectangle. With nothing else on stage, a plain screen must
    // add none at all.
    ASSERT_EQ(r.triangleCount(), coloured ? 2u : 0u);
    for (const eng::Vertex& v : r.vertices()) EXPECT_EQ(v.color, eng::Color4B(54, 54, 54, 255));
  }
}

}  // namespace
