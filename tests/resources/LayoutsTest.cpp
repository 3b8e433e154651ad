// Checks every screen layout the game loads from the generated resource
// folder: it loads, holds each node the game's code finds by name where the
// code looks for it, carries the timeline ranges the screen plays, rests on
// its finished look at the end of its opening range, and keeps its named
// nodes on screen at the narrowest and widest phone shapes. The screens on
// the Screen base are checked against their own widget tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Log.h"
#include "common/EngineFixture.h"
#include "common/TestPaths.h"
#include "io/FileUtils.h"
#include "scene/Label.h"
#include "scene/SpriteFrameCache.h"
#include "screens/ScreenCatalog.h"
#include "screens/WidgetTable.h"
#include "ui/LayoutLoader.h"
#include "ui/ScrollView.h"
#include "ui/Timeline.h"
#include "ui/Widget.h"

namespace {

namespace fs = std::filesystem;
using eng::Node;
using testing_support::resourceDir;
using eng::ui::seekNodeByName;

// A node the game finds by name: `name` searched under the node named
// `within` (itself searched from the layout root; empty: the root).
// `direct`: it must be a direct child of that node, because the code looks
// only there or reads its position in that node's space.
struct Need {
  // The scope keeps repeated names apart. setLayer_0.csb, for example, is searched for a btn_P
  // under root_P and for another btn_P under root_P_0.
  std::string within;
  std::string name;
  // Tested on the node the search returns: its parent must be the scope itself. A deeper namesake
  // returned in its place therefore fails the check.
  bool direct = false;
};

// Frame numbers on the layout's timeline. The end frame belongs to the range: after playing, the
// timeline must stand exactly on `to`.
struct Range {
  int from, to;
};

// The rows in cases() fill these fields by position, so a new field belongs at the end with a
// default. Put anywhere else, it would shift the values of the existing rows.
struct LayoutCase {
  // Used both to load the layout and to name the test, so two rows must not share the part before
  // the first dot.
  const char* file;
  std::vector<Need> needs;
  // When this is empty, the timeline must still be created, but nothing is played.
  std::vector<Range> ranges;  // the opening range first
  // The node that pops in over the opening range (empty: none).
  const char* body = "";
  // A popup: the root takes and swallows every touch.
  bool modal = false;
  // Containers whose children's positions the code uses as screen
  // positions: they must cover the screen from its lower-left corner.
  std::vector<const char*> screenSpace = {};
  // A piece (tile, cell) rather than a screen: not fitted to the screen.
  bool piece = false;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the
// parameter. Without it, a failure would show the struct as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.file;
}

// The pictures are searched under the button, because both tool buttons use the same three picture
// names. The price label is searched under root_down, so it may lie outside the button.
std::vector<Need> toolButton(const char* button, const char* price) {
  return {{"root_down", button, true},
          {button, "Image_8"},
          {button, "Image_5"},
          {button, "Image_10"},
          {"root_down", price}};
}

// Shared by the two game layouts, so a node added here is required of both. It gives 16 entries:
// six for the panels and the top bar, and five for each of the two tool buttons.
std::vector<Need> gameNeeds() {
  std::vector<Need> n = {{"", "root_up", true}, {"root_up", "coin"}, {"root_up", "Button_1"},
                         {"root_up", "score"},  {"root_up", "best"}, {"", "root_down", true}};
  for (const auto& v : {toolButton("RollbackBtn", "Text_5_0"), toolButton("ZhadanBtn", "Text_5")})
    n.insert(n.end(), v.begin(), v.end());
  return n;
}

// Gives 52 entries: three fixed ones and seven names for each of the seven days.
std::vector<Need> dailyNeeds() {
  std::vector<Need> n = {{"", "root_bg"}, {"root_bg", "img_bg"}, {"root_bg", "btn_DailyContinue"}};
  std::vector<std::string> names;
  // Day 1 yields Day1, img_day1_hide, img_day1_show, txt_day1_hide, txt_day1_show, txt_day1_today
  // and txt_number1.
  for (int d = 1; d <= 7; ++d) {
    const std::string s = std::to_string(d);
    names.push_back("Day" + s);
    for (const char* pre : {"img_day", "txt_day"})
      for (const char* suf : {"_hide", "_show"}) names.push_back(pre + s + suf);
    names.push_back("txt_day" + s + "_today");
    names.push_back("txt_number" + s);
  }
  // The cards are direct children of img_bg: the check mark is placed in
  // img_bg's space at a card's position.
  for (const std::string& nm : names) {
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    // "Day3" passes, while "img_day3_hide" does not.
    const bool card = nm.rfind("Day", 0) == 0;
    // A card is searched in img_bg and must be its direct child. The other names may sit at any
    // depth under root_bg.
    n.push_back({card ? "img_bg" : "root_bg", nm, card});
  }
  return n;
}

std::vector<Need> storeNeeds() {
  // Names are matched as they are spelled in the layout, so "txt_monye" must stay as it is unless
  // the layout node is renamed too.
  std::vector<Need> n = {
      {"", "root", true},          {"root", "ListView_1"},  {"root", "img_bg"},    {"img_bg", "txt_monye", true},
      {"root", "btn_close"},       {"root", "btn_restore"}, {"root", "Button_8"},  {"root", "img_noads_gou"},
      {"root", "img_2coins_gou"},  {"root", "Image_1"},     {"root", "Image_1_0"}, {"root", "txt_price_noads"},
      {"root", "txt_price_2coins"}};
  static const char* kButtons[] = {"Button_1", "Button_2", "Button_3", "Button_4", "Button_5", "Button_6", "Button_7"};
  static const char* kPrices[] = {"txt_price_buy1", "txt_price_buy2", "txt_price_buy3", "txt_price_buy4",
                                  "txt_price_buy5"};
  // These seven buttons are looked up inside the list, whereas Button_8 above is searched from the
  // store's root panel.
  for (const char* b : kButtons) n.push_back({"ListView_1", b});
  for (const char* p : kPrices) n.push_back({"ListView_1", p});
  return n;
}

// The parameter table of LayoutsTest: each row runs through all three of its tests. A row that
// needs only a late field, such as the two pieces at the top, must spell out the defaults before
// it.
std::vector<LayoutCase> cases() {
  return {
      {"hexagon_0.csb", {{"", "img", true}, {"", "img_biankuang", true}}, {}, "", false, {}, true},
      {"floor_0.csb", {{"", "img", true}, {"", "img_0", true}}, {}, "", false, {}, true},
      {"gameLayer_0.csb", gameNeeds(), {}, "", false, {"root_up", "root_down"}},
      {"gameLayer_single_0.csb", gameNeeds(), {}, "", false, {"root_up", "root_down"}},
      {"TutorialsLayer_0.csb",
       {{"", "Panel_3"},
        {"Panel_3", "Text_1_0_0"},
        {"Panel_3", "Text_1_0_0_0"},
        {"Panel_3", "Image_2"},
        {"", "Panel_4"},
        {"Panel_4", "Button_1"}},
       {{0, 20}},
       "Panel_3",
       true},
      {"homeLayer_0.csb",
       {{"", "root_top", true},           {"root_top", "Classic"},
        {"root_top", "1Block"},           {"", "root_upbanner", true},
        {"root_upbanner", "btn_ins"},     {"root_upbanner", "btn_store"},
        {"root_upbanner", "btn_dianzan"}, {"root_upbanner", "btn_gamecenter"},
        {"root_upbanner", "btn_rate"},    {"root_upbanner", "btn_email"},
        {"", "root_play", true},          {"root_play", "btn_play"},
        {"root_play", "btn_play_1"},      {"root_play", "btn_play_single"},
        {"", "root_set", true},           {"root_set", "btn_set"},
        {"", "root_BGM", true},           {"root_BGM", "btn_BGM"},
        {"", "root_sound", true},         {"root_sound", "btn_sound"}},
       {{0, 45}, {70, 110}},
       "root_play"},
      {"dailyLayer_0.csb", dailyNeeds(), {{0, 40}, {50, 85}}, "root_bg", true},
      {"CoinsLayer_0.csb",
       {{"", "root_bg"},
        {"root_bg", "txt_getMoney"},
        {"root_bg", "txt_getMoney_item"},
        {"root_bg", "excess"},
        {"root_bg", "excess_0"},
        {"root_bg", "btn_close"},
        {"root_bg", "btn_CoinsDouble"}},
       {{0, 30}},
       "root_bg",
       true},
      {"beforeOverLayer_0.csb",
       {{"", "root_bg", true},
        {"root_bg", "btn_CoinsDisagree"},
        {"root_bg", "btn_CoinsAgree"},
        {"root_bg", "btn_CoinsOk"},
        {"root_bg", "txt_Gain"},
        {"root_bg", "txt_getMoney_item"},
        {"root_bg", "txt_additional"},
        {"root_bg", "txt_Great"},
        {"root_bg", "txt_getMoney"}},
       {{0, 20}},
       "root_bg",
       true},
      {"overLayer_0.csb",
       {{"", "Panel_6_2"},
        {"Panel_6_2", "Image_5"},
        {"", "root_score"},
        {"root_score", "txt_score"},
        {"", "root_gotcoins"},
        {"root_gotcoins", "txt_gotcoins"},
        {"", "root_maxscore"},
        {"root_maxscore", "txt_maxscore"},
        {"", "root_replay"},
        {"root_replay", "btn_replay"},
        {"", "root_home"},
        {"root_home", "btn_home"},
        {"root_home", "btn_share"},
        {"root_home", "Button_1"},
        {"root_home", "btn_rate"},
        {"", "Panel_6_0_1_0"}},
       {{0, 166}, {300, 315}},
       "root_score"},
      {"RateLayer_0.csb",
       {{"", "root_bg"}, {"root_bg", "btn_rate"}, {"root_bg", "btn_next"}},
       {{0, 40}, {50, 85}},
       "root_bg",
       true},
      {"pauseLayer_0.csb",
       {{"", "root"},
        {"root", "Button_1"},
        {"Button_1", "btn_close", true},
        {"Button_1", "btn_help", true},
        {"Button_1", "btn_home", true},
        {"Button_1", "btn_replay", true},
        {"Button_1", "btn_set", true},
        {"Button_1", "btn_tutorial", true}},
       {{0, 56}, {70, 90}},
       "root",
       true},
      {"setLayer_0.csb",
       {{"", "root_close"},
        {"root_close", "btn_close"},
        {"", "root_sound"},
        {"root_sound", "btn_sound"},
        {"", "root_message"},
        {"root_message", "btn_message"},
        {"", "root_restore"},
        {"root_restore", "btn_restore"},
        {"", "root_T"},
        {"root_T", "btn_T"},
        {"", "root_P"},
        {"root_P", "btn_P"},
        {"", "root_P_0"},
        {"root_P_0", "btn_P"},
        {"", "root_fb"},
        {"root_fb", "btn_fb"},
        {"", "root_twitter"},
        {"root_twitter", "btn_twitter"},
        {"", "Panel_1_1_0"}},
       {{0, 95}},
       "img_setbg",
       true},
      {"helpPageLayer_0.csb",
       {{"", "Panel_18"},
        {"Panel_18", "btn_ok"},
        {"Panel_18", "PageView_3"},
        {"Panel_18", "img_point_item1"},
        {"Panel_18", "img_point_item2"},
        {"Panel_18", "img_point_item3"},
        {"Panel_18", "img_point_item4"},
        {"PageView_3", "root_page1"},
        {"PageView_3", "root_page2"},
        {"PageView_3", "root_page3"}},
       {{0, 36}, {50, 70}},
       "Panel_18",
       true},
      {"GameCenterLayer_0.csb",
       {{"", "root"}, {"root", "btn_close"}, {"root", "btn_achievement"}, {"root", "btn_leaderboard"}},
       {{0, 36}, {65, 85}},
       "root",
       true},
      {"StoreLayer_0.csb", storeNeeds(), {{0, 45}, {55, 80}}, "img_storebg", true, {"img_bg"}},
      {"CoinGift1Layer_0.csb", {}, {}, "", true},
      {"CoinGift2Layer_0.csb",
       {{"", "Panel_1"},
        {"Panel_1", "Image_1"},
        {"Panel_1", "Image_4"},
        {"Panel_1", "Button_2"},
        {"Panel_1", "Button_1"},
        {"Panel_1", "Button_2_0"},
        {"Panel_1", "Image_3"},
        {"Panel_1", "Image_3_0_0"},
        {"Panel_1", "Image_3_0"},
        {"Image_3", "Text_1"},
        {"Image_3_0_0", "Text_1"},
        {"Image_3_0", "Text_1"},
        {"Panel_1", "Text_2"},
        {"Panel_1", "Text_2_0"},
        {"Panel_1", "Text_2_1_0"}},
       {},
       "",
       true},
      {"LockLayer_0.csb",
       {{"", "Panel_63"},
        {"Panel_63", "btn_close"},
        {"Panel_63", "btn_leaderboard"},
        {"Panel_63", "Text_39_0"},
        {"Panel_63", "Text_39"}},
       {{0, 36}, {65, 85}},
       "Panel_63",
       true},
      {"waitAdLayer_0.csb", {}, {}, "", true},
      {"gdprLayer.csb",
       {{"", "Image_3"}, {"Image_3", "btn_continue"}, {"Image_3", "btn_up"}, {"Image_3", "btn_down"}},
       {},
       "",
       true},
      {"attLayer.csb", {{"", "root"}, {"root", "btn_down"}, {"root", "Text_5"}}, {}, "", true},
  };
}

// The world rectangle a node covers (its content box through its transform).
eng::Rect worldBox(const Node* n) {
  // All four corners are transformed because rotation or mirroring can make any of them the lowest
  // or leftmost. A 100 x 50 node turned by 90 degrees covers 50 x 100 in the world, which two
  // untransformed sides would not show.
  const eng::Size s = n->getContentSize();
  const eng::Vec2 corners[] = {n->convertToWorldSpace({0, 0}), n->convertToWorldSpace({s.width, 0}),
                               n->convertToWorldSpace({0, s.height}), n->convertToWorldSpace({s.width, s.height})};
  // Starting from a real corner rather than from zero keeps the origin out of a box that does not
  // contain it.
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Shown, with every ancestor shown, and not inside a scrolling container
// (whose items may lie outside its window by design).
bool onScreenCandidate(const Node* n, const Node* root) {
  // The walk stops before the root, so the root's own visibility is not consulted. A null parent
  // also ends it.
  for (const Node* p = n; p && p != root; p = p->getParent()) {
    if (!p->isVisible()) return false;
    // The test for p != n exempts only what lies inside a scrolling container. The container
    // itself is still measured against the screen.
    if (p != n && dynamic_cast<const eng::ui::ScrollView*>(p)) return false;
  }
  return true;
}

// The generated resource folder with the game's search paths and sheets.
class LayoutFixture : public testkit::EngineFixture {
 protected:
  LayoutFixture() : EngineFixture({.resources = true}) {}

  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so this one has to stop
    // by itself before it touches the engine.
    if (HasFatalFailure()) return;
    eng::FileUtils& files = eng::FileUtils::instance();
    // These folders let layouts and their pictures be named without the folder in front.
    for (const char* p : {"temp", "spine", "UI", "hexagon"}) files.addSearchPath(p);
    // The game registers its sheets before any screen is built, so layouts
    // name pictures by frame name.
    for (int i = 1; i <= 7; ++i) {
      const std::string sheet = "UI/uiwood" + std::to_string(i) + ".plist";
      // Sheets are added only if the folder has them, so the numbering from 1 to 7 may have gaps.
      if (fs::exists(resourceDir() / sheet)) eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    }
    if (fs::exists(resourceDir() / "UI/hexagonWood.plist"))
      eng::SpriteFrameCache::instance().addSpriteFramesWithFile("UI/hexagonWood.plist");
    // Done after the paths and sheets are in place, so that a layout kept from an earlier test is
    // not reused here.
    eng::ui::purgeLayoutCache();
    // The tests end by requiring an empty log. Clearing it last limits that check to what the test
    // itself causes, leaving out messages from the setup.
    log_.clear();
  }
};

// The parameter interface is mixed in separately because the fixture already brings its own
// GoogleTest base class, and TestWithParam would add a second one.
class LayoutsTest : public LayoutFixture, public ::testing::WithParamInterface<LayoutCase> {};

// A missing scope ends the test, since nothing can be searched under it. A missing node is only
// recorded, so one run reports as many absent names as possible.
TEST_P(LayoutsTest, LoadsWithEveryNamedNodeWhereTheGameLooks) {
  const LayoutCase& c = GetParam();
  Node* root = eng::ui::loadLayout(c.file);
  ASSERT_NE(root, nullptr) << logText();
  for (const Need& need : c.needs) {
    Node* scope = !need.within.empty() ? seekNodeByName(root, need.within) : root;
    ASSERT_NE(scope, nullptr) << need.within << " (looking for " << need.name << ")";
    Node* found = seekNodeByName(scope, need.name);
    EXPECT_NE(found, nullptr) << need.name << " under "
                              << (need.within.empty() ? std::string("the root") : need.within);
    if (found && need.direct) {
      EXPECT_EQ(found->getParent(), scope) << need.name << " is not a direct child";
    }
  }
  if (c.modal) {
    // Touch settings exist on widgets only, so a popup whose root is a plain node fails here
    // rather than being passed over.
    auto* w = dynamic_cast<eng::ui::Widget*>(root);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isTouchEnabled() && w->isSwallowTouches()) << "a popup's root must take every touch";
    EXPECT_EQ(root->getContentSize().width, Director::instance().getVisibleSize().width);
  }
  for (const char* name : c.screenSpace) {
    Node* n = seekNodeByName(root, name);
    ASSERT_NE(n, nullptr) << name;
    // If such a container began at y = 300, a child at y = 100 inside it would show at 400 on
    // screen, while the code would take it to be at 100.
    const eng::Rect box = worldBox(n);
    const eng::Size vis = Director::instance().getVisibleSize();
    EXPECT_NEAR(box.minX(), 0, 0.01) << name;
    EXPECT_NEAR(box.minY(), 0, 0.01) << name;
    EXPECT_NEAR(box.size.width, vis.width, 0.01) << name;
    EXPECT_NEAR(box.size.height, vis.height, 0.01) << name;
  }
  if (c.piece) {
    // The same size as the tile picture UIWood/Itemwood.png in ResourcesTest.cpp, so the two have
    // to change together.
    EXPECT_EQ(root->getContentSize(), eng::Size(194, 226));
  }
  // A message logged while loading fails the test even when all the named nodes were found.
  EXPECT_TRUE(log_.empty()) << logText();
}

