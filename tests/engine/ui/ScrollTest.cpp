#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.h"
#include "input/EventDispatcher.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::Widget;

class ScrollTest : public testkit::EngineFixture {
 protected:
  eng::EventDispatcher& input() { return Director::instance().eventDispatcher(); }

  // A drag from `from` to `to` in `steps` moves, one frame apart.
  void drag(Vec2 from, Vec2 to, int steps, bool release = true) {
    input().touchBegan(from);
    runFrames(1);
    for (int i = 1; i <= steps; ++i) {
      input().touchMoved(from + (to - from) * (static_cast<float>(i) / steps));
      runFrames(1);
    }
    if (release) input().touchEnded(to);
  }

  // A list view of 400 x 1000 at (100, 100) holding `n` items of 400 x 300,
  // 20 apart.
  eng::ui::ListView* makeList(int n) {
    auto* list = eng::ui::ListView::create();
    list->setContentSize({400, 1000});
    list->setPosition(100, 100);
    list->setItemsMargin(20);
    for (int i = 0; i < n; ++i) {
      auto* item = eng::ui::Layout::create();
      item->setContentSize({400, 300});
      item->setName("item" + std::to_string(i));
      list->pushBackCustomItem(item);
    }
    scene()->addChild(list);
    return list;
  }

  eng::ui::PageView* makePages(int n) {
    auto* pv = eng::ui::PageView::create();
    pv->setContentSize({600, 800});
    pv->setPosition(100, 100);
    for (int i = 0; i < n; ++i) pv->addPage(eng::ui::Layout::create());
    scene()->addChild(pv);
    return pv;
  }
};

TEST_F(ScrollTest, ListStacksItemsFromTheTopAndStartsAtTheTop) {
  auto* list = makeList(5);  // 5 * 300 + 4 * 20 = 1580 high
  EXPECT_EQ(list->getInnerContainerSize(), Size(400, 1580));
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 1000 - 1580));
  // The first item's top touches the container's top.
  const eng::Rect first = list->getItem(0)->getBoundingBox();
  EXPECT_FLOAT_EQ(first.maxY(), 1580);
  EXPECT_FLOAT_EQ(list->getItem(1)->getBoundingBox().maxY(), 1580 - 320);
  EXPECT_FLOAT_EQ(first.minX(), 0);
}

TEST_F(ScrollTest, ListScrollingIsClampedToItsBounds) {
  struct Case {
    const char* what;
    float dy;         // finger travel, up is positive
    float expectedY;  // inner container y after the drag
  };
  // The inner container's y ranges from -580 (top shown) to 0 (bottom).
  const Case cases[] = {
      {"small drag below the threshold", 15, -580},
      {"drag up shows lower items", 300, -580 + 300},
      {"drag far up stops at the bottom", 3000, 0},
      {"drag down at the top stays", -400, -580},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* list = makeList(5);
    list->setInertiaScrollEnabled(false);
    drag({300, 500}, {300, 500 + c.dy}, 1);
    runFrames(5);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.expectedY);
    list->removeFromParent();
  }
}

TEST_F(ScrollTest, InertiaGlidesOnAndStopsInsideTheBounds) {
  auto* list = makeList(20);  // inner 6380 high: room to glide
  const float start = list->getInnerContainerPosition().y;
  drag({300, 300}, {300, 700}, 4);  // 100 units a frame: a quick flick
  const float released = list->getInnerContainerPosition().y;
  EXPECT_FLOAT_EQ(released - start, 400);
  ASSERT_GT(framesUntil([&] { return !list->isScrolling(); }, 600), 0);
  const float rest = list->getInnerContainerPosition().y;
  EXPECT_GT(rest, released + 100);
  EXPECT_LE(rest, 0);
  // A glide into the bound stops there.
  drag({300, 300}, {300, 1000}, 2);
  framesUntil([&] { return !list->isScrolling(); }, 600);
  EXPECT_LE(list->getInnerContainerPosition().y, 0);
}

TEST_F(ScrollTest, DraggingOnAButtonInTheListScrollsAndCancelsTheButton) {
  auto* list = makeList(0);
  auto* button = eng::ui::Button::create();
  button->setContentSize({400, 300});
  list->pushBackCustomItem(button);
  for (int i = 0; i < 4; ++i) {
    auto* item = eng::ui::Layout::create();
    item->setContentSize({400, 300});
    list->pushBackCustomItem(item);
  }
  list->setInertiaScrollEnabled(false);
  std::vector<Widget::TouchEventType> events;
  button->addTouchEventListener([&](eng::Ref*, Widget::TouchEventType t) { events.push_back(t); });
  // The button is the top item: world y from 800 to 1100.
  const float before = list->getInnerContainerPosition().y;
  drag({300, 900}, {300, 1000}, 2);
  EXPECT_EQ(events,
            (std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN, Widget::TouchEventType::CANCELED}));
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y - before, 50);  // past the threshold only
  // A tap on it still presses it.
  events.clear();
  drag({300, 950}, {300, 955}, 1);
  EXPECT_EQ(events.back(), Widget::TouchEventType::ENDED);
}

