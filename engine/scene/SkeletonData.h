#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"

namespace eng {

class Texture;

// How a keyframe's value moves towards the next key.
enum class SkeletonCurve { Linear, Stepped, SineIn, SineOut, SineInOut, BackOut, BackInOut };

// A colour with float channels in [0, 1], as slots and keys blend them.
struct SkeletonColor {
  float r = 1, g = 1, b = 1, a = 1;
};

struct SkeletonBoneData {
  std::string name;
  int parent = -1;                                           // index into bones, always lower than the bone's own
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // setup pose
};

struct SkeletonSlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // shown in the setup pose; empty: none
  SkeletonColor color;
  bool additive = false;
};

// One picture placed on a slot's bone: a region of an atlas page drawn as a
// width x height quad centred on (x, y) of the bone's space, turned by
// `rotation` degrees counter-clockwise and scaled.
struct SkeletonAttachmentData {
  std::string name;
  std::string region;
  int page = 0;  // index into the data's pages
  Rect uv;       // normalised texture rectangle, origin top-left
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  SkeletonColor color;
};

// A named set of attachments by (slot index, attachment name).
struct SkeletonSkinData {
  std::string name;
  std::map<std::pair<int, std::string>, SkeletonAttachmentData> attachments;
};

template <class V>
struct SkeletonKey {
  float time = 0;
  V value{};
  SkeletonCurve curve = SkeletonCurve::Linear;
};

struct SkeletonBoneTimeline {
  int bone = 0;
  std::vector<SkeletonKey<float>> rotate;    // degrees added to the setup rotation
  std::vector<SkeletonKey<Vec2>> translate;  // added to the setup position
  std::vector<SkeletonKey<Vec2>> scale;      // multiplies the setup scale
};

struct SkeletonSlotTimeline {
  int slot = 0;
  std::vector<SkeletonKey<SkeletonColor>> color;  // replaces the setup colour
  // Stepped switches; an empty optional hides the slot.
  std::vector<std::pair<float, std::optional<std::string>>> attachment;
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;
  std::vector<SkeletonBoneTimeline> bones;
  std::vector<SkeletonSlotTimeline> slots;
};

// A skeleton read from our JSON skeleton format and its text atlas (both
// described in engine/render/FORMATS.md): bones, slots, skins, animations and
// the atlas pages' textures. Immutable once loaded and shared by every
// SkeletonAnimation made from the same files; holds its page textures.
class SkeletonData : public Ref {
 public:
  // Reads both files through FileUtils. Null, with one log line naming the
  // file and the fault, when either is missing or damaged, a page picture
  // cannot be loaded, or a region lies outside its page. `scale` multiplies
  // every length (positions, sizes, translations).
  static SkeletonData* createFromFiles(const std::string& jsonFile, const std::string& atlasFile, float scale);
  // The same from texts; `atlasFile` is the atlas's name, used to find page
  // pictures next to it. `error` receives the fault on failure.
  static SkeletonData* createFromText(const std::string& jsonText, const std::string& atlasText,
                                      const std::string& atlasFile, float scale, std::string* error);

  [[nodiscard]] const std::vector<SkeletonBoneData>& bones() const { return bones_; }
  [[nodiscard]] const std::vector<SkeletonSlotData>& slots() const { return slots_; }
  [[nodiscard]] const std::vector<SkeletonSkinData>& skins() const { return skins_; }
  [[nodiscard]] const std::vector<SkeletonAnimationData>& animations() const { return animations_; }
  [[nodiscard]] const std::vector<RefPtr<Texture>>& pages() const { return pages_; }

  [[nodiscard]] int findBone(const std::string& name) const;
  [[nodiscard]] int findSlot(const std::string& name) const;
  [[nodiscard]] const SkeletonSkinData* findSkin(const std::string& name) const;
  [[nodiscard]] const SkeletonAnimationData* findAnimation(const std::string& name) const;
  // The "default" skin, or null when the file has none.
  [[nodiscard]] const SkeletonSkinData* defaultSkin() const { return findSkin("default"); }

 private:
  friend CreateAccess;
  SkeletonData() = default;
  bool initFromText(const std::string& jsonText, const std::string& atlasText, const std::string& atlasFile,
                    float scale, std::string* error);
  bool parseAtlas(const std::string& text, const std::string& atlasFile, std::string* error);
  bool parseJson(const std::string& text, float scale, std::string* error);

  struct Region {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<RefPtr<Texture>> pages_;
  std::map<std::string, Region> regions_;
  std::vector<SkeletonBoneData> bones_;
  std::vector<SkeletonSlotData> slots_;
  std::vector<SkeletonSkinData> skins_;
  std::vector<SkeletonAnimationData> animations_;
};

// The eased progress of a curve at t in [0, 1].
[[nodiscard]] float skeletonCurveValue(SkeletonCurve curve, float t);

}  // namespace eng
