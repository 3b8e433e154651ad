/*
 * Shows three closed gift boxes side by side, takes the first press on one of them and moves on to
 * the next screen. init() puts a box and a touch area at every place and gives the area its box
 * number. pickBox() stores that choice in RuntimeParam, closes this screen and opens the second
 * step.
 */
#include "store/CoinGift1Layer.h"

#include "base/Create.h"
#include "scene/Director.h"
#include "scene/SkeletonAnimation.h"
#include "screens/ZOrder.h"
#include "shell/RuntimeParam.h"
#include "ui/Widget.h"

CoinGift1Layer* CoinGift1Layer::create() {
  return eng::create<CoinGift1Layer>();
}

bool CoinGift1Layer::init() {
  if (!initScreen(kId, kLayout)) return false;
  const eng::Size visible = eng::Director::instance().getVisibleSize();
  for (int k = 0; k < kBoxes; ++k) {
    const eng::Vec2 at(kBoxAt[k] * visible.width, 0.5f * visible.height);
    if (eng::SkeletonAnimation* box =
            eng::SkeletonAnimation::createWithJsonFile("spine/Gift/gift.json", "spine/Gift/gift.atlas", 1)) {
      box->setScale(kBoxScale);
      box->setAnimation(0, "close", false);
      box->setPosition(at);
      addChild(box, ZOrder::kGiftBoxes);
    }
    // Clear and over the box, so the tap lands on it whatever the picture.
    eng::ui::Widget* area = eng::ui::Widget::create();
    area->setContentSize({kBoxArea, kBoxArea});
    area->setAnchorPoint({0.5f, 0.5f});
    area->setPosition(at);
    area->setName("btn_box" + std::to_string(k + 1));
    addChild(area, ZOrder::kGiftBoxes);
    areas_[static_cast<std::size_t>(k)] = area;
    // k is captured by value, so a handler keeps its own number after the loop.
    onPress(area, [this, k] { pickBox(k + 1); }, PressOptions{.needsButtonsEnabled = false, .click = false});
  }
  return true;
}

void CoinGift1Layer::pickBox(int box) {
  if (picked_ || box < 1 || box > kBoxes) return;
  picked_ = true;
  for (eng::ui::Widget* area : areas_) area->setTouchEnabled(false);
  // Stored counting from 0, so box 3 becomes 2, and stored before the second step opens because
  // its init() reads it.
  RuntimeParam::getInstance()->chosenGiftBox = box - 1;
  RuntimeParam::playBtnEffect();
  close();
  (void)ScreenRegistry::instance().open(ScreenId::CoinGift2);
}
