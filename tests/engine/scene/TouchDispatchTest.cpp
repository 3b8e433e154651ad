/*
 * Checks which listeners a touch or key reaches, in what order, and what happens when listeners or
 * nodes go away during dispatch. The tests call the dispatcher directly, and handlers append to
 * log_, so one comparison covers both the events and their order. A listener that returns true
 * from its began handler claims the touch and gets the later events; one that returns false hears
 * nothing more. The handlers never look at the touch position, so the points passed in do not
 * matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.h"
#include "input/EventDispatcher.h"
#include "scene/Director.h"
#include "scene/Node.h"

namespace {

using namespace eng;
using testkit::EngineFixture;

// Nodes with touch listeners that log every event as "<name> <event>".
class TouchDispatchTest : public EngineFixture {
 protected:
  EventDispatcher& dispatcher() { return Director::instance().eventDispatcher(); }

  Node* addNode(Node* parent, const std::string& name, int z = 0) {
    Node* n = Node::create();
    n->setName(name);
    parent->addChild(n, z);
    return n;
  }

  // Attaches a logging listener to n. take is the answer given to began, which decides whether the
  // node claims the touch; swallow keeps a claimed touch from the listeners behind. The listener
  // is returned so that a test can disable or remove it.
  EventListenerTouchOneByOne* listen(Node* n, bool take = true, bool swallow = false) {
    auto* l = EventListenerTouchOneByOne::create();
    // The handlers keep their own copy of the name, so they need no access to the node, and a
    // later rename does not change the log.
    const std::string name = n->getName();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [this, name, take](Touch*) {
      log_.push_back(name + " began");
      return take;
    };
    l->onTouchMoved = [this, name](Touch*) { log_.push_back(name + " moved"); };
    l->onTouchEnded = [this, name](Touch*) { log_.push_back(name + " ended"); };
    l->onTouchCancelled = [this, name](Touch*) { log_.push_back(name + " cancelled"); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    return l;
  }

  // One whole touch. A listener that claims it logs three lines, one that refuses it logs one.
  void tap() {
    dispatcher().touchBegan({1, 1});
    dispatcher().touchMoved({2, 2});
    dispatcher().touchEnded({2, 2});
  }

  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

// Touches run through the drawing order backwards. Drawing goes back, behindParent, middle, child,
// front, because a child with negative z comes before its parent.
TEST_F(TouchDispatchTest, FrontMostFirstBySceneGraphOrder) {
  Node* back = addNode(scene(), "back", 0);
  Node* front = addNode(scene(), "front", 5);
  Node* middle = addNode(scene(), "middle", 1);
  Node* behindParent = addNode(middle, "behindParent", -1);
  Node* child = addNode(middle, "child", 0);
  // Every listener refuses, so the touch is offered to all five. They are added in a different
  // order from the expected one, so order of adding cannot explain the result.
  for (Node* n : {back, front, middle, behindParent, child}) listen(n, false);
  dispatcher().touchBegan({1, 1});
  EXPECT_EQ(log_, (Log{"front began", "child began", "middle began", "behindParent began", "back began"}));
}

// Both listeners sit on the same node, so the scene order cannot separate them; the one added last
// is asked first.
TEST_F(TouchDispatchTest, ListenersOfOneNodeNewestFirst) {
  Node* n = addNode(scene(), "n");
  auto* first = EventListenerTouchOneByOne::create();
  auto* second = EventListenerTouchOneByOne::create();
  first->onTouchBegan = [this](Touch*) {
    log_.push_back("first");
    return false;
  };
  second->onTouchBegan = [this](Touch*) {
    log_.push_back("second");
    return false;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(first, n);
  dispatcher().addEventListenerWithSceneGraphPriority(second, n);
  dispatcher().touchBegan({0, 0});
  EXPECT_EQ(log_, (Log{"second", "first"}));
}

// Swallowing counts only together with a claim. In the third row the front node is set to swallow
// but refuses, so the back node still gets the whole touch.
TEST_F(TouchDispatchTest, SwallowingAndClaiming) {
  struct Case {
    const char* name;
    bool frontTakes, frontSwallows, backTakes;
    Log expected;
  };
  const Case cases[] = {
      {"swallowed", true, true, true, {"front began", "front moved", "front ended"}},
      {"taken, not swallowed",
       true,
       false,
       true,
       {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
      {"refused by the front: it gets nothing more",
       false,
       true,
       true,
       {"front began", "back began", "back moved", "back ended"}},
      {"refused by both", false, false, false, {"front began", "back began"}},
  };
  for (const Case& c : cases) {
    log_.clear();
    Node* back = addNode(scene(), "back", 0);
    Node* front = addNode(scene(), "front", 1);
    listen(back, c.backTakes);
    listen(front, c.frontTakes, c.frontSwallows);
    tap();
    EXPECT_EQ(log_, c.expected) << c.name;
    // Takes this row's listeners off the stage, or they would answer the next row's tap as well.
    back->removeFromParent();
    front->removeFromParent();
  }
}

TEST_F(TouchDispatchTest, ClonedListenersServeEachNode) {
  Node* a = addNode(scene(), "a", 0);
  Node* b = addNode(scene(), "b", 1);
  auto* proto = EventListenerTouchOneByOne::create();
  // With swallowing on, b in front would claim the touch and a would never log. The clone has to
  // carry this setting over too.
  proto->setSwallowTouches(false);
  proto->onTouchBegan = [this](Touch*) {
    log_.push_back("began");
    return true;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(proto, a);
  // The same listener cannot serve a second node; a clone can.
  dispatcher().addEventListenerWithSceneGraphPriority(proto, b);
  // The second add was refused without moving the listener: it is still the only one registered.
  EXPECT_EQ(dispatcher().listenerCount(), 1u);
  auto* copy = proto->clone();
  EXPECT_FALSE(copy->isSwallowTouches());
  dispatcher().addEventListenerWithSceneGraphPriority(copy, b);
  EXPECT_EQ(copy->getAssociatedNode(), b);
  dispatcher().touchBegan({0, 0});
  // Two entries from one callback: the clone kept the handler of its prototype.
  EXPECT_EQ(log_, (Log{"began", "began"}));
}

// The front listener is asked first and removes the back one in the middle of the same began. The
// back listener was still due, so the dispatcher must notice the removal before it gets there.
TEST_F(TouchDispatchTest, ListenerRemovedDuringDispatchGetsNothingMore) {
  Node* back = addNode(scene(), "back", 0);
  Node* front = addNode(scene(), "front", 1);
  EventListenerTouchOneByOne* backListener = listen(back, true);
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*) {
    log_.push_back("front began");
    dispatcher().removeEventListener(backListener);
    // The front listener claims without swallowing, so only the removal explains the silence of
    // the back one.
    return true;
  };
  l->onTouchEnded = [&](Touch*) { log_.push_back("front ended"); };
  dispatcher().addEventListenerWithSceneGraphPriority(l, front);
  tap();
  EXPECT_EQ(log_, (Log{"front began", "front ended"}));
  EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

// The node leaves from its began or its moved handler. From then on it gets no further event,
// while the node behind goes through the whole touch undisturbed.
TEST_F(TouchDispatchTest, NodeRemovedInItsOwnHandler) {
  // Only the scene holds these nodes: removal frees them while their handler
  // runs (under ASan a use after free would show).
  struct Case {
    const char* name;
    bool inBegan;
    Log expected;
  };
  const Case cases[] = {
      {"in began", true, {"began", "behind began", "behind moved", "behind ended"}},
      {"in moved", false, {"began", "behind began", "moved", "behind moved", "behind ended"}},
  };
  for (const Case& c : cases) {
    log_.clear();
    const long before = Ref::liveCount();
    Node* behind = addNode(scene(), "behind", 0);
    listen(behind, true);
    Node* n = addNode(scene(), "self", 1);
    auto* l = EventListenerTouchOneByOne::create();
    const bool inBegan = c.inBegan;
    l->onTouchBegan = [this, n, inBegan](Touch*) {
      log_.push_back("began");
      if (inBegan) {
        n->removeFromParent();
        // Uses the node after its last owner has let go, so the dispatcher has to keep it alive
        // until the handler returns.
        n->setName("touched after removal");
      }
      // Still claims the touch. In the first row the removal must outweigh this claim, so neither
      // moved nor ended follows.
      return true;
    };
    l->onTouchMoved = [this, n, inBegan](Touch*) {
      log_.push_back("moved");
      if (!inBegan) {
        n->removeFromParent();
        n->setName("touched after removal");
      }
    };
    l->onTouchEnded = [this](Touch*) { log_.push_back("ended"); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    // Drains the autorelease pool, so that the scene really is the only owner when the handler
    // removes the node.
    runFrames(1);
    tap();
    EXPECT_EQ(log_, c.expected) << c.name;
    behind->removeFromParent();
    EXPECT_EQ(Ref::liveCount(), before) << c.name;
  }
}

// Four ways of being out of reach: never added, removed, in a scene that is not running, and on
// stage with the listener disabled. No frame runs here, so the pool still holds the loose node and
// the other scene.
TEST_F(TouchDispatchTest, NodesOffStageGetNothing) {
  Node* loose = Node::create();  // never added
  loose->setName("loose");
  listen(loose, true);
  Node* removed = addNode(scene(), "removed");
  listen(removed, true);
  RefPtr<Node> keep(removed);
  // Without cleanup the listener stays registered and merely rests, which is why it answers again
  // once the node returns.
  removed->removeFromParentAndCleanup(false);
  Node* hiddenScene = addNode(Scene::create(), "other scene");
  listen(hiddenScene, true);
  Node* disabled = addNode(scene(), "disabled");
  listen(disabled, true)->setEnabled(false);
  tap();
  EXPECT_TRUE(log_.empty());
  // Back on stage, it takes touches again.
  scene()->addChild(removed);
  tap();
  EXPECT_EQ(log_, (Log{"removed began", "removed moved", "removed ended"}));
}

TEST_F(TouchDispatchTest, NewTouchCancelsTheOldAndCancelReachesClaimers) {
  Node* n = addNode(scene(), "n");
  listen(n, true);
  dispatcher().touchBegan({0, 0});
  // Only one touch is followed at a time. A second began first cancels the one in progress, so the
  // claimer sees a proper end before the new start.
  dispatcher().touchBegan({5, 5});
  dispatcher().touchCancelled();
  dispatcher().touchMoved({6, 6});  // no touch active: ignored
  EXPECT_EQ(log_, (Log{"n began", "n cancelled", "n began", "n cancelled"}));
  EXPECT_FALSE(dispatcher().isTouchActive());
}

TEST_F(TouchDispatchTest, KeyListenerNodeRemovedInItsHandler) {
  const long before = Ref::liveCount();
  Node* n = addNode(scene(), "n");
  auto* k = EventListenerKeyboard::create();
  int presses = 0;
  k->onKeyReleased = [&, n](KeyCode code) {
    ++presses;
    EXPECT_EQ(code, KeyCode::Back);
    n->removeFromParent();
    n->setName("after");
  };
  dispatcher().addEventListenerWithSceneGraphPriority(k, n);
  // After the drain the scene alone owns n, so the removal in the handler would free it at once
  // unless the dispatcher held on to it.
  runFrames(1);
  dispatcher().keyReleased(KeyCode::Back);
  // The listener went with its node, so this second key reaches nobody and presses stays at 1.
  dispatcher().keyReleased(KeyCode::Back);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
