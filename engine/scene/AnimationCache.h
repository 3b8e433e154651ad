#pragma once
#include <map>
#include <string>

#include "base/Ref.h"

namespace eng {

class Animation;

// The process-wide store of named frame animations, so one screen can build
// an animation and another play it by name. Holds its animations; adding
// under a name already used replaces the old one (sprites still playing it
// keep theirs). Main thread only.
class AnimationCache {
 public:
  static AnimationCache& instance();
  AnimationCache(const AnimationCache&) = delete;  // singleton
  AnimationCache& operator=(const AnimationCache&) = delete;

  // A null animation or an empty name is refused with a log line.
  void addAnimation(Animation* animation, const std::string& name);
  // Null when none has that name.
  [[nodiscard]] Animation* getAnimation(const std::string& name) const;
  void removeAnimation(const std::string& name);
  void removeAll() { animations_.clear(); }
  [[nodiscard]] std::size_t size() const { return animations_.size(); }

 private:
  AnimationCache() = default;
  std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace eng
