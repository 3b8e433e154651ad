/*
 * Small helpers that screens call to swap pictures, delay a call and close with an animation.
 * leaveScreen does its immediate work on the buttons and the layout, then hands the closing to
 * runAfter, which queues a delay and a callback on the screen itself. A null button, node or
 * screen is passed over quietly.
 */
#include "screens/ScreenSteps.h"

#include "actions/Actions.h"
#include "board/Pictures.h"
#include "scene/SpriteFrameCache.h"
#include "screens/Screen.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"

void showPicture(eng::ui::Button* button, const std::string& name) {
  if (!button || button->getNormalTextureName() == name) return;
  const bool frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name) != nullptr;
  button->loadTextureNormal(name, frame ? eng::ui::TextureResType::PLIST : eng::ui::TextureResType::LOCAL);
}

void showPicture(eng::ui::ImageView* image, const std::string& name) {
  boardart::showPicture(image, name);
}

void runAfter(eng::Node* node, float seconds, std::function<void()> after) {
  if (!node || !after) return;
  node->runAction(eng::Sequence::create({eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(after))}));
}

void leaveScreen(Screen* screen, const std::string& layoutFile, int fromFrame, int toFrame, float seconds,
                 std::initializer_list<eng::ui::Widget*> buttons, std::function<void()> after) {
  if (!screen) return;
  for (eng::ui::Widget* b : buttons)
    if (b) b->setTouchEnabled(false);
  eng::Node* layout = screen->layoutRoot();
  if (layout) {
    // Ends an opening timeline that may still be playing, so it does not drive the layout together
    // with the leaving one.
    layout->stopAllActions();
    eng::ui::playTimeline(layout, layoutFile, fromFrame, toFrame, false);
  }
  runAfter(screen, seconds, [screen, after = std::move(after)] {
    if (eng::Node* root = screen->layoutRoot()) root->stopAllActions();
    // The action keeps the screen alive until this step returns.
    screen->close();
    if (after) after();
  });
}
