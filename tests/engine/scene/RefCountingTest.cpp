/*
 * Checks who owns an object and when it is freed, by comparing Ref::liveCount() with a count taken
 * beforehand. A new object belongs to the autorelease pool until the frame ends, so the tests run
 * a frame before they expect a parent, a RefPtr or a RefVector to be the sole owner. The last test
 * fills a scene with every kind of owner used here and expects a Director reset to free it all.
 */
#include <gtest/gtest.h>

#include "actions/Actions.h"
#include "base/Ref.h"
#include "common/EngineFixture.h"
#include "input/EventDispatcher.h"
#include "scene/Director.h"
#include "scene/Node.h"

namespace {

using namespace eng;
using testkit::EngineFixture;

class RefCountingTest : public EngineFixture {};

TEST_F(RefCountingTest, CreateIsAutoreleasedAndFreedAtTheDrainUnlessRetained) {
  const long before = Ref::liveCount();
  const std::size_t pooled = AutoreleasePool::instance().size();
  Node* loose = Node::create();
  Node* kept = Node::create();
  // This one reference is the pool's; create() gives the caller none of its own.
  EXPECT_EQ(loose->referenceCount(), 1u);
  EXPECT_EQ(AutoreleasePool::instance().size(), pooled + 2);
  RefPtr<Node> holder(kept);
  EXPECT_EQ(kept->referenceCount(), 2u);
  runFrames(1);  // the frame ends with the drain
  // The drain takes one reference from each node: loose falls from 1 to 0 and is freed, kept falls
  // from 2 to 1.
  EXPECT_EQ(Ref::liveCount(), before + 1);
  EXPECT_EQ(kept->referenceCount(), 1u);
  holder.reset();
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(RefCountingTest, ParentHoldsItsChildren) {
  const long before = Ref::liveCount();
  Node* parent = Node::create();
  scene()->addChild(parent);
  for (int i = 0; i < 3; ++i) parent->addChild(Node::create());
  // Drops the pool's references. Without this frame the removals below would free nothing yet.
  runFrames(1);
  EXPECT_EQ(Ref::liveCount(), before + 4);
  parent->removeChild(parent->getChildren()[0]);
  EXPECT_EQ(Ref::liveCount(), before + 3) << "a removed child with no other owner is freed at once";
  parent->removeFromParent();
  // Freeing the parent also releases its two remaining children, so three objects go at once.
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(RefCountingTest, RefVectorHoldsAndSnapshots) {
  const long before = Ref::liveCount();
  RefVector<Node> list;
  Node* a = Node::create();
  Node* b = Node::create();
  list.pushBack(a);
  list.pushBack(b);
  // The list is now b, a, b. Every entry holds its own reference, so b counts 2 after the drain
  // while only two objects are alive, and indexOf gives the first place, 0.
  list.insert(0, b);
  runFrames(1);
  EXPECT_EQ(Ref::liveCount(), before + 2);
  EXPECT_EQ(b->referenceCount(), 2u);
  EXPECT_EQ(list.indexOf(b), 0);
  {
    // Copying retains each entry, so clearing the original frees nothing; the nodes go when the
    // copy leaves this block.
    RefVector<Node> snapshot = list;
    list.clear();
    EXPECT_EQ(Ref::liveCount(), before + 2) << "the snapshot keeps them";
    EXPECT_TRUE(snapshot.contains(a));
  }
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(RefCountingTest, SceneTeardownReturnsToTheBaseline) {
  // A busy scene: nested nodes with actions, timers, updates and listeners,
  // a retained action and a transition in flight.
  for (int i = 0; i < 20; ++i) {
    Node* n = Node::create();
    scene()->addChild(n, i % 3);
    Node* c = Node::create();
    n->addChild(c);
    c->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.1f, {1, 0}), DelayTime::create(0.1f)})));
    n->schedule([](float) {}, 0.2f, "tick");
    n->scheduleUpdate();
    auto* l = EventListenerTouchOneByOne::create();
    // n is captured as a plain pointer, so the closure adds no reference that could keep its node
    // alive.
    l->onTouchBegan = [n](Touch*) { return n != nullptr; };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
  }
  RefPtr<Action> retained(Sequence::create({DelayTime::create(5), CallFunc::create([] {})}));
  scene()->runAction(retained.get());
  runFrames(10);
  Director::instance().replaceScene(TransitionFade::create(0.4f, Scene::create()));
  // Five frames are about 0.08 s of the 0.4 s fade, so the reset below has to deal with an
  // unfinished transition.
  runFrames(5);
  EXPECT_GT(Ref::liveCount(), baseline() + 60);
  // This reference belongs to the test and not to the Director, so it must go first or the action
  // would still count after the reset.
  retained.reset();
  Director::instance().reset();
  EXPECT_EQ(Ref::liveCount(), baseline());
  EXPECT_EQ(Director::instance().actionManager().size(), 0u);
  EXPECT_EQ(Director::instance().eventDispatcher().listenerCount(), 0u);
}

}  // namespace