TEST_P(LayoutsTest, TimelineHoldsEveryRangeAndOpensOntoTheRestingLook) {
  const LayoutCase& c = GetParam();
  // This timeline serves only to check the length. The one that moves the nodes is returned by
  // playTimeline below.
  eng::RefPtr<eng::ui::Timeline> tl(eng::ui::createTimeline(c.file));
  ASSERT_TRUE(tl) << logText();
  // The timeline must reach the end of each range. For homeLayer_0.csb, with ranges 0-45 and
  // 70-110, it needs a duration of at least 110.
  for (const Range& r : c.ranges) EXPECT_GE(tl->getDuration(), r.to) << "range " << r.from << "-" << r.to;
  // Layouts with no range or no body node stop here, having shown that their timeline can be
  // created and is long enough.
  if (c.ranges.empty() || !*c.body) return;
  Node* root = eng::ui::loadLayout(c.file);
  ASSERT_NE(root, nullptr);
  scene()->addChild(root);
  Node* body = seekNodeByName(root, c.body);
  ASSERT_NE(body, nullptr);
  const Range open = c.ranges.front();
  eng::ui::Timeline* t = eng::ui::playTimeline(root, c.file, open.from, open.to, false);
  ASSERT_NE(t, nullptr);
  // At the first frame the body is not yet at rest: the range animates it.
  runFrames(1);
  // Sampled now because the next frames carry the body to rest. Only scale and opacity count, so a
  // body that merely slides in would not pass as moving.
  const bool movedAtStart = body->getScale() != 1.0f || body->getOpacity() != 255;
  // Two frames more than the range is long: 22 for the range 0-20. The extra ones also show that
  // the timeline stops at its end and does not start over.
  runFrames(open.to - open.from + 2);
  EXPECT_EQ(t->getCurrentFrame(), open.to);
  EXPECT_TRUE(movedAtStart) << c.body << " does not move over the opening range";
  EXPECT_FLOAT_EQ(body->getScale(), 1.0f) << c.body;
  EXPECT_EQ(body->getOpacity(), 255) << c.body;
  // The veil is optional: a layout without an img_dim node skips this check.
  if (Node* veil = seekNodeByName(root, "img_dim")) {
    EXPECT_EQ(veil->getOpacity(), 255);
  }
  // Every further range starts from the resting look and moves something.
  for (std::size_t i = 1; i < c.ranges.size(); ++i) {
    // The scale is read before another frame runs, so it shows the look in which the range takes
    // over. For the range 70-110, 42 frames follow.
    t->play(c.ranges[i].from, c.ranges[i].to, false);
    EXPECT_FLOAT_EQ(body->getScale(), 1.0f) << "range " << c.ranges[i].from;
    runFrames(c.ranges[i].to - c.ranges[i].from + 2);
    EXPECT_TRUE(body->getScale() != 1.0f || body->getOpacity() != 255 || body->getPosition().y != 0)
        << c.body << " stays put over range " << c.ranges[i].from;
  }
}

