/*
 * Writes JSON layouts into a scratch directory, loads them through loadLayout and checks the node
 * tree, its fitting to the screen and its animation. One large screen, kScreen, serves most tests:
 * its pins and stretch are tried against several window shapes, and its timeline is played on the
 * loaded root and sampled after a chosen number of frames. The position keys are fitted like the
 * nodes they move, so the two halves have to agree. The last tests feed in damaged files, where
 * the result must be null with a single log message naming the file. Layouts are cached, so the
 * cache is purged before a file is rewritten under the same name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "common/EngineFixture.h"
#include "common/ScratchDir.h"
#include "ui/LayoutLoader.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace {

using eng::Size;
using eng::Vec2;

// A screen authored at 1125 x 2436: a top bar pinned to the top and
// stretched to the width (a button pinned to each side inside), a centred
// play panel, a bottom bar, a text; and a timeline that brings them in.
const char* kScreen = R"({
  "size": [1125, 2436],
  "root": {"type": "Layer", "name": "root", "children": [
    {"type": "Panel", "name": "root_top", "pin": "top", "stretch": "width", "position": [0, 2236],
     "size": [1125, 200], "children": [
       {"type": "Button", "name": "btn_store", "pin": "right", "position": [1025, 100], "size": [150, 150]},
       {"type": "Button", "name": "btn_set", "pin": "left", "position": [100, 100], "size": [150, 150],
        "tag": 7, "z": 3}
    ]},
    {"type": "Panel", "name": "root_play", "position": [562.5, 1218], "anchor": [0.5, 0.5], "size": [600, 400],
     "children": [{"type": "Button", "name": "btn_play", "position": [300, 200], "size": [300, 150],
                   "scale": 1.5, "rotation": 10, "opacity": 200, "color": [10, 20, 30]}]},
    {"type": "Panel", "name": "root_bottom", "pin": "bottom", "position": [562.5, 0], "anchor": [0.5, 0],
     "size": [1125, 150], "visible": false},
    {"type": "Text", "name": "txt_score", "text": "12", "position": [562.5, 1800]},
    {"type": "ListView", "name": "ListView_1", "position": [0, 300], "size": [400, 600], "itemsMargin": 10,
     "scrollBar": {"autoHide": false, "color": [142, 142, 142]},
     "children": [{"type": "Panel", "name": "offer1", "size": [400, 200]},
                  {"type": "Panel", "name": "offer2", "size": [400, 200]}]},
    {"type": "PageView", "name": "PageView_3", "position": [0, 1000], "size": [500, 500],
     "children": [{"type": "Panel", "name": "root_page1"}, {"type": "Panel", "name": "root_page2"}]}
  ]},
  "timeline": {"duration": 60, "tracks": [
    {"target": "root_play", "property": "position",
     "keys": [{"frame": 0, "value": [562.5, -300]}, {"frame": 30, "value": [562.5, 1218]}]},
    {"target": "btn_play", "property": "scale", "keys": [{"frame": 0, "value": 0}, {"frame": 20, "value": 1}]},
    {"target": "root_top", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}]},
    {"target": "root_bottom", "property": "visible",
     "keys": [{"frame": 0, "value": false}, {"frame": 40, "value": true}]},
    {"target": "root_top/btn_set", "property": "rotation",
     "keys": [{"frame": 50, "value": 0}, {"frame": 60, "value": 90, "ease": "linear"}]},
    {"target": "root_top/btn_store", "property": "position",
     "keys": [{"frame": 0, "value": [1025, 300], "ease": "quadOut"}, {"frame": 10, "value": [1025, 100]}]}
  ]}
})";

// SetUp purges the layout cache before writing screen.csb, so each test parses its own copy, and
// clears the log last so that only the test's own messages are counted.
class LayoutLoaderTest : public testkit::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    eng::ui::purgeLayoutCache();
    dir_.put("screen.csb", kScreen);
    log_.clear();
  }
  std::string path(const std::string& name) const { return dir_ / name; }
};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithNamedWidgetsAndTheirFields) {
  eng::Node* root = eng::ui::loadLayout(path("screen.csb"));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(log_.empty());
  EXPECT_STREQ(root->typeName(), "Layer");
  // Containers are direct children; buttons are found inside them.
  eng::Node* top = root->getChildByName("root_top");
  ASSERT_NE(top, nullptr);
  // getChildByName looks at direct children only. The button sits inside root_top, so finding it
  // takes seekByName, which searches the whole subtree.
  EXPECT_EQ(root->getChildByName("btn_store"), nullptr);
  auto* set = eng::ui::seekByName(top, "btn_set");
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->typeName(), "Button");
  EXPECT_EQ(set->getTag(), 7);
  EXPECT_EQ(set->getLocalZOrder(), 3);
  EXPECT_TRUE(set->isTouchEnabled());
  auto* play = eng::ui::seekByName(root, "btn_play");
  ASSERT_NE(play, nullptr);
  EXPECT_FLOAT_EQ(play->getScale(), 1.5f);
  EXPECT_FLOAT_EQ(play->getRotation(), 10);
  EXPECT_EQ(play->getOpacity(), 200);
  EXPECT_EQ(play->getColor(), eng::Color3B(10, 20, 30));
  EXPECT_EQ(play->getContentSize(), Size(300, 150));
  EXPECT_FALSE(root->getChildByName("root_bottom")->isVisible());
  auto* text = dynamic_cast<eng::ui::Text*>(eng::ui::seekByName(root, "txt_score"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getString(), "12");
  // List items and pages live in their views.
  auto* list = dynamic_cast<eng::ui::ListView*>(eng::ui::seekByName(root, "ListView_1"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getItems().size(), 2u);
  // Two items of 200 with a margin of 10 need only 410, less than the view's 600, so the inner
  // container takes the view's height instead.
  EXPECT_EQ(list->getInnerContainerSize(), Size(400, 600));
  EXPECT_EQ(list->getScrollBarColor(), eng::Color3B(142, 142, 142));
  EXPECT_FALSE(list->isScrollBarAutoHideEnabled());
  // Items hang under the list's inner container, not under the list itself, which is what lets
  // scrolling move them together.
  EXPECT_EQ(eng::ui::seekByName(root, "offer2")->getParent(), list->getInnerContainer());
  auto* pages = dynamic_cast<eng::ui::PageView*>(eng::ui::seekByName(root, "PageView_3"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->getItems().size(), 2u);
  // Pages keep the order of the file and count from 0, so root_page2 is item 1.
  EXPECT_EQ(eng::ui::seekByName(root, "root_page2"), pages->getItem(1));
}

TEST_F(LayoutLoaderTest, FitsTheRootToTheVisibleSizeForEveryAspect) {
  struct Case {
    Size window;
  };
  // The visible height stays at 2436 and the width follows the window's aspect: 540 x 960 gives
  // 2436 * 540 / 960 = 1370.25, 1080 x 1620 gives 1624 and 768 x 1024 gives 1827. 1125 x 2436 is
  // the authored shape, where nothing may move.
  const Case cases[] = {{{540, 960}}, {{1125, 2436}}, {{1080, 1620}}, {{768, 1024}}, {{1440, 2560}}};
  for (const Case& c : cases) {
    Director::instance().setFrameSize(c.window);
    const Size visible = Director::instance().getVisibleSize();
    SCOPED_TRACE(testing::Message() << "visible width " << visible.width);
    ASSERT_FLOAT_EQ(visible.height, 2436);
    eng::Node* root = eng::ui::loadLayout(path("screen.csb"));
    ASSERT_NE(root, nullptr);
    // The extra width over the authored screen. Nodes pinned right move by all of it, unpinned
    // ones by half, and those pinned left by none.
    const float dw = visible.width - 1125;
    EXPECT_EQ(root->getContentSize(), visible);
    eng::Node* top = root->getChildByName("root_top");
    // The top bar spans the width and keeps its place under the top edge.
    EXPECT_FLOAT_EQ(top->getContentSize().width, visible.width);
    // The bar was authored at y 2236 with a height of 200, so its upper edge lies on the authored
    // top, 2436.
    EXPECT_FLOAT_EQ(top->getBoundingBox().maxY(), 2436);
    EXPECT_FLOAT_EQ(top->getPositionX(), 0);
    // Its buttons keep their margins to their own sides.
    EXPECT_FLOAT_EQ(eng::ui::seekByName(top, "btn_store")->getPositionX(), 1025 + dw);
    // Children are fitted within their own parent. The bar itself has grown, so its left button
    // stays at 100 while the right one moves by dw.
    EXPECT_FLOAT_EQ(eng::ui::seekByName(top, "btn_set")->getPositionX(), 100);
    // Unpinned nodes keep their place relative to the centre.
    EXPECT_FLOAT_EQ(root->getChildByName("root_play")->getPositionX(), visible.width / 2);
    EXPECT_FLOAT_EQ(root->getChildByName("root_bottom")->getBoundingBox().minY(), 0);
  }
}

TEST_F(LayoutLoaderTest, PinsFollowTheEdgesWhenTheHeightChangesToo) {
  // An explicit size replaces the visible size. This is the only test here where the height
  // differs from the authored one, by 2000 - 2436 = -436.
  eng::Node* root = eng::ui::loadLayout(path("screen.csb"), Size(1125, 2000));
  ASSERT_NE(root, nullptr);
  EXPECT_FLOAT_EQ(root->getChildByName("root_top")->getBoundingBox().maxY(), 2000);
  EXPECT_FLOAT_EQ(root->getChildByName("root_bottom")->getPositionY(), 0);
  // An unpinned node shifts by half of the change, 436 / 2 = 218, and so ends at 1000. The top bar
  // takes the full 436 and the bottom bar stays at 0.
  EXPECT_FLOAT_EQ(root->getChildByName("root_play")->getPositionY(), 1218 - 218);
}

TEST_F(LayoutLoaderTest, APieceLayoutKeepsItsAuthoredSize) {
  // With "fit" set to "none" the root keeps its own size instead of growing to the visible one,
  // and its children keep their authored positions.
  dir_.put("piece.csb", R"({"fit": "none", "root": {"type": "Node", "size": [194, 226],
    "children": [{"type": "ImageView", "name": "img", "position": [97, 113]}]}})");
  eng::Node* root = eng::ui::loadLayout(path("piece.csb"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getContentSize(), Size(194, 226));
  EXPECT_EQ(root->getChildByName("img")->getPosition(), Vec2(97, 113));
}

TEST_F(LayoutLoaderTest, TimelineLandsOnTheKeyedValuesAtChosenFrames) {
  Director::instance().setFrameSize({540, 960});  // visible width 1370.25
  // 245.25 units of extra width, which the checks on x below add in full or by half.
  const float dw = 1370.25f - 1125;
  // Each case plays the range from..to, runs the given number of frames and then checks the root.
  // The frame reached is from + frames, held at to.
  struct Case {
    const char* what;
    int from, to, frames;
    std::function<void(eng::Node* root)> check;
  };
  // No frame is run in the first case, so starting a timeline has to apply the values of its first
  // frame by itself. Otherwise a screen would flash in its authored state before the animation
  // began.
  const Case cases[] = {
      {"frame 0 applies at once", 0, 60, 0,
       [&](eng::Node* r) {
         EXPECT_FLOAT_EQ(r->getChildByName("root_play")->getPositionY(), -300);
         EXPECT_FLOAT_EQ(eng::ui::seekByName(r, "btn_play")->getScale(), 0);
         EXPECT_EQ(r->getChildByName("root_top")->getOpacity(), 0);
         EXPECT_FALSE(r->getChildByName("root_bottom")->isVisible());
       }},
      {"halfway in linear keys", 0, 60, 15,
       [&](eng::Node* r) {
         // The keys lie at frames 0 and 30, so frame 15 is halfway: -300 + 1518 * 0.5 = 459.
         EXPECT_NEAR(r->getChildByName("root_play")->getPositionY(), -300 + 1518 * 0.5f, 1e-2);
         // This track ends at frame 20, so the same frame 15 is three quarters of the way. Each
         // track runs between its own keys, not over the whole duration.
         EXPECT_NEAR(eng::ui::seekByName(r, "btn_play")->getScale(), 0.75f, 1e-4);
         // The opacity track has its last key at frame 10 and holds that value afterwards. In the
         // next case, frame 5 gives 127.5, which must round up to 128 and not be cut to 127.
         EXPECT_EQ(r->getChildByName("root_top")->getOpacity(), 255);
       }},
      {"opacity midway rounds", 0, 60, 5,
       [&](eng::Node* r) { EXPECT_EQ(r->getChildByName("root_top")->getOpacity(), 128); }},
      {"eased position", 0, 60, 5,
       [&](eng::Node* r) {
         // quadOut at t = 0.5 is 0.75 of the way; x follows the right pin.
         eng::Node* store = eng::ui::seekByName(r, "btn_store");
         // The ease is written on the key at frame 0 and shapes the stretch from that key to the
         // next. At t = 0.5 quadOut gives 1 - 0.5 * 0.5 = 0.75, so y is 300 - 150 = 150.
         EXPECT_NEAR(store->getPositionY(), 300 - 200 * 0.75f, 1e-3);
         // Keys hold authored coordinates. Without the same shift as the node, the button would
         // jump back to 1025 as soon as the timeline played.
         EXPECT_FLOAT_EQ(store->getPositionX(), 1025 + dw);
       }},
      {"position keys move with the fitting", 0, 60, 30,
       [&](eng::Node* r) {
         // root_play is unpinned, so its keys move by half of the extra width: 562.5 + 122.625 =
         // 685.125.
         EXPECT_FLOAT_EQ(r->getChildByName("root_play")->getPositionX(), 562.5f + dw / 2);
         EXPECT_FLOAT_EQ(r->getChildByName("root_play")->getPositionY(), 1218);
       }},
      {"visibility steps at its key", 0, 60, 39,
       [&](eng::Node* r) { EXPECT_FALSE(r->getChildByName("root_bottom")->isVisible()); }},
      {"visibility at its key", 0, 60, 40,
       [&](eng::Node* r) { EXPECT_TRUE(r->getChildByName("root_bottom")->isVisible()); }},
      {"a later range through a path", 50, 60, 5,
       [&](eng::Node* r) { EXPECT_NEAR(eng::ui::seekByName(r, "btn_set")->getRotation(), 45, 1e-3); }},
      {"stays on the last frame", 0, 20, 100,
       [&](eng::Node* r) { EXPECT_FLOAT_EQ(eng::ui::seekByName(r, "btn_play")->getScale(), 1); }},
  };
  // Each case loads a new root and removes it at the end, so values left by one range cannot pass
  // for the result of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Node* root = eng::ui::loadLayout(path("screen.csb"));
    ASSERT_NE(root, nullptr);
    scene()->addChild(root);
    eng::ui::Timeline* t = eng::ui::playTimeline(root, path("screen.csb"), c.from, c.to, false);
    ASSERT_NE(t, nullptr);
    runFrames(c.frames);
    // For the range 50 to 60 after 5 frames this is 55, where btn_set is halfway to 90 degrees.
    // For 0 to 20 after 100 frames it is held at 20.
    EXPECT_EQ(t->getCurrentFrame(), std::min(c.from + c.frames, c.to));
    c.check(root);
    root->removeFromParent();
  }
}

TEST_F(LayoutLoaderTest, LastFrameCallbackLoopsAndReplayAfterStoppingTheActions) {
  eng::Node* root = eng::ui::loadLayout(path("screen.csb"));
  scene()->addChild(root);
  eng::ui::Timeline* t = eng::ui::playTimeline(root, path("screen.csb"), 0, 45, false);
  int ends = 0;
  t->setLastFrameCallFunc([&] { ++ends; });
  // One frame short of the end, so the callback must not have fired yet; the next frame brings it.
  runFrames(44);
  EXPECT_EQ(ends, 0);
  runFrames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(t->isPlaying());
  // Running on past the end must neither call back again nor move the frame from 45.
  runFrames(30);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(t->getCurrentFrame(), 45);

  // A screen leaving stops the layout's actions, then plays its exit range.
  root->stopAllActions();
  EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
  t = eng::ui::playTimeline(root, path("screen.csb"), 50, 60, false);
  runFrames(10);
  // Ten frames cover the whole range from 50 to 60, so the rotation reaches its last key.
  EXPECT_FLOAT_EQ(eng::ui::seekByName(root, "btn_set")->getRotation(), 90);

  // Looping wraps to the start, calling back at each wrap.
  root->stopAllActions();
  t = eng::ui::playTimeline(root, path("screen.csb"), 0, 10, true);
  ends = 0;
  // The callback belongs to one timeline object, so the new one needs its own. The counter is
  // reset first because both callbacks refer to the same variable.
  t->setLastFrameCallFunc([&] { ++ends; });
  // With a range of 10 frames, 25 frames wrap at 10 and at 20 and leave the timeline on frame 5.
  runFrames(25);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(t->getCurrentFrame(), 5);
  EXPECT_TRUE(t->isPlaying());
  // stop() ends it: it leaves the node.
  t->stop();
  // The number of running actions is read after one more frame, which gives the stopped action the
  // chance to be dropped.
  runFrames(1);
  EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
}

TEST_F(LayoutLoaderTest, ADamagedLayoutLogsAndGivesNull) {
  struct Case {
    const char* what;
    const char* content;  // null: no file at all
  };
  // Builds valid JSON with a hundred children lists inside one another, so that depth is the only
  // thing wrong with it. The string is named because the table keeps a pointer into it and must
  // not outlive it.
  const std::string deep = [] {
    std::string s = R"({"root": )";
    for (int i = 0; i < 100; ++i) s += R"({"children": [)";
    s += "{}";
    for (int i = 0; i < 100; ++i) s += "]}";
    return s + "}";
  }();
  // The content is null for a file that is never written and "" for one that exists but is empty.
  // A fault deep inside, as in the bad child, must fail the whole layout and not yield a partial
  // tree.
  const Case cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"not JSON", "<xml/>"},
      {"truncated", R"({"root": {"type": "Node", "children": [)"},
      {"not an object", "[1, 2]"},
      {"no root", R"({"size": [1125, 2436]})"},
      {"unknown type", R"({"root": {"type": "Teapot"}})"},
      {"position of the wrong kind", R"({"root": {"position": "here"}})"},
      {"non-finite number", R"({"root": {"position": [1e999, 0]}})"},
      {"opacity out of range", R"({"root": {"opacity": 300}})"},
      {"colour channel out of range", R"({"root": {"color": [0, 0, 256]}})"},
      {"children not a list", R"({"root": {"children": {"a": 1}}})"},
      {"bad child", R"({"root": {"children": [{"type": "Button", "normal": 5}]}})"},
      {"unknown pin", R"({"root": {"children": [{"pin": "sideways"}]}})"},
      {"a page that is not a widget", R"({"root": {"type": "PageView", "children": [{"type": "Node"}]}})"},
      {"nested far too deep", deep.c_str()},
      {"negative size", R"({"root": {"size": [-1, 5]}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    eng::ui::purgeLayoutCache();
    // The loop variable is a reference into the array, so subtracting the array's start gives the
    // index: bad_0.csb, bad_1.csb and so on. Separate names let the log check below tell the files
    // apart.
    const std::string file = std::string("bad_") + std::to_string(&c - cases) + ".csb";
    if (c.content) dir_.put(file, c.content);
    EXPECT_EQ(eng::ui::loadLayout(path(file)), nullptr);
    // Exactly one message per damaged file, whatever the cause. Stopping here on a mismatch also
    // protects the access to log_[0].
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(file), std::string::npos) << log_[0];
  }
}

TEST_F(LayoutLoaderTest, ADamagedTimelineLogsAndGivesNull) {
  // The faults cover the track list, an unknown property, an empty key list, frames that run
  // backwards or below 0, values of the wrong kind for their property, an unknown ease and a
  // duration that is not a number. A visible track wants true or false, so 1 is refused.
  const char* cases[] = {
      R"({"tracks": "none"})",
      R"({"tracks": [{"target": "a", "property": "size", "keys": [{"frame": 0, "value": 1}]}]})",
      R"({"tracks": [{"target": "a", "property": "opacity", "keys": []}]})",
      R"({"tracks": [{"target": "a", "property": "opacity", "keys": [{"frame": 5, "value": 1}, {"frame": 2, "value": 3}]}]})",
      R"({"tracks": [{"target": "a", "property": "position", "keys": [{"frame": 0, "value": [1]}]}]})",
      R"({"tracks": [{"target": "a", "property": "visible", "keys": [{"frame": 0, "value": 1}]}]})",
      R"({"tracks": [{"target": "a", "property": "scale", "keys": [{"frame": -1, "value": 1}]}]})",
      R"({"tracks": [{"target": "a", "property": "scale", "keys": [{"frame": 0, "value": 1, "ease": "wobble"}]}]})",
      R"({"duration": "long"})",
  };
  for (const char* timeline : cases) {
    SCOPED_TRACE(timeline);
    log_.clear();
    // Every case rewrites the same tl.csb, so without the purge a later case could be answered
    // from an earlier parse.
    eng::ui::purgeLayoutCache();
    // The root around each timeline is valid and carries the name "a" that the tracks target,
    // which leaves the timeline as the only fault.
    dir_.put("tl.csb", std::string(R"({"root": {"name": "a"}, "timeline": )") + timeline + "}");
    EXPECT_EQ(eng::ui::createTimeline(path("tl.csb")), nullptr);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("tl.csb"), std::string::npos) << log_[0];
  }
  // A layout without a timeline gives an empty one that plays harmlessly.
  dir_.put("none.csb", R"({"root": {"name": "a"}})");
  eng::ui::Timeline* t = eng::ui::createTimeline(path("none.csb"));
  ASSERT_NE(t, nullptr);
  // A missing timeline is not an error: the result is a real object of duration 0, so callers need
  // no null check for layouts without animation.
  EXPECT_EQ(t->getDuration(), 0);
}

}  // namespace
