/*
 * Lays pages out in a row inside the inner container and keeps the container's x in step with
 * current_. Adding, removing or resizing goes through layoutPages, which jumps to the current
 * page, while a release picks a page and glides there through startAutoScroll. turnPending_
 * carries a page change from the start of that glide to onScrollStopped, which reports it.
 */
#include "ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "base/Create.h"

namespace eng::ui {

PageView* PageView::create() {
  return eng::create<PageView>();
}

bool PageView::init() {
  if (!ScrollView::init()) return false;
  setDirection(Direction::HORIZONTAL);
  setInertiaScrollEnabled(false);
  setScrollBarEnabled(false);
  return true;
}

void PageView::addPage(Widget* page) {
  insertPage(page, pages_.size());
}

void PageView::insertPage(Widget* page, std::size_t index) {
  if (!page || page->getParent()) return;
  index = std::min(index, pages_.size());
  pages_.insert(index, page);
  inner_->addChild(page);
  // The page shown stays the one shown.
  if (pages_.size() > 1 && index <= current_) ++current_;
  layoutPages();
}

void PageView::removePage(Widget* page) {
  const long i = pages_.indexOf(page);
  if (i >= 0) removePageAtIndex(static_cast<std::size_t>(i));
}

void PageView::removePageAtIndex(std::size_t index) {
  if (index >= pages_.size()) return;
  RefPtr<Widget> page(pages_[index]);
  pages_.eraseAt(index);
  inner_->removeChild(page.get(), true);
  // Removing a page before the current one shifts it down by one: with page 2 shown, removing page
  // 0 gives 1. Removing the last page while it is shown falls back to the one before it, and an
  // empty view stays at 0.
  if (index < current_ || current_ >= pages_.size()) current_ = current_ > 0 ? current_ - 1 : 0;
  layoutPages();
}

void PageView::removeAllPages() {
  RefVector<Widget> old = pages_;
  pages_.clear();
  for (Widget* p : old) inner_->removeChild(p, true);
  current_ = 0;
  layoutPages();
}

Widget* PageView::getItem(std::size_t index) const {
  return index < pages_.size() ? pages_[index] : nullptr;
}

Vec2 PageView::pagePosition(std::size_t index) const {
  return {-static_cast<float>(index) * contentSize_.width, 0};
}

void PageView::layoutPages() {
  if (!inner_) return;
  const Size view = contentSize_;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    Widget* p = pages_[i];
    p->setContentSize(view);
    p->setAnchorPoint({0, 0});
    p->setPosition(static_cast<float>(i) * view.width, 0);
  }
  inner_->setContentSize({std::max(view.width, view.width * static_cast<float>(pages_.size())), view.height});
  // A timed scroll under way aims at a position worked out from the old layout, so it is dropped
  // before the jump.
  autoScrolling_ = false;
  setInnerContainerPosition(pagePosition(current_));
}

void PageView::setContentSize(const Size& size) {
  ScrollView::setContentSize(size);
  layoutPages();
}

void PageView::setCurrentPageIndex(std::size_t index) {
  if (pages_.empty()) return;
  current_ = std::min(index, pages_.size() - 1);
  autoScrolling_ = false;
  setInnerContainerPosition(pagePosition(current_));
}

void PageView::scrollToPage(std::size_t index) {
  scrollToPage(index, kTurnTime);
}

void PageView::scrollToPage(std::size_t index, float seconds) {
  if (pages_.empty()) return;
  const std::size_t target = std::min(index, pages_.size() - 1);
  // Must be set before startAutoScroll, which calls onScrollStopped at once when seconds is zero
  // or less.
  if (target != current_) turnPending_ = true;
  current_ = target;
  startAutoScroll(pagePosition(current_), seconds);
}

void PageView::onDragEnded(const Vec2& velocity) {
  if (pages_.empty() || contentSize_.width <= 0) return;
  // Pages scrolled past, as a fraction: with a width of 640 and the container at -740 it is about
  // 1.16, which rounds to page 1. If page 1 was current, a fast enough flick to the left still
  // moves on to page 2.
  const float offset = -inner_->getPositionX() / contentSize_.width;
  long target = std::lround(offset);
  const float travel = convertToNodeSpace(lastPoint_).x - convertToNodeSpace(pressPoint_).x;
  // A flick turns the page even when it has not crossed half the width.
  if (target == static_cast<long>(current_) && std::fabs(velocity.x) >= kFlickSpeed &&
      std::fabs(travel) >= kFlickDistance && (velocity.x < 0) == (travel < 0)) {
    target += velocity.x < 0 ? 1 : -1;
  }
  target = std::clamp(target, 0L, static_cast<long>(pages_.size()) - 1);
  scrollToPage(static_cast<std::size_t>(target));
}

// The press has already halted the glide, so onDragEnded is reused with zero velocity: no flick,
// just the nearest page, which may be the one the glide had left.
void PageView::onTapReleased() {
  // A tap that stopped a glide halfway finishes it.
  if (!pages_.empty() && inner_->getPositionX() != pagePosition(current_).x) onDragEnded({});
}

void PageView::onScrollStopped() {
  if (!turnPending_) return;
  // Cleared before the callback, so that a page turn started inside it can set the flag again.
  turnPending_ = false;
  if (pageCallback_) {
    PageCallback cb = pageCallback_;
    cb(this, EventType::TURNING);
  }
}

}  // namespace eng::ui
