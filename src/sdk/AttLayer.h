#pragma once
#include "base/Math.h"
#include "scene/Scene.h"
#include "ui/Widget.h"

// The explanation shown before the platform's tracking-permission prompt.
// Its continue text ("Text_5") closes it and asks for the prompt; "btn_down"
// opens the privacy page. Platforms without such a prompt never show it.
class AttLayer : public eng::Layer {
 public:
  static AttLayer* create();
  bool init() override;

  void okCallBackFunc(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void privacyCallBackFunc(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

  // Set once the screen is built; touches before that do nothing.
  bool attReady = false;

  [[nodiscard]] const char* typeName() const override { return "AttLayer"; }

 protected:
  AttLayer() = default;

 private:
  eng::Size visibleSize_;
  eng::Node* layout_ = nullptr;  // a child
};
