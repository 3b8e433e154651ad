#pragma once
#include <functional>

#include "ui/ScrollView.h"

namespace eng::ui {

// Pages side by side, each the size of the view, swiped horizontally.
//
// On release the view glides to the nearest page; a quick flick of at least
// kFlickDistance turns one page in its direction even when the nearest page
// is still the current one. The current page index changes when that glide
// starts (so page dots follow at once); the TURNING event fires when a glide
// that changed the page arrives. scrollToPage glides, setCurrentPageIndex
// jumps. Pages are held by the inner container.
class PageView : public ScrollView {
 public:
  enum class EventType { TURNING };
  using PageCallback = std::function<void(Ref* sender, EventType type)>;

  // Seconds a glide to a page takes.
  static constexpr float kTurnTime = 0.3f;
  // Finger speed (units a second) and travel that make a flick.
  static constexpr float kFlickSpeed = 1200.0f;
  static constexpr float kFlickDistance = 60.0f;

  static PageView* create();
  bool init() override;

  void addPage(Widget* page);
  void insertPage(Widget* page, std::size_t index);
  void removePage(Widget* page);
  void removePageAtIndex(std::size_t index);
  void removeAllPages();
  [[nodiscard]] Widget* getItem(std::size_t index) const;
  [[nodiscard]] const RefVector<Widget>& getItems() const { return pages_; }

  void scrollToPage(std::size_t index);
  void scrollToPage(std::size_t index, float seconds);
  void setCurrentPageIndex(std::size_t index);
  [[nodiscard]] long getCurrentPageIndex() const { return pages_.empty() ? -1 : static_cast<long>(current_); }

  void addEventListener(PageCallback callback) { pageCallback_ = std::move(callback); }
  void setContentSize(const Size& size) override;

  [[nodiscard]] const char* typeName() const override { return "PageView"; }

 protected:
  friend CreateAccess;
  PageView() = default;
  void onDragEnded(const Vec2& velocity) override;
  void onScrollStopped() override;
  void onTapReleased() override;

 private:
  void layoutPages();
  [[nodiscard]] Vec2 pagePosition(std::size_t index) const;

  RefVector<Widget> pages_;
  std::size_t current_ = 0;
  bool turnPending_ = false;
  PageCallback pageCallback_;
};

}  // namespace eng::ui
