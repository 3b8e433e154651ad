/*
 * Exercises the scene tree through its public calls: child order and lookup, transforms, cascading
 * opacity and colour, enter and exit hooks, removal and visibility. Tests of pure tree state build
 * loose nodes and read the result back at once, without running a frame. Tests that need the stage
 * hang their nodes under scene(), then draw once and read the renderer's vertices, or step time
 * with runFrames. The tables hold results worked out by hand, and each row's name is printed when
 * its check fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/Actions.h"
#include "base/Create.h"
#include "common/EngineFixture.h"
#include "scene/Director.h"
#include "scene/Node.h"

namespace {

using namespace eng;
using testkit::EngineFixture;

class NodeTest : public EngineFixture {};

// The node comes back autoreleased, so until a parent or a RefPtr holds it, it lives only to the
// drain at the end of the next frame.
Node* named(const std::string& name) {
  Node* n = Node::create();
  n->setName(name);
  return n;
}

// Joins the names in stored child order. With one-letter names the string reads directly as the
// order, so one comparison checks the whole list.
std::string order(const Node* parent) {
  std::string s;
  for (Node* c : parent->getChildren()) s += c->getName();
  return s;
}

TEST_F(NodeTest, ChildrenSortByZAndKeepAddingOrderForEqualZ) {
  Node* p = Node::create();
  p->addChild(named("a"), 0);
  p->addChild(named("b"), 0);
  p->addChild(named("c"), -1);
  p->addChild(named("d"), 1);
  p->addChild(named("e"), 0);
  // c comes first with z -1, then a, b and e share z 0 in the order they were added, and d closes
  // with z 1.
  EXPECT_EQ(order(p), "cabed");
  // Reordering moves the node behind the others of its new z.
  p->getChildByName("a")->setLocalZOrder(0);
  // a already had z 0, yet setting it again is not a no-op: a goes behind b and e but stays in
  // front of d, whose z is higher.
  EXPECT_EQ(order(p), "cbead");
  p->getChildByName("d")->setLocalZOrder(-1);
  // d joins c at z -1 and lands behind it, because c was there first.
  EXPECT_EQ(order(p), "cdbea");
}

// The tree is root > a (tag 7) > x > deep, and root > b > a second node named "a". The two equal
// names at different depths show which one a search prefers.
TEST_F(NodeTest, FindByNameAndTag) {
  Node* root = Node::create();
  Node* a = named("a");
  Node* deep = named("deep");
  Node* sameName = named("a");
  root->addChild(a, 0, 7);
  a->addChild(named("x"));
  a->getChildByName("x")->addChild(deep);
  root->addChild(named("b"));
  root->getChildByName("b")->addChild(sameName);
  EXPECT_EQ(root->getChildByTag(7), a);
  EXPECT_EQ(root->getChildByTag(8), nullptr);
  EXPECT_EQ(root->getChildByName("deep"), nullptr) << "direct children only";
  EXPECT_EQ(root->findDescendantByName("deep"), deep);
  EXPECT_EQ(root->findDescendantByName("a"), a) << "nearer levels first";
  EXPECT_EQ(root->findDescendantByName("nothing"), nullptr);
  // Removing the first a takes x and deep out of the tree with it, so the search now has to go
  // down to the second level under b.
  root->removeChildByTag(7);
  EXPECT_EQ(root->findDescendantByName("a"), sameName);
}

// A refused addChild leaves both sides as they were: c stays with its first parent, q stays empty,
// and p does not become its own child.
TEST_F(NodeTest, AddingTwiceOrToItselfIsRefused) {
  Node* p = Node::create();
  Node* q = Node::create();
  Node* c = Node::create();
  p->addChild(c);
  q->addChild(c);
  p->addChild(p);
  EXPECT_EQ(c->getParent(), p);
  EXPECT_EQ(q->getChildrenCount(), 0u);
  EXPECT_EQ(p->getChildrenCount(), 1u);
}

// Each row checks one transform four ways: the bounding box in the parent's space, a corner in
// world space, the anchor in world space, and the way back from world to local.
TEST_F(NodeTest, GeometryWithAnchorScaleAndRotation) {
  struct Case {
    const char* name;
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    Rect box;          // in the parent's space
    Vec2 localCorner;  // this local point ...
    Vec2 worldCorner;  // ... lands here (parent at (1000, 2000))
  };
  // A box origin is the position minus the scaled anchor offset. For the 194 x 226 node centred at
  // (100, 100) that is 100 - 97 = 3 and 100 - 113 = -13. Scaled by 2 and 0.5, the offsets become
  // 194 and 56.5, giving -94 and 43.5. A clockwise turn of 90 sends local (x, y) to (y, -x), so
  // (194, 0) lands at (0, -194), which is (1000, 1806) in the world.
  const Case cases[] = {
      {"plain", {10, 20}, {0, 0}, 1, 1, 0, {10, 20, 194, 226}, {0, 0}, {1010, 2020}},
      {"centred anchor", {100, 100}, {0.5f, 0.5f}, 1, 1, 0, {3, -13, 194, 226}, {0, 0}, {1003, 1987}},
      {"scaled about the anchor",
       {100, 100},
       {0.5f, 0.5f},
       2,
       0.5f,
       0,
       {-94, 43.5f, 388, 113},
       {194, 226},
       {1294, 2156.5f}},
      {"rotated 90 clockwise", {0, 0}, {0, 0}, 1, 1, 90, {0, -194, 226, 194}, {194, 0}, {1000, 1806}},
      {"rotated 180 about the centre", {50, 50}, {0.5f, 0.5f}, 1, 1, 180, {-47, -63, 194, 226}, {0, 0}, {1147, 2163}},
      {"mirrored", {0, 0}, {1, 0}, -1, 1, 0, {0, 0, 194, 226}, {0, 0}, {1194, 2000}},
  };
  for (const Case& c : cases) {
    Node* parent = Node::create();
    parent->setPosition(1000, 2000);
    Node* n = Node::create();
    n->setContentSize({194, 226});
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    parent->addChild(n);
    // The box must not contain the parent's (1000, 2000); that offset belongs only in the
    // world-space checks below.
    const Rect b = n->getBoundingBox();
    EXPECT_NEAR(b.minX(), c.box.minX(), 1e-3) << c.name;
    EXPECT_NEAR(b.minY(), c.box.minY(), 1e-3) << c.name;
    EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3) << c.name;
    EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3) << c.name;
    const Vec2 w = n->convertToWorldSpace(c.localCorner);
    EXPECT_NEAR(w.x, c.worldCorner.x, 1e-3) << c.name;
    EXPECT_NEAR(w.y, c.worldCorner.y, 1e-3) << c.name;
    // The anchor always sits on the position.
    const Vec2 anchorWorld = n->convertToWorldSpace(n->getAnchorPointInPoints());
    EXPECT_NEAR(anchorWorld.x, 1000 + c.position.x, 1e-3) << c.name;
    EXPECT_NEAR(anchorWorld.y, 2000 + c.position.y, 1e-3) << c.name;
    // Undoes the conversion above, so the inverse transform is tested with the same scale,
    // mirroring and rotation.
    const Vec2 back = n->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, c.localCorner.x, 1e-3) << c.name;
    EXPECT_NEAR(back.y, c.localCorner.y, 1e-3) << c.name;
  }
}

// A displayed opacity is the node's own value times that of its parent, divided by 255, for as
// long as each ancestor passes its value on: 128 * 128 / 255 is 64.25, shown as 64. A parent that
// does not cascade also shuts out everything above it.
TEST_F(NodeTest, CascadingOpacityAndColour) {
  struct Case {
    const char* name;
    uint8_t grand, parent, child;
    bool grandCascades, parentCascades;
    uint8_t displayed;
  };
  const Case cases[] = {
      {"all opaque", 255, 255, 255, true, true, 255},
      {"parent half", 255, 128, 255, true, true, 128},
      {"both halves multiply", 128, 128, 255, true, true, 64},
      {"parent does not cascade", 255, 128, 200, true, false, 200},
      {"grandparent does not cascade", 0, 128, 255, false, true, 128},
      {"invisible parent", 255, 0, 255, true, true, 0},
  };
  for (const Case& c : cases) {
    Node* g = Node::create();
    Node* p = Node::create();
    Node* ch = Node::create();
    g->addChild(p);
    p->addChild(ch);
    g->setOpacity(c.grand);
    p->setOpacity(c.parent);
    ch->setOpacity(c.child);
    // The flags are switched after the opacities are set, so the displayed value has to follow a
    // change of flag as well as a change of opacity.
    g->setCascadeOpacityEnabled(c.grandCascades);
    p->setCascadeOpacityEnabled(c.parentCascades);
    EXPECT_EQ(ch->getDisplayedOpacity(), c.displayed) << c.name;
  }
  // Colour cascades only when asked.
  Node* p = Node::create();
  Node* ch = Node::create();
  p->addChild(ch);
  p->setColor({255, 0, 128});
  ch->setColor({100, 200, 200});
  EXPECT_EQ(ch->getDisplayedColor(), Color3B(100, 200, 200));
  p->setCascadeColorEnabled(true);
  // Each channel is multiplied separately: 100 * 255 / 255 = 100, 200 * 0 / 255 = 0, and 200 * 128
  // / 255 = 100.4, which becomes 100.
  EXPECT_EQ(ch->getDisplayedColor(), Color3B(100, 0, 100));
}

// Compares what reaches the renderer with what the getters report. The values leave fractions,
// such as 100 * 130 / 255 = 50.98 for red, so truncating on one side and rounding on the other
// would show up as 50 against 51.
TEST_F(NodeTest, DrawnColourMatchesTheDisplayedColour) {
  auto* parent = LayerColor::create({255, 255, 255, 255}, 10, 10);
  auto* child = LayerColor::create({100, 200, 30, 77}, 10, 10);
  parent->setColor({130, 255, 255});
  parent->setOpacity(130);
  parent->setCascadeColorEnabled(true);
  parent->addChild(child);
  scene()->addChild(parent);
  Director::instance().drawScene();
  const auto& v = Director::instance().renderer().vertices();
  // Each layer gives four vertices and the parent draws first, so v[4] is the child's first one.
  // The ASSERT stops the test before v[4] could be read out of range.
  ASSERT_EQ(v.size(), 8u);
  const Color4B drawn = v[4].color;
  EXPECT_EQ(Color3B(drawn.r, drawn.g, drawn.b), child->getDisplayedColor());
  EXPECT_EQ(drawn.a, child->getDisplayedOpacity());
}

// A node that writes its stage changes to a log shared by several nodes. Make it through create():
// the hooks use log_ without a null check.
struct StageLog : Node {
  static StageLog* create(std::vector<std::string>* log, const std::string& name) {
    StageLog* s = eng::create<StageLog>();
    s->log_ = log;
    s->name_ = name;
    return s;
  }
  // The base call comes first and enters the children, so a child's line is logged before its
  // parent's.
  void onEnter() override {
    Node::onEnter();
    log_->push_back("enter " + name_);
  }
  // Logged before the base call takes the children off, so exits read parent first, the reverse of
  // entering.
  void onExit() override {
    log_->push_back("exit " + name_);
    Node::onExit();
  }
  // Not owned. The vector must outlive the node's time on stage, since onExit still writes through
  // it; the test takes its nodes off before its local log goes away.
  std::vector<std::string>* log_ = nullptr;
};

TEST_F(NodeTest, EnterAndExitFollowTheStage) {
  std::vector<std::string> log;
  StageLog* a = StageLog::create(&log, "a");
  a->addChild(StageLog::create(&log, "b"));
  EXPECT_TRUE(log.empty()) << "not on stage yet";
  scene()->addChild(a);
  EXPECT_EQ(log, (std::vector<std::string>{"enter b", "enter a"}));
  EXPECT_TRUE(a->isRunning());
  EXPECT_TRUE(a->getChildByName("b")->isRunning());
  log.clear();
  // Adding to a parent that is already running enters the new child at once, and a and b are not
  // entered a second time.
  a->addChild(StageLog::create(&log, "c"));
  EXPECT_EQ(log, (std::vector<std::string>{"enter c"}));
  log.clear();
  RefPtr<Node> keep(a);
  a->removeFromParentAndCleanup(false);
  EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b", "exit c"}));
  EXPECT_FALSE(a->getChildByName("c")->isRunning());
}

// Timers and actions sit on the child while its parent is removed, so both kinds of removal must
// reach the whole subtree. Without cleanup they pause off stage and go on later; with cleanup they
// are gone for good.
TEST_F(NodeTest, RemovalWithAndWithoutCleanup) {
  struct Case {
    bool cleanup;
    bool resumes;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    int ticks = 0;
    Node* n = Node::create();
    Node* child = Node::create();
    n->addChild(child);
    scene()->addChild(n);
    child->runAction(MoveBy::create(1, {60, 0}));
    child->schedule([&](float) { ++ticks; }, 0, "tick");
    runFrames(30);
    // The frames above have drained the autorelease pool, so without this reference the removal
    // would free n and its child.
    RefPtr<Node> keep(n);
    n->removeFromParentAndCleanup(c.cleanup);
    EXPECT_EQ(child->getNumberOfRunningActions(), c.cleanup ? 0u : 1u);
    EXPECT_EQ(child->isScheduled("tick"), !c.cleanup);
    runFrames(30);
    EXPECT_EQ(ticks, 30) << "nothing runs off stage";
    scene()->addChild(n);
    runFrames(30);
    EXPECT_EQ(ticks, c.resumes ? 60 : 30) << c.cleanup;
    // The move covers 60 units in 1 s and 30 frames are half a second, so it stands at 30 when
    // removed. It reaches 60 only if it picks up where it stopped.
    EXPECT_NEAR(child->getPositionX(), c.resumes ? 60 : 30, 1e-3) << c.cleanup;
    // The tick callback refers to ticks, a local of this pass, so the node has to leave the stage
    // before the pass ends.
    n->removeFromParent();
  }
}

TEST_F(NodeTest, VisibilityInTree) {
  Node* p = Node::create();
  Node* c = Node::create();
  p->addChild(c);
  EXPECT_TRUE(c->isVisibleInTree());
  // Hiding the parent leaves the child's own flag set; only the in-tree query takes the ancestors
  // into account.
  p->setVisible(false);
  EXPECT_TRUE(c->isVisible());
  EXPECT_FALSE(c->isVisibleInTree());
}

}  // namespace
