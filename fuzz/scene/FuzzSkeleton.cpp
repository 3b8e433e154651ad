// fuzz_skeleton: the bytes before the first 0x1e are a skeleton's JSON, the
// rest its atlas. Nothing may crash; a refused pair has a reason; a loaded
// skeleton keeps its promises (parents before children, slots on bones,
// attachments on pages) and every animation plays, looped and once, on
// stage for a few frames.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzStage.h"
#include "base/Ref.h"
#include "scene/SkeletonAnimation.h"
#include "scene/SkeletonData.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "skeleton: %s\n", what);
  std::abort();
}

void checkData(const eng::SkeletonData& data) {
  const auto& bones = data.bones();
  for (std::size_t k = 0; k < bones.size(); ++k)
    if (bones[k].parent >= static_cast<int>(k) || (k > 0 && bones[k].parent < 0)) fault("a bone before its parent");
  for (const auto& slot : data.slots())
    if (slot.bone < 0 || slot.bone >= static_cast<int>(bones.size())) fault("a slot on no bone");
  for (const auto& skin : data.skins()) {
    for (const auto& [key, a] : skin.attachments) {
      if (key.first < 0 || key.first >= static_cast<int>(data.slots().size())) fault("an attachment on no slot");
      if (a.page < 0 || a.page >= static_cast<int>(data.pages().size())) fault("an attachment on no page");
    }
  }
  for (const auto& anim : data.animations())
    if (!std::isfinite(anim.duration) || anim.duration < 0) fault("an animation without a usable duration");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Scene* scene = fuzzstage::stage();
  const std::string all(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = all.find('\x1e');
  const std::string json = all.substr(0, cut);
  const std::string atlas = cut == std::string::npos ? std::string() : all.substr(cut + 1);

  std::string error;
  eng::SkeletonData* skeleton = eng::SkeletonData::createFromText(json, atlas, "spine/fuzz.atlas", 0.5f, &error);
  if (!skeleton) {
    if (error.empty()) fault("refused without a reason");
  } else {
    checkData(*skeleton);
    eng::SkeletonAnimation* node = eng::SkeletonAnimation::createWithData(skeleton);
    if (!node) fault("loaded data makes no node");
    scene->addChild(node);
    eng::Director& d = eng::Director::instance();
    int track = 0;
    for (const auto& anim : skeleton->animations()) {
      if (!node->setAnimation(track % 3, anim.name, track % 2 == 0)) fault("a loaded animation does not play");
      d.mainLoop(1.0f / 60);
      d.mainLoop(0.7f);
      ++track;
    }
    if (node->setAnimation(0, std::string("\x01") + "missing", false)) fault("a missing animation plays");
    node->clearTracks();
    d.mainLoop(1.0f / 60);
    node->removeFromParent();
  }
  eng::AutoreleasePool::instance().drain();
  return 0;
}
