/*
 * Feeds made-up touches into the engine's event dispatcher and compares what the widgets report
 * with the expected sequence of words. A listener installed by the fixture turns each event into a
 * word and appends it to a vector owned by the test, so the order of events is checked along with
 * their presence. Later tests look at listener and object counts, at the picture a button shows,
 * and at name lookup in a node tree. The scene, dispatcher and texture cache are shared, so tests
 * that reuse them clear the log or take nodes and pictures out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.h"
#include "input/EventDispatcher.h"
#include "render/Image.h"
#include "scene/Scene.h"
#include "scene/TextureCache.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

namespace {

using eng::Vec2;
using eng::ui::Widget;
using Type = Widget::TouchEventType;

// Gives the word that goes into the log. A value outside the four cases becomes "?", which matches
// no expected list.
const char* name(Type t) {
  switch (t) {
    case Type::BEGAN:
      return "began";
    case Type::MOVED:
      return "moved";
    case Type::ENDED:
      return "ended";
    case Type::CANCELED:
      return "canceled";
  }
  return "?";
}

class WidgetTest : public testkit::EngineFixture {
 protected:
  eng::EventDispatcher& input() { return Director::instance().eventDispatcher(); }

  // A touch-enabled widget of 200 x 100 with its lower-left corner at
  // (100, 100), recording its events.
  Widget* makeWidget(eng::Node* parent, std::vector<std::string>& log) {
    Widget* w = Widget::create();
    // With the anchor at zero the position is the lower-left corner, so the widget covers x
    // 100..300 and y 100..200. The touch points in the tests rely on this.
    w->setAnchorPoint({0, 0});
    w->setContentSize({200, 100});
    w->setPosition(100, 100);
    w->setTouchEnabled(true);
    // The listener holds a reference to the caller's vector, which must therefore be alive
    // whenever a touch reaches the widget.
    w->addTouchEventListener([&log](eng::Ref*, Type t) { log.emplace_back(name(t)); });
    parent->addChild(w);
    return w;
  }

  // Sends exactly one move, at the release point, even when both points are equal. A completed tap
  // therefore logs three words, "moved" included.
  void tap(Vec2 down, Vec2 up) {
    input().touchBegan(down);
    input().touchMoved(up);
    input().touchEnded(up);
  }
};

TEST_F(WidgetTest, TouchEventsFollowWhereTheFingerIsReleased) {
  struct Case {
    const char* what;
    Vec2 down, up;
    bool enabled, visible, parentVisible, touchEnabled;
    std::vector<std::string> expected;
  };
  // The edge case presses at the lower-left corner and releases at the upper-right one, (100 +
  // 200, 100 + 100), so both borders are inclusive. Where the touch begins decides whether
  // anything is logged; where it ends decides between "ended" and "canceled".
  const Case cases[] = {
      {"released inside", {150, 150}, {160, 140}, true, true, true, true, {"began", "moved", "ended"}},
      {"released outside", {150, 150}, {500, 500}, true, true, true, true, {"began", "moved", "canceled"}},
      {"on the edge counts", {100, 100}, {300, 200}, true, true, true, true, {"began", "moved", "ended"}},
      {"began outside", {50, 50}, {150, 150}, true, true, true, true, {}},
      {"disabled", {150, 150}, {150, 150}, false, true, true, true, {}},
      {"hidden", {150, 150}, {150, 150}, true, false, true, true, {}},
      {"hidden ancestor", {150, 150}, {150, 150}, true, true, false, true, {}},
      {"touch off", {150, 150}, {150, 150}, true, true, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Node* parent = eng::Node::create();
    scene()->addChild(parent);
    std::vector<std::string> log;
    Widget* w = makeWidget(parent, log);
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
    parent->setVisible(c.parentVisible);
    w->setTouchEnabled(c.touchEnabled);
    tap(c.down, c.up);
    EXPECT_EQ(log, c.expected);
    // The log dies with this iteration while the widget's listener still refers to it, so the
    // subtree has to leave the scene before the next touch is sent.
    parent->removeFromParent();
  }
}

TEST_F(WidgetTest, HitTestUsesTheWorldTransform) {
  eng::Node* parent = eng::Node::create();
  // A local point p lands at 2 * p + (1000, 0), so local x 100..300 becomes 1200..1600.
  parent->setScale(2);
  parent->setPosition(1000, 0);
  scene()->addChild(parent);
  std::vector<std::string> log;
  makeWidget(parent, log);  // covers x 1200..1600, y 200..400 in the world
  tap({1250, 250}, {1590, 390});
  EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "ended"}));
  log.clear();
  // This point is inside the widget's untransformed box. It would log events if the parent's scale
  // and position were ignored.
  tap({150, 150}, {150, 150});
  EXPECT_TRUE(log.empty());
}

TEST_F(WidgetTest, APopupPanelSwallowsTouchesMeantForNodesBelow) {
  std::vector<std::string> below;
  makeWidget(scene(), below);
  // A full-screen panel above it, touch enabled, with no handler of its own.
  auto* panel = eng::ui::Layout::create();
  panel->setContentSize(Director::instance().getVisibleSize());
  panel->setTouchEnabled(true);
  scene()->addChild(panel);
  tap({150, 150}, {150, 150});
  EXPECT_TRUE(below.empty());
  // Not swallowing lets the touch through.
  panel->setSwallowTouches(false);
  tap({150, 150}, {150, 150});
  EXPECT_EQ(below, (std::vector<std::string>{"began", "moved", "ended"}));
  // Gone, it no longer stands in the way.
  below.clear();
  // Swallowing is switched back on first, so that the touch getting through can only be due to the
  // removal.
  panel->setSwallowTouches(true);
  panel->removeFromParent();
  tap({150, 150}, {150, 150});
  EXPECT_EQ(below, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(WidgetTest, AHandlerMayRemoveOrDisableItsWidget) {
  std::vector<std::string> log;
  Widget* w = makeWidget(scene(), log);
  // Replaces the listener set by makeWidget; if both stayed, "began" would be logged twice.
  w->addTouchEventListener([&](eng::Ref* sender, Type t) {
    log.emplace_back(name(t));
    // Turning touch off inside the handler ends the touch silently: neither "moved" nor "canceled"
    // follows.
    if (t == Type::BEGAN) static_cast<Widget*>(sender)->setTouchEnabled(false);
  });
  tap({150, 150}, {150, 150});
  EXPECT_EQ(log, (std::vector<std::string>{"began"}));
  log.clear();
  w->setTouchEnabled(true);
  w->addTouchEventListener([&](eng::Ref* sender, Type t) {
    log.emplace_back(name(t));
    if (t == Type::ENDED) static_cast<Widget*>(sender)->removeFromParent();
  });
  const long before = eng::Ref::liveCount();
  tap({150, 150}, {150, 150});
  runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "ended"}));
  EXPECT_LT(eng::Ref::liveCount(), before);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(WidgetTest, ReleasingAfterBeingDisabledMidTouchCancels) {
  std::vector<std::string> log;
  Widget* w = makeWidget(scene(), log);
  input().touchBegan({150, 150});
  // Unlike turning touch off, disabling the widget still reports the end of the touch, as
  // "canceled" although the release is inside.
  w->setEnabled(false);
  input().touchEnded({150, 150});
  EXPECT_EQ(log, (std::vector<std::string>{"began", "canceled"}));
}

TEST_F(WidgetTest, TheListenerLivesWhileTheWidgetIsOnStage) {
  std::vector<std::string> log;
  const std::size_t before = input().listenerCount();
  Widget* w = makeWidget(scene(), log);
  EXPECT_EQ(input().listenerCount(), before + 1);
  // Holds the widget while it has no parent, so that it can be added again below.
  eng::RefPtr<Widget> keep(w);
  w->removeFromParentAndCleanup(false);
  EXPECT_EQ(input().listenerCount(), before);
  scene()->addChild(w);
  EXPECT_EQ(input().listenerCount(), before + 1);
  tap({150, 150}, {150, 150});
  EXPECT_EQ(log.size(), 3u);
}

// A blank picture of the given size, cached under `key`.
void addPicture(const std::string& key, int w, int h) {
  eng::RefPtr<eng::Image> img(eng::Image::create());
  // Four bytes per pixel, so 40 x 20 needs 3200. The cast comes first to make the whole product a
  // size_t.
  img->initWithRgba(w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 4, 255));
  eng::TextureCache::instance().addImage(img.get(), key);
}

TEST_F(WidgetTest, ButtonShowsThePictureOfItsState) {
  addPicture("ui-test/n.png", 40, 20);
  addPicture("ui-test/p.png", 40, 20);
  addPicture("ui-test/d.png", 40, 20);
  auto* b = eng::ui::Button::create("ui-test/n.png", "ui-test/p.png", "ui-test/d.png");
  // The size follows the normal picture.
  EXPECT_EQ(b->getContentSize(), eng::Size(40, 20));
  b->setAnchorPoint({0, 0});
  // At its natural 40 x 20 the button would end at (140, 120) and miss the touches at (150, 150).
  b->setContentSize({200, 100});
  b->setPosition(100, 100);
  scene()->addChild(b);
  EXPECT_EQ(b->getCurrentTextureName(), "ui-test/n.png");
  input().touchBegan({150, 150});
  EXPECT_EQ(b->getCurrentTextureName(), "ui-test/p.png");
  // The touch stays with the button after leaving it, so coming back shows the pressed picture
  // again.
  input().touchMoved({900, 900});
  EXPECT_EQ(b->getCurrentTextureName(), "ui-test/n.png");
  input().touchMoved({150, 150});
  EXPECT_EQ(b->getCurrentTextureName(), "ui-test/p.png");
  input().touchEnded({150, 150});
  EXPECT_EQ(b->getCurrentTextureName(), "ui-test/n.png");
  b->setBright(false);
  EXPECT_EQ(b->getCurrentTextureName(), "ui-test/d.png");
  // Brightness is restored first, so the disabled picture below comes from setEnabled alone.
  b->setBright(true);
  b->setEnabled(false);
  EXPECT_EQ(b->getCurrentTextureName(), "ui-test/d.png");
  // The pressed zoom is drawing only: the node's scale stays for actions.
  EXPECT_EQ(b->getScale(), 1.0f);
  eng::TextureCache::instance().removeAll();
}

TEST_F(WidgetTest, SeekByNameSearchesTheWholeTreeForWidgets) {
  auto* root = eng::ui::Layout::create();
  root->setName("root");
  auto* bar = eng::ui::Layout::create();
  bar->setName("root_top");
  auto* plain = eng::Node::create();
  plain->setName("btn_play");  // not a widget: seekByName skips it
  auto* deep = eng::ui::Button::create();
  deep->setName("btn_play");
  // The plain node is added first and sits nearer the root than the button of the same name, so it
  // would be found first if its type did not matter.
  root->addChild(plain);
  root->addChild(bar);
  bar->addChild(deep);
  struct Case {
    const char* name;
    eng::Node* expected;
  };
  // The root itself can be the match, and "root" against "root_top" shows that a shared beginning
  // is not mistaken for a match.
  const Case cases[] = {{"root", root}, {"root_top", bar}, {"btn_play", deep}, {"missing", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(eng::ui::seekByName(root, c.name), c.expected);
  }
  EXPECT_EQ(eng::ui::seekNodeByName(root, "btn_play"), plain);
  EXPECT_EQ(root->getChildByName("btn_play"), plain);
  EXPECT_EQ(eng::ui::seekByName(nullptr, "root"), nullptr);
}

}  // namespace
