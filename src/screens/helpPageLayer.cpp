/*
 * Builds the swipeable help pages, starts the tool animations and keeps the dots in step with the
 * page in view. create passes the wanted page to initAtPage, which must store it before init runs,
 * since init reads it to place the page view. After that the page view holds the current page, and
 * update reads it back every frame.
 */
#include "screens/helpPageLayer.h"

#include <algorithm>
#include <string>

#include "base/Create.h"
#include "scene/SkeletonAnimation.h"
#include "screens/ScreenSteps.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"
#include "ui/PageView.h"

namespace {

struct PageAnimation {
  const char* page;
  const char* json;
  const char* atlas;
  const char* animation;
  eng::Vec2 position;
};
// Each animation hangs on a node inside its page, so it scrolls with the page; the positions are
// in that node's space.
constexpr PageAnimation kAnimations[] = {
    {"Panel_18/root_page1", "spine/Bomb/Bomb.json", "spine/Bomb/Bomb.atlas", "Bomb", {200, 650}},
    {"Panel_18/root_page2", "spine/Return/Return.json", "spine/Return/Return.atlas", "Return", {200, 650}},
    {"Panel_18/root_page3", "spine/jc_Delete/Delete.json", "spine/jc_Delete/Delete.atlas", "Delete", {200, 580}},
};
constexpr const char* kDots[] = {"Panel_18/img_point_item1", "Panel_18/img_point_item2", "Panel_18/img_point_item3",
                                 "Panel_18/img_point_item4"};

}  // namespace

helpPageLayer* helpPageLayer::create(int page) {
  return eng::createWith<helpPageLayer>(&helpPageLayer::initAtPage, page);
}

// Clamps first, so create(9) opens page 3 and create(-2) opens page 0.
bool helpPageLayer::initAtPage(int page) {
  page_ = std::clamp(page, 0, kPages - 1);
  return init();
}

bool helpPageLayer::init() {
  if (!initScreen(kId, kLayout)) return false;
  eng::ui::playTimeline(layoutRoot(), kLayoutFile, 0, 36, false);
  pages_ = find<eng::ui::PageView>("Panel_18/PageView_3");
  // Opened at its page, not scrolled there: the first frame shows it.
  if (!pages_->getItems().empty()) {
    // The layout may hold fewer pages than kPages: with three items, a wanted page 3 becomes index
    // 2.
    const auto last = static_cast<int>(pages_->getItems().size()) - 1;
    pages_->setCurrentPageIndex(static_cast<std::size_t>(std::min(page_, last)));
  }
  for (const PageAnimation& a : kAnimations) {
    // A missing skeleton leaves its page without the animation.
    eng::SkeletonAnimation* anim = eng::SkeletonAnimation::createWithJsonFile(a.json, a.atlas, 1);
    if (!anim || !anim->setAnimation(0, a.animation, true)) continue;
    anim->setScale(kSkeletonScale);
    anim->setPosition(a.position);
    find(a.page)->addChild(anim);
  }
  onPress("Panel_18/btn_ok", [this] { btnOkTouch(); });
  refreshDots();
  scheduleUpdate();
  return true;
}

// A negative index means the view has no current page, so the wanted page stands in and one dot
// still lights.
int helpPageLayer::currentPage() const {
  const long index = pages_->getCurrentPageIndex();
  return index < 0 ? page_ : static_cast<int>(index);
}

// Polled rather than driven by a page event, so a swipe needs no listener.
void helpPageLayer::update(float) {
  refreshDots();
}

void helpPageLayer::refreshDots() {
  const int current = currentPage();
  for (int k = 0; k < kPages; ++k) showPicture(find<eng::ui::ImageView>(kDots[k]), k == current ? kDotOn : kDotOff);
}

void helpPageLayer::btnOkTouch() {
  leaveScreen(this, kLayoutFile, 50, 70, kExitSeconds, {find<eng::ui::Widget>("Panel_18/btn_ok")});
}
