#pragma once
#include "scene/Scene.h"
#include "ui/Widget.h"

// The consent notice: shown once when the SDK reports that the player must
// give consent, with links to the terms of service and the privacy policy.
// "btn_continue" records the consent and closes it; the two links open their
// page in the browser and leave the notice on screen.
class gdprLayer : public eng::Layer {
 public:
  static gdprLayer* create();
  bool init() override;

  void btnCloseTouch(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void btnUpTouch(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void btnDownTouch(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

  [[nodiscard]] const char* typeName() const override { return "gdprLayer"; }

 protected:
  gdprLayer() = default;

 private:
  eng::Node* layout_ = nullptr;             // a child
  eng::Node* image3_ = nullptr;             // inside the layout
  eng::ui::Widget* btnContinue_ = nullptr;  // inside "Image_3"
};
