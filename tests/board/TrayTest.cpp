// The tray's slots as the modes configure them: the classic game's two
// draggable slots, and the second mode's small grey next tile that cannot be
// dragged. A tile waits hidden for its spawn effect, in the slot's look.
#include <memory>
#include <string>
#include <vector>

#include "board/BoardView.h"
#include "board/Hexagon.h"
#include "board/Tray.h"
#include "board/rules/Cells.h"
#include "common/GameFixture.h"
#include "input/EventDispatcher.h"
#include "scene/SkeletonAnimation.h"

namespace {

// Puts a real tray and board view into the running test scene and acts as the tray's owner, so a
// touch sent through the dispatcher comes back as a trayReleased call, kept as text for the tests
// to compare.
class TrayFixture : public testkit::GameFixture, private Tray::Owner {
 protected:
  TrayFixture() : GameFixture({.resources = true}) {}

  void SetUp() override {
    GameFixture::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so without this
    // check the code below would go on without its resources or scene.
    if (HasFatalFailure()) return;
    host_ = eng::Node::create();
    scene()->addChild(host_);
    view_ = std::make_unique<BoardView>(host_);
    // Tray::Owner is a private base, so the conversion has to happen inside the class; make_unique
    // could not do it from outside.
    Tray::Owner& owner = *this;
    tray_ = std::make_unique<Tray>(host_, *view_, owner);
    board_.cells = board::classicCells(kW, kH);
    ASSERT_TRUE(view_->buildCells(board_.cells));
    tray_->watch(&board_);
    tray_->listenerTouchEvent();
  }
  void TearDown() override {
    // The tray was built on the view, so it goes first, and both go before the base resets the
    // director.
    tray_.reset();
    view_.reset();
    GameFixture::TearDown();
  }

  void trayReleased(int slot, Hexagon*, Tray::Release how) override {
    released_.push_back(std::to_string(slot) + (how == Tray::Release::Tap ? " tap" : " drag"));
  }

  // The spawn effects on the host.
  std::vector<eng::SkeletonAnimation*> effects() const {
    std::vector<eng::SkeletonAnimation*> out;
    for (eng::Node* child : host_->getChildren())
      if (auto* anim = dynamic_cast<eng::SkeletonAnimation*>(child)) out.push_back(anim);
    return out;
  }
  void tapAt(const eng::Vec2& lowerLeft) {
    // Slot positions are given as the tile's lower left corner, so the touch is moved inside the
    // tile: (300, 475) is tapped at (397, 588).
    const eng::Vec2 at = lowerLeft + eng::Vec2(97, 113);
    eng::Director::instance().eventDispatcher().touchBegan(at);
    eng::Director::instance().eventDispatcher().touchEnded(at);
  }

  eng::Node* host_ = nullptr;
  board::Board board_;
  std::unique_ptr<BoardView> view_;
  std::unique_ptr<Tray> tray_;
  std::vector<std::string> released_;
};

TEST_F(TrayFixture, EachSlotMakesItsTileInItsOwnLook) {
  struct Case {
    const char* name;
    Tray::Slot slot;
    board::TileValue value;
    bool takesTouches;
  };
  const Case cases[] = {
      {"a draggable slot", {{300, 475}, 1, true, 1.0f, false}, {4, false}, true},
      {"the grey next tile", {{700, 475}, 2, false, 0.6f, true}, {0, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    released_.clear();
    tray_->setSlot(0, c.slot);
    Hexagon* tile = tray_->makeTile(0, c.value);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tray_->node(0).get(), tile);
    EXPECT_EQ(tile->getTag(), c.slot.tag);
    EXPECT_EQ(tile->getPosition(), c.slot.position);
    EXPECT_FLOAT_EQ(tile->getScale(), c.slot.scale);
    EXPECT_EQ(tile->greyed, c.slot.greyed);
    EXPECT_EQ(tray_->value(0), c.value);
    EXPECT_EQ(tray_->slotOf(tile), 0);
    // Hidden until its spawn effect, played at the slot's scale, ends.
    EXPECT_FALSE(tile->isVisible());
    // Stops the test here when no effect was made, since back() on an empty vector is undefined.
    ASSERT_FALSE(effects().empty());
    EXPECT_FLOAT_EQ(effects().back()->getScale(), c.slot.scale);
    // 90 frames of 1/60 s give the effect 1.5 seconds to end.
    runFrames(90);
    EXPECT_TRUE(tile->isVisible());
    tapAt(c.slot.position);
    EXPECT_EQ(released_, c.takesTouches ? std::vector<std::string>{"0 tap"} : std::vector<std::string>{});
    // Both cases use slot 0, so the old tile leaves the scene before the next is made.
    tile->removeFromParent();
  }
}

TEST_F(TrayFixture, ALockedTrayTakesNoTouch) {
  tray_->setSlot(0, {{300, 475}, 1});
  tray_->setSlot(1, {{700, 475}, 2});
  (void)tray_->makeTile(0, {3, false}, false);
  (void)tray_->makeTile(1, {5, false}, false);
  runFrames(1);
  tapAt({300, 475});
  // This tap proves the tile answers touches, so the unchanged list further down is the lock's
  // doing.
  EXPECT_EQ(released_, std::vector<std::string>{"0 tap"});
  tray_->lock();
  tapAt({300, 475});
  tapAt({700, 475});
  EXPECT_EQ(released_, std::vector<std::string>{"0 tap"});
}

}  // namespace