TEST_F(ScrollTest, ItemsClippedOutOfTheViewTakeNoTouches) {
  auto* list = makeList(0);
  auto* hidden = eng::ui::Button::create();
  hidden->setContentSize({400, 300});
  for (int i = 0; i < 4; ++i) {
    auto* item = eng::ui::Layout::create();
    item->setContentSize({400, 300});
    list->pushBackCustomItem(item);
  }
  list->pushBackCustomItem(hidden);  // the fifth item lies below the view
  int taps = 0;
  hidden->addClickEventListener([&](eng::Ref*) { ++taps; });
  const eng::Rect box = hidden->getBoundingBox();
  const Vec2 centre = list->getInnerContainer()->convertToWorldSpace({box.midX(), box.midY()});
  ASSERT_LT(centre.y, 100);  // under the view's bottom edge
  drag(centre, centre, 1);
  EXPECT_EQ(taps, 0);
}

TEST_F(ScrollTest, ScrollBarColourAndAutoHide) {
  auto* list = makeList(5);
  list->setScrollBarColor({142, 142, 142});
  EXPECT_EQ(list->getScrollBarColor(), eng::Color3B(142, 142, 142));
  // Auto-hide on: nothing before scrolling, shown while, gone after.
  EXPECT_EQ(list->scrollBarCurrentOpacity(), 0);
  list->setInertiaScrollEnabled(false);
  drag({300, 300}, {300, 500}, 2, false);
  EXPECT_GT(list->scrollBarCurrentOpacity(), 0);
  input().touchEnded({300, 500});
  runFrames(30);
  EXPECT_EQ(list->scrollBarCurrentOpacity(), 0);
  // Auto-hide off: always there while the content is larger than the view.
  list->setScrollBarAutoHideEnabled(false);
  EXPECT_EQ(list->scrollBarCurrentOpacity(), list->getScrollBarOpacity());
  const eng::Rect bar = list->scrollBarRect();
  EXPECT_GT(bar.size.height, 0);
  EXPECT_LE(bar.maxY(), 1000);
  EXPECT_GE(bar.minY(), 0);
}

TEST_F(ScrollTest, PageViewSnapsToTheNearestPageOnRelease) {
  struct Case {
    const char* what;
    float dx;  // finger travel (negative: towards the next page)
    int steps;
    long expectedPage;
  };
  const Case cases[] = {
      {"a short slow drag snaps back", -200, 20, 0}, {"past half the width turns the page", -350, 20, 1},
      {"two pages' travel turns two", -1150, 40, 2}, {"a quick flick turns the page", -150, 2, 1},
      {"no page before the first", 400, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* pv = makePages(3);
    int turns = 0;
    pv->addEventListener([&](eng::Ref*, eng::ui::PageView::EventType) { ++turns; });
    drag({700, 500}, {700 + c.dx, 500}, c.steps);
    EXPECT_EQ(pv->getCurrentPageIndex(), c.expectedPage);
    ASSERT_GT(framesUntil([&] { return !pv->isScrolling(); }, 120), 0);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -600.0f * static_cast<float>(c.expectedPage));
    EXPECT_EQ(turns, c.expectedPage != 0 ? 1 : 0);
    pv->removeFromParent();
  }
}

TEST_F(ScrollTest, PageViewScrollsAndJumpsToPages) {
  auto* pv = makePages(3);
  EXPECT_EQ(pv->getCurrentPageIndex(), 0);
  pv->scrollToPage(2);
  EXPECT_EQ(pv->getCurrentPageIndex(), 2);
  runFrames(1);
  EXPECT_GT(pv->getInnerContainerPosition().x, -1200);  // on its way
  runFrames(30);
  EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -1200);
  pv->setCurrentPageIndex(1);
  EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -600);
  pv->scrollToPage(99);  // clamped to the last page
  EXPECT_EQ(pv->getCurrentPageIndex(), 2);
  // Pages take the view's size.
  EXPECT_EQ(pv->getItem(1)->getContentSize(), Size(600, 800));
  EXPECT_EQ(eng::ui::PageView::create()->getCurrentPageIndex(), -1);
}

}  // namespace
