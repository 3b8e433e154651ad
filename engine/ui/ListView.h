#pragma once
#include "ui/ScrollView.h"

namespace eng::ui {

// A scroll view that stacks its items: from the top down (vertical, the
// default) or from the left (horizontal), with a margin between items. The
// inner container grows to hold every item; items are laid out again each
// time one is added or removed, or the margin, gravity or view size changes.
// Items are held by the inner container.
class ListView : public ScrollView {
 public:
  // Where items sit across the scrolling direction.
  enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

  static ListView* create();
  bool init() override;

  void pushBackCustomItem(Node* item);
  void insertCustomItem(Node* item, std::size_t index);
  void removeItem(std::size_t index);
  void removeLastItem();
  void removeAllItems();
  [[nodiscard]] Node* getItem(std::size_t index) const;
  [[nodiscard]] const RefVector<Node>& getItems() const { return items_; }
  [[nodiscard]] long getIndex(const Node* item) const { return items_.indexOf(item); }

  void setItemsMargin(float margin);
  [[nodiscard]] float getItemsMargin() const { return margin_; }
  void setGravity(Gravity gravity);
  void setContentSize(const Size& size) override;
  // Lays the items out again (after an item changed its size).
  void doLayout();

  [[nodiscard]] const char* typeName() const override { return "ListView"; }

 protected:
  friend CreateAccess;
  ListView() = default;

 private:
  RefVector<Node> items_;
  float margin_ = 0;
  Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
};

}  // namespace eng::ui
