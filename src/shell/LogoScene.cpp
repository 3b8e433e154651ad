#include "shell/LogoScene.h"

#include <algorithm>

#include "base/Create.h"
#include "io/FileUtils.h"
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

namespace {

// The sizes of the full splash pictures, as the art draws them.
eng::Size fullPictureSize(const std::string& picture) {
  if (picture == "logo/Default.png") return {640, 2560};
  if (picture == "logo/Default@2x.png") return {750, 2080};
  if (picture == "logo/Default-568h@2x.png") return {1242, 2436};
  if (picture == "logo/Default@2x~ipad.png") return {2048, 2732};
  return {};
}

}  // namespace

std::string LogoScene::fileForWindow(const std::string& picture, const eng::Size& pictureSize, const eng::Size& visible,
                                     float pixelsPerUnit) {
  if (!(pictureSize.width > 0) || !(pictureSize.height > 0) || !(pixelsPerUnit > 0)) return picture;
  // Window pixels per picture pixel once it covers the visible size.
  const float cover = std::max(visible.width / pictureSize.width, visible.height / pictureSize.height);
  if (!(cover * pixelsPerUnit <= 0.5f)) return picture;
  const std::string half = "logo/half/" + picture.substr(picture.rfind('/') + 1);
  return eng::FileUtils::instance().fullPathForFilename(half).empty() ? picture : half;
}

bool LogoScene::init() {
  if (!eng::Layer::init()) return false;
  eng::Director& director = eng::Director::instance();
  const eng::Size visible = director.getVisibleSize();
  const std::string picture = pictureForWidth(visible.width);
  // The start shows this picture first: a copy with no more pixels than the
  // window shows decodes in a fraction of the time and looks the same.
  const std::string file = fileForWindow(picture, fullPictureSize(picture), visible, director.getScale());
  // A missing picture leaves the splash empty rather than failing the launch.
  if (eng::Sprite* logo = eng::Sprite::create(file)) {
    const eng::Size pic = logo->getContentSize();
    if (pic.width > 0 && pic.height > 0) {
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
