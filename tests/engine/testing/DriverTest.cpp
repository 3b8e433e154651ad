// The headless driver's tap on a node by name: which node it finds and what
// a script gets when there is none.
#include <gtest/gtest.h>

#include <string>

#include "common/EngineFixture.h"
#include "testing/Driver.h"
#include "testing/Script.h"
#include "ui/Layout.h"

namespace {

using eng::testing::Driver;

// A scene of touchable panels; each records the taps it receives.
class TapNodeFixture : public testkit::EngineFixture {
 protected:
  eng::ui::Layout* panel(eng::Node* parent, const std::string& name, float x, float y, int z = 0) {
    eng::ui::Layout* p = eng::ui::Layout::create();
    p->setName(name);
    p->setContentSize({200, 100});
    p->setPosition(x, y);
    p->setTouchEnabled(true);
    p->addTouchEventListener([this, p](eng::Ref*, eng::ui::Widget::TouchEventType type) {
      if (type == eng::ui::Widget::TouchEventType::ENDED)
        tapped_ += p->getName() + "@" + std::to_string(p->getLocalZOrder()) + " ";
    });
    parent->addChild(p, z);
    return p;
  }
  bool runScript(const std::string& text, std::string* error) {
    eng::testing::ScriptError parseError;
    auto steps = eng::testing::parseScript(text, &parseError);
    EXPECT_TRUE(steps) << parseError.message;
    return steps && driver_.run(*steps, error);
  }

  Driver driver_;
  std::string tapped_;
};

TEST_F(TapNodeFixture, TapsTheTopmostShownTouchableNodeOfThatName) {
  // Two of the same name overlap: the one drawn later takes the tap.
  panel(scene(), "btn_ok", 100, 100, 1);
  panel(scene(), "btn_ok", 600, 600, 5);
  // Hidden through an ancestor, or not taking touches: never chosen.
  eng::Node* hidden = eng::Node::create();
  hidden->setVisible(false);
  scene()->addChild(hidden, 10);
  panel(hidden, "btn_ok", 300, 300, 0);
  panel(scene(), "btn_ok", 900, 900, 20)->setTouchEnabled(false);

  ASSERT_TRUE(driver_.tapNode("btn_ok"));
  EXPECT_EQ(tapped_, "btn_ok@5 ");
  // Its centre in world space, through a moved parent.
  eng::Node* box = eng::Node::create();
  box->setPosition(1000, 50);
  scene()->addChild(box);
  panel(box, "btn_moved", 10, 20);
  const eng::Node* found = Driver::findTappable("btn_moved");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->convertToWorldSpace({100, 50}), eng::Vec2(1110, 120));
  ASSERT_TRUE(driver_.tapNode("btn_moved"));
  EXPECT_EQ(tapped_, "btn_ok@5 btn_moved@0 ");
}

TEST_F(TapNodeFixture, ANegativeZChildDrawsBeforeItsParent) {
  eng::ui::Layout* parent = panel(scene(), "btn_same", 100, 100);
  panel(parent, "btn_same", 0, 0, -1);
  EXPECT_EQ(Driver::findTappable("btn_same"), parent);
  panel(parent, "btn_same", 0, 0, 1);
  EXPECT_NE(Driver::findTappable("btn_same"), parent);
}

TEST_F(TapNodeFixture, AScriptTapOnANodeNotThereStopsNamingItsLine) {
  panel(scene(), "btn_play", 100, 100);
  std::string error;
  EXPECT_TRUE(runScript("tap btn_play\nwait 0.1\n", &error)) << error;
  EXPECT_EQ(driver_.failure(), Driver::Failure::None);
  EXPECT_EQ(tapped_, "btn_play@0 ");

  EXPECT_FALSE(runScript("wait 0.1\n# next\ntap btn_missing\ntap btn_play\n", &error));
  EXPECT_EQ(driver_.failure(), Driver::Failure::BadLine);
  EXPECT_EQ(error, "line 3: no shown, touch-enabled node named 'btn_missing'");
  EXPECT_EQ(tapped_, "btn_play@0 ") << "nothing after the bad line runs";
}

}  // namespace