// Narrowest (20:9 phone), desktop window and widest (tablet) visible widths.
struct Shape {
  int w, h;
};
// Width divided by height gives 0.45, 0.5625 and 0.75, so a layout is tried at both extremes and
// at one shape between them.
const Shape kShapes[] = {{1080, 2400}, {540, 960}, {1536, 2048}};

// Nodes that cannot be found are passed over here, because the loading test already reports them.
// Pieces are left out since they have a fixed size of their own.
TEST_P(LayoutsTest, NamedNodesStayOnScreenAtEveryShape) {
  const LayoutCase& c = GetParam();
  if (c.piece) return;
  for (const Shape& shape : kShapes) {
    // The frame size has to be set before the layout is loaded, because the root is expected to
    // come out at the visible size that follows from it.
    Director::instance().setFrameSize({static_cast<float>(shape.w), static_cast<float>(shape.h)});
    const eng::Size vis = Director::instance().getVisibleSize();
    // Without this, a layout kept from the previous shape could be handed back for the new one.
    eng::ui::purgeLayoutCache();
    Node* root = eng::ui::loadLayout(c.file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), vis);
    for (const Need& need : c.needs) {
      Node* scope = !need.within.empty() ? seekNodeByName(root, need.within) : root;
      Node* n = scope ? seekNodeByName(scope, need.name) : nullptr;
      if (!n || !onScreenCandidate(n, root)) continue;
      const eng::Rect box = worldBox(n);
      // Half a unit of slack on each side absorbs rounding. With a visible width of 720, a right
      // edge at 720.5 still passes and one at 721 fails.
      EXPECT_TRUE(box.minX() >= -0.5f && box.maxX() <= vis.width + 0.5f && box.minY() >= -0.5f &&
                  box.maxY() <= vis.height + 0.5f)
          << need.name << " at " << shape.w << "x" << shape.h << ": [" << box.minX() << ", " << box.maxX() << "] x ["
          << box.minY() << ", " << box.maxY() << "] outside " << vis.width << " x " << vis.height;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutsTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           std::string n = info.param.file;
                           // Cuts at the first dot, so "homeLayer_0.csb" becomes "homeLayer_0".
                           n = n.substr(0, n.find('.'));
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name. The cast matters because isalnum is undefined for negative char
                           // values.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// ---------------------------------------------------------------- tables

class ScreenTablesTest : public LayoutFixture, public ::testing::WithParamInterface<ScreenCatalog::Table> {};

// Every widget a screen's table requires is in its layout with the kind the
// code expects, and every optional one that is there has that kind.
TEST_P(ScreenTablesTest, LayoutHoldsEveryWidgetOfTheScreensTableWithItsKind) {
  const ScreenCatalog::Table& table = GetParam();
  const std::string file(table.layout.file);
  Node* root = eng::ui::loadLayout(file);
  ASSERT_NE(root, nullptr) << logText();
  // The result's `found` list runs parallel to the widget table: found[k] is the node for
  // widgets[k], or null.
  const WidgetCheck check = checkWidgets(root, table.layout.widgets);
  for (const std::string& fault : check.faults) ADD_FAILURE() << file << ": " << fault;
  // Entries the check merely skips count as failures here, just like its faults.
  for (const std::string& fault : check.skipped) ADD_FAILURE() << file << ": " << fault;
  for (std::size_t k = 0; k < table.layout.widgets.size(); ++k) {
    // This is stricter than the table, which lets an optional widget be absent.
    if (table.layout.widgets[k].need == WidgetNeed::Optional && !check.found[k])
      ADD_FAILURE() << file << ": the optional \"" << table.layout.widgets[k].path
                    << "\" is missing; the game's layouts carry every widget";
  }
  EXPECT_TRUE(log_.empty()) << logText();
}

// begin() and end() come from two separate calls, so tables() must refer to the same sequence each
// time and not return a fresh copy.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenTablesTest,
                         ::testing::ValuesIn(ScreenCatalog::tables().begin(), ScreenCatalog::tables().end()),
                         [](const ::testing::TestParamInfo<ScreenCatalog::Table>& info) {
                           // The class name becomes the test name, so it must be unique among the
                           // tables and contain no punctuation.
                           return std::string(ScreenRegistry::row(info.param.id).className);
                         });

// The check catches a table that names the wrong kind: the tool buttons'
// "Image_8" overlays are panels, so code that takes them for images finds
// nothing and never shows them.
TEST_F(LayoutFixture, TableNamingTheWrongKindIsCaught) {
  Node* root = eng::ui::loadLayout("gameLayer_0.csb");
  ASSERT_NE(root, nullptr) << logText();
  // The path names the button first because both buttons hold a node called Image_8.
  const WidgetSpec asImages[] = {{"RollbackBtn/Image_8", WidgetKind::Image}, {"ZhadanBtn/Image_8", WidgetKind::Image}};
  const WidgetCheck wrong = checkWidgets(root, asImages);
  // The count is asserted before faults[0] is read, so a check that finds nothing wrong fails
  // cleanly instead of reading past the end.
  ASSERT_EQ(wrong.faults.size(), 2u);
  EXPECT_EQ(wrong.faults[0], "\"RollbackBtn/Image_8\" is a Layout, not an image");
  // The same two nodes now pass, one asked for as a general widget and the other as a panel, so
  // the general kind must accept a panel.
  const WidgetSpec asWidgets[] = {{"RollbackBtn/Image_8", WidgetKind::Widget},
                                  {"ZhadanBtn/Image_8", WidgetKind::Panel}};
  const WidgetCheck right = checkWidgets(root, asWidgets);
  EXPECT_TRUE(right.faults.empty());
  ASSERT_EQ(right.found.size(), 2u);
  // A lookup that ignored the button part of the path would return the same overlay for both
  // entries.
  EXPECT_NE(right.found[0], right.found[1]) << "each button's own overlay";
}

}  // namespace
