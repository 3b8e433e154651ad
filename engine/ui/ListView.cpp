/*
 * Keeps an ordered list of items as children of the inner container and places them one after
 * another along the scrolling direction. A change to the list, margin, gravity or view size ends
 * in doLayout, which measures the items, sizes the container and then sets positions. items_ holds
 * the order and the container holds the parent links, so the two are changed together.
 */
#include "ui/ListView.h"

#include <algorithm>

#include "base/Create.h"

namespace eng::ui {

ListView* ListView::create() {
  return eng::create<ListView>();
}

bool ListView::init() {
  if (!ScrollView::init()) return false;
  setDirection(Direction::VERTICAL);
  return true;
}

void ListView::pushBackCustomItem(Node* item) {
  insertCustomItem(item, items_.size());
}

void ListView::insertCustomItem(Node* item, std::size_t index) {
  // A node that already has a parent is ignored, so the same item cannot be listed twice.
  if (!item || item->getParent()) return;
  items_.insert(std::min(index, items_.size()), item);
  inner_->addChild(item);
  doLayout();
}

void ListView::removeItem(std::size_t index) {
  if (index >= items_.size()) return;
  // Keeps the item alive until it has left both the list and the container.
  RefPtr<Node> item(items_[index]);
  items_.eraseAt(index);
  inner_->removeChild(item.get(), true);
  doLayout();
}

void ListView::removeLastItem() {
  if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
  RefVector<Node> old = items_;
  items_.clear();
  for (Node* item : old) inner_->removeChild(item, true);
  doLayout();
}

Node* ListView::getItem(std::size_t index) const {
  return index < items_.size() ? items_[index] : nullptr;
}

void ListView::setItemsMargin(float margin) {
  margin_ = margin;
  doLayout();
}

void ListView::setGravity(Gravity gravity) {
  gravity_ = gravity;
  doLayout();
}

void ListView::setContentSize(const Size& size) {
  ScrollView::setContentSize(size);
  doLayout();
}

void ListView::doLayout() {
  // A size may be set before init has created the container.
  if (!inner_) return;
  const bool vertical = direction_ != Direction::HORIZONTAL;
  // Each item's box as laid out: its size times its scale.
  auto boxOf = [](const Node* n) {
    return Size{n->getContentSize().width * n->getScaleX(), n->getContentSize().height * n->getScaleY()};
  };
  float total = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Size b = boxOf(items_[i]);
    total += (vertical ? b.height : b.width) + (i ? margin_ : 0);
  }
  const Size& view = contentSize_;
  const Size innerSize =
      vertical ? Size{view.width, std::max(total, view.height)} : Size{std::max(total, view.width), view.height};
  // The container needs its new size before items are placed, since a vertical list counts down
  // from its top edge. Items 30 and 50 high with margin 10 in a view 60 high give a container 90
  // high and lower edges at 60 and 0.
  setInnerContainerSize(innerSize);
  const Size in = inner_->getContentSize();
  float cursor = vertical ? in.height : 0;
  for (Node* item : items_) {
    const Size b = boxOf(item);
    const Vec2 a = item->getAnchorPoint();
    Vec2 p;
    if (vertical) {
      cursor -= b.height;
      p.y = cursor + a.y * b.height;
      switch (gravity_) {
        case Gravity::LEFT:
          p.x = a.x * b.width;
          break;
        case Gravity::RIGHT:
          p.x = in.width - b.width + a.x * b.width;
          break;
        // A gravity that belongs to the other direction also lands here and centres the item.
        default:
          p.x = (in.width - b.width) / 2 + a.x * b.width;
          break;
      }
      cursor -= margin_;
    } else {
      p.x = cursor + a.x * b.width;
      switch (gravity_) {
        case Gravity::BOTTOM:
          p.y = a.y * b.height;
          break;
        case Gravity::TOP:
          p.y = in.height - b.height + a.y * b.height;
          break;
        default:
          p.y = (in.height - b.height) / 2 + a.y * b.height;
          break;
      }
      cursor += b.width + margin_;
    }
    item->setPosition(p);
  }
}

}  // namespace eng::ui
