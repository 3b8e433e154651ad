/*
 * Resolves picture names and plays one-shot skeleton animations. The picture helpers share one
 * lookup that decides between a sheet frame and a file, and it is made at call time, so a sheet
 * must be loaded before its frames are asked for.
 */
#include "board/Pictures.h"

#include <functional>

#include "actions/Actions.h"
#include "scene/SkeletonAnimation.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "ui/ImageView.h"

namespace boardart {

namespace {

bool isFrame(const std::string& name) {
  return eng::SpriteFrameCache::instance().getSpriteFrameByName(name) != nullptr;
}

}  // namespace

void showPicture(eng::ui::ImageView* image, const std::string& name) {
  // The comparison comes first, so an unchanged name costs neither a frame lookup nor a reload.
  if (!image || image->getTextureName() == name) return;
  image->loadTexture(name, isFrame(name) ? eng::ui::TextureResType::PLIST : eng::ui::TextureResType::LOCAL);
}

eng::Sprite* makeSprite(const std::string& name) {
  return isFrame(name) ? eng::Sprite::createWithSpriteFrameName(name) : eng::Sprite::create(name);
}

eng::ui::ImageView* makeImage(const std::string& name) {
  return eng::ui::ImageView::create(name,
                                    isFrame(name) ? eng::ui::TextureResType::PLIST : eng::ui::TextureResType::LOCAL);
}

eng::SkeletonAnimation* playOnce(eng::Node* parent, const OneShot& shot, const eng::Vec2& position, int zOrder,
                                 std::function<void()> onEnd) {
  eng::SkeletonAnimation* anim = eng::SkeletonAnimation::createWithJsonFile(shot.json, shot.atlas, shot.scale);
  if (anim && !shot.skin.empty()) anim->setSkin(shot.skin);
  // An animation that cannot be started takes the same exit as missing files: it is never added to
  // the parent, and onEnd still runs, so callers may rely on it to finish their own work.
  if (!anim || !anim->setAnimation(0, shot.animation, false)) {
    if (onEnd) onEnd();
    return nullptr;
  }
  anim->setTimeScale(shot.timeScale);
  anim->setColor(shot.tint);
  anim->setRotation(shot.rotation);
  anim->setPosition(position);
  // The listener holds no reference to the animation or its parent, so an
  // animation removed before it ends leaves no cycle behind.
  eng::SkeletonAnimation* raw = anim;
  anim->setEndListener([raw, onEnd](const eng::SkeletonTrackInfo&) {
    // Keeps the animation alive through onEnd, which may remove it from its parent. The parent is
    // read only afterwards, and no removal is queued when there is none.
    eng::RefPtr<eng::SkeletonAnimation> keep(raw);
    if (onEnd) onEnd();
    if (eng::Node* host = keep->getParent()) {
      host->runAction(eng::CallFunc::create([keep] { keep->removeFromParent(); }));
    }
  });
  parent->addChild(anim, zOrder);
  return anim;
}

}  // namespace boardart
