#include "sdk/gdprLayer.h"

#include "base/Log.h"
#include "platform/UrlOpener.h"
#include "scene/Director.h"
#include "sdk/MySdkTool.h"
#include "sdk/SdkConfig.h"
#include "shell/RuntimeParam.h"
#include "ui/LayoutLoader.h"

gdprLayer* gdprLayer::create() {
  auto* layer = new gdprLayer();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool gdprLayer::init() {
  if (!eng::Layer::init()) return false;
  layout_ = eng::ui::loadLayout("gdprLayer.csb", eng::Director::instance().getVisibleSize());
  if (!layout_) return false;
  image3_ = eng::ui::seekNodeByName(layout_, "Image_3");
  btnContinue_ = image3_ ? eng::ui::seekByName(image3_, "btn_continue") : nullptr;
  // The notice covers the screen and takes its touches: without the button
  // that closes it the player would be stuck behind it.
  if (!btnContinue_) {
    eng::logLine("gdprLayer: the layout has no Image_3/btn_continue; the notice is not shown");
    return false;
  }
  addChild(layout_);
  btnContinue_->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { btnCloseTouch(s, t); });
  if (eng::ui::Widget* up = eng::ui::seekByName(image3_, "btn_up")) {
    up->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { btnUpTouch(s, t); });
  }
  if (eng::ui::Widget* down = eng::ui::seekByName(image3_, "btn_down")) {
    down->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { btnDownTouch(s, t); });
  }
  return true;
}

void gdprLayer::btnCloseTouch(eng::Ref*, eng::ui::Widget::TouchEventType type) {
  if (type != eng::ui::Widget::TouchEventType::ENDED) return;
  MySdkTool::getMySdkTool()->SetGDPRResult(1);
  RuntimeParam::playBtnEffect();
  btnContinue_->setTouchEnabled(false);
  removeFromParent();
}

void gdprLayer::btnUpTouch(eng::Ref*, eng::ui::Widget::TouchEventType type) {
  if (type != eng::ui::Widget::TouchEventType::ENDED) return;
  RuntimeParam::playBtnEffect();
  eng::openUrl(sdkconfig::kTermsPageUrl);
}

void gdprLayer::btnDownTouch(eng::Ref*, eng::ui::Widget::TouchEventType type) {
  if (type != eng::ui::Widget::TouchEventType::ENDED) return;
  RuntimeParam::playBtnEffect();
  eng::openUrl(sdkconfig::kPrivacyPageUrl);
}
