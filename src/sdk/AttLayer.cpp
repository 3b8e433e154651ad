#include "sdk/AttLayer.h"

#include "actions/Actions.h"
#include "base/Log.h"
#include "platform/UrlOpener.h"
#include "scene/Director.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkConfig.h"
#include "ui/LayoutLoader.h"

AttLayer* AttLayer::create() {
  auto* layer = new AttLayer();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool AttLayer::init() {
  if (!eng::Layer::init()) return false;
  visibleSize_ = eng::Director::instance().getVisibleSize();
  layout_ = eng::ui::loadLayout("attLayer.csb", visibleSize_);
  if (!layout_) return false;
  eng::Node* root = eng::ui::seekNodeByName(layout_, "root");
  eng::ui::Widget* ok = root ? eng::ui::seekByName(root, "Text_5") : nullptr;
  // The screen takes the touches of the whole window: without its continue
  // control the player could not get past it.
  if (!ok) {
    eng::logLine("AttLayer: the layout has no root/Text_5; the screen is not shown");
    return false;
  }
  layout_->setContentSize(visibleSize_);
  addChild(layout_, 0);
  ok->setTouchEnabled(true);
  ok->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { okCallBackFunc(s, t); });
  if (eng::ui::Widget* privacy = eng::ui::seekByName(root, "btn_down")) {
    privacy->addTouchEventListener(
        [this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { privacyCallBackFunc(s, t); });
  }
  attReady = true;
  return true;
}

void AttLayer::okCallBackFunc(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
  auto* widget = dynamic_cast<eng::Node*>(sender);
  if (!widget) return;
  switch (type) {
    case eng::ui::Widget::TouchEventType::BEGAN:
      widget->runAction(eng::ScaleTo::create(0.05f, 0.97f, 0.97f));
      break;
    case eng::ui::Widget::TouchEventType::CANCELED:
      widget->stopAllActions();
      widget->setScale(1);
      break;
    case eng::ui::Widget::TouchEventType::ENDED:
      widget->stopAllActions();
      widget->setScale(1);
      if (attReady) {
        // The request is made after the screen has gone, as the prompt
        // follows the explanation.
        eng::RefPtr<AttLayer> keep(this);
        removeFromParent();
        MySdkTool::getMySdkTool()->myAttRequestATT();
      }
      break;
    case eng::ui::Widget::TouchEventType::MOVED:
      break;
  }
}

void AttLayer::privacyCallBackFunc(eng::Ref*, eng::ui::Widget::TouchEventType type) {
  if (type == eng::ui::Widget::TouchEventType::ENDED && attReady) eng::openUrl(sdkconfig::kPrivacyPageUrl);
}
