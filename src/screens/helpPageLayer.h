#pragma once
#include "screens/Screen.h"

namespace eng::ui {
class PageView;
}

// Four swipeable help pages: 0 how to play, 1 the hammer, 2 undo, 3 the
// delete tool, each of the tool pages with its looping animation, and four
// dots that follow the page. Opened at a page: by the game screens at
// ZOrder::kHelp the first time a tool is pressed, and at page 0 as a child
// of the pause screen. `helpPageOpen` is set for its life.
class helpPageLayer : public Screen {
 public:
  static constexpr ScreenId kId = ScreenId::HelpPages;
  static constexpr const char* kLayoutFile = "helpPageLayer_0.csb";
  static constexpr WidgetSpec kWidgets[] = {
      {"Panel_18/btn_ok", WidgetKind::Button},         {"Panel_18/PageView_3", WidgetKind::PageView},
      {"Panel_18/img_point_item1", WidgetKind::Image}, {"Panel_18/img_point_item2", WidgetKind::Image},
      {"Panel_18/img_point_item3", WidgetKind::Image}, {"Panel_18/img_point_item4", WidgetKind::Image},
      {"Panel_18/root_page1", WidgetKind::Node},       {"Panel_18/root_page2", WidgetKind::Node},
      {"Panel_18/root_page3", WidgetKind::Node},
  };
  static constexpr ScreenLayout kLayout{kLayoutFile, kWidgets};
  static constexpr int kPages = 4;
  static constexpr float kExitSeconds = 0.333f;
  static constexpr float kSkeletonScale = 0.9f;
  static constexpr const char* kDotOn = "UIWood/dot1.png";
  static constexpr const char* kDotOff = "UIWood/dot2.png";

  // Opens at `page`; a page outside 0..3 opens at the nearest one.
  static helpPageLayer* create(int page = 0);
  bool init() override;
  void update(float dt) override;

  void btnOkTouch();
  // The page shown now.
  [[nodiscard]] int currentPage() const;

 protected:
  friend eng::CreateAccess;
  helpPageLayer() = default;
  bool initAtPage(int page);

 private:
  void refreshDots();

  int page_ = 0;
  eng::ui::PageView* pages_ = nullptr;
};
