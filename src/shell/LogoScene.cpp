/*
 * Wraps the splash layer in a scene, scales its picture and hands over to the main scene from a
 * timer. The timer is started in onEnter and removed in onExit, so it does not outlast the layer's
 * time on stage.
 */
#include "shell/LogoScene.h"

#include <algorithm>

#include "base/Create.h"
#include "scene/Director.h"
#include "scene/Sprite.h"
#include "shell/HelloWorld.h"

eng::Scene* LogoScene::createScene() {
  eng::Scene* scene = eng::Scene::create();
  if (!scene) return nullptr;
  if (LogoScene* layer = create()) scene->addChild(layer);
  return scene;
}

LogoScene* LogoScene::create() {
  return eng::create<LogoScene>();
}

const char* LogoScene::pictureForWidth(float w) {
  if (w < 700) return "logo/Default.png";
  if (w < 1100) return "logo/Default@2x.png";
  if (w < 1400) return "logo/Default-568h@2x.png";
  return "logo/Default@2x~ipad.png";
}

bool LogoScene::init() {
  if (!eng::Layer::init()) return false;
  const eng::Size visible = eng::Director::instance().getVisibleSize();
  // A missing picture leaves the splash empty rather than failing the launch.
  if (eng::Sprite* logo = eng::Sprite::create(pictureForWidth(visible.width))) {
    const eng::Size pic = logo->getContentSize();
    if (pic.width > 0 && pic.height > 0) {
      // The larger ratio covers both sides and lets the excess run off the window: a 100x200
      // picture in a 200x300 window has ratios 2 and 1.5, so it is drawn at 200x400.
      logo->setScale(std::max(visible.width / pic.width, visible.height / pic.height));
    }
    logo->setAnchorPoint({0.5f, 0.5f});
    logo->setPosition(visible.width / 2, visible.height / 2);
    addChild(logo, 0);
  }
  return true;
}

void LogoScene::onEnter() {
  eng::Layer::onEnter();
  schedule(
      [this](float) {
        // Removed before the handover, so one entry starts one fade.
        unschedule("tick");
        EnterMainScene();
      },
      1.0f, "tick");
}

void LogoScene::onExit() {
  unschedule("tick");
  eng::Layer::onExit();
}

void LogoScene::EnterMainScene() {
  eng::Scene* main = HelloWorld::createScene();
  if (!main) return;
  eng::Director::instance().replaceScene(eng::TransitionFade::create(kFadeSeconds, main));
}
