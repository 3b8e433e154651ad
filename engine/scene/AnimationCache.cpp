/*
 * Keeps animations in one map by name, created on the first call to instance(); each entry holds a
 * reference to its animation.
 */
#include "scene/AnimationCache.h"

#include "base/Log.h"
#include "scene/Animation.h"

namespace eng {

AnimationCache& AnimationCache::instance() {
  static AnimationCache cache;
  return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
  if (!animation || name.empty()) {
    logf("AnimationCache: refused %s animation under the name '%s'", animation ? "an" : "a null", name.c_str());
    return;
  }
  animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
  // Uses find because operator[] would insert a null entry for an unknown name and raise size().
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
  // An unknown name is simply ignored.
  animations_.erase(name);
}

}  // namespace eng
