#pragma once
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Math.h"
#include "scene/Node.h"
#include "scene/SkeletonData.h"

namespace eng {

// A slot of a playing skeleton: which attachment it shows and in what colour
// (both set by the setup pose and animations every frame), plus an
// attachment alpha of the caller's that no animation touches: 0 hides
// whatever the slot shows, 1 shows it.
class SkeletonSlot {
 public:
  [[nodiscard]] const std::string& getName() const { return data_->name; }
  // The current attachment's name; empty when the slot shows nothing.
  [[nodiscard]] const std::string& getAttachmentName() const { return attachment_; }
  [[nodiscard]] const SkeletonColor& getColor() const { return color_; }
  void setAttachmentAlpha(float alpha) { attachmentAlpha_ = std::clamp(alpha, 0.0f, 1.0f); }
  [[nodiscard]] float getAttachmentAlpha() const { return attachmentAlpha_; }

 private:
  friend class SkeletonAnimation;
  const SkeletonSlotData* data_ = nullptr;
  std::string attachment_;
  SkeletonColor color_;
  float attachmentAlpha_ = 1;
};

// What a listener learns about the entry that completed or ended.
struct SkeletonTrackInfo {
  int track = 0;
  std::string animation;
  bool loop = false;
};

// A node that plays a skeleton's animations (see SkeletonData for the files).
// The skeleton's origin is the node's origin (its lower-left corner, so the
// anchor moves it only when a content size is set). Tinted by the node's
// colour and faded by its opacity, as inherited while drawing.
//
// Tracks: each track plays one entry at a time; higher tracks are applied
// over lower ones. `setAnimation` replaces a track's entry at once and drops
// its queue; `addAnimation` queues an entry that starts when the one before
// it finishes a pass (for a looping one: at the end of its current loop),
// after `delay` more seconds during which the previous pose is held; on an
// empty track it starts after `delay` seconds.
//
// Listeners: the complete listener fires every time an entry reaches the end
// of its animation (once for a non-looping entry, at each loop's end for a
// looping one). The end listener fires exactly once per entry when it is done
// for good: a non-looping entry that completed (the track is then cleared and
// the last pose is kept), or an entry replaced by `setAnimation`, by the next
// queued entry, or cleared. Listeners may remove the node, or set and queue
// animations; the node stays alive until the listener returns.
//
// Updates run every frame while on stage, scaled by the time scale. Unknown
// animation or skin names are logged and ignored. Holds its data.
class SkeletonAnimation : public Node {
 public:
  using Listener = std::function<void(const SkeletonTrackInfo&)>;

  // Null, with a log line, when a file is missing or damaged. Skeletons made
  // from the same unchanged files at the same scale share one SkeletonData.
  static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                               float scale = 1);
  static SkeletonAnimation* createWithData(SkeletonData* data);
  // Forgets the shared data (tests; after the resource files change).
  static void purgeDataCache();

  // False (logged, nothing changes) for an unknown name.
  bool setAnimation(int track, const std::string& name, bool loop);
  bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  // Ends the track's entry (end listener) and drops its queue.
  void clearTrack(int track);
  void clearTracks();
  // Name of the animation playing on the track; empty when none.
  [[nodiscard]] std::string getCurrentAnimationName(int track = 0) const;

  // The attachments of `name` override those of the "default" skin; an empty
  // name leaves only the default skin. False (logged, unchanged) when unknown.
  bool setSkin(const std::string& name);
  [[nodiscard]] const std::string& getSkin() const { return skin_; }

  void setTimeScale(float scale) { timeScale_ = std::isfinite(scale) && scale >= 0 ? scale : 1.0f; }
  [[nodiscard]] float getTimeScale() const { return timeScale_; }

  void setCompleteListener(Listener listener) { completeListener_ = std::move(listener); }
  void setEndListener(Listener listener) { endListener_ = std::move(listener); }

  // Null when the skeleton has no such slot.
  [[nodiscard]] SkeletonSlot* findSlot(const std::string& name);
  [[nodiscard]] SkeletonData* getData() const { return data_.get(); }
  // World transform of a bone in the node's space after the last pose; the
  // identity when unknown.
  [[nodiscard]] Affine getBoneTransform(const std::string& bone);

  void update(float dt) override;
  // Playing resumes whenever the node comes on stage, even after a removal
  // with clean-up.
  void onEnter() override;
  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "SkeletonAnimation"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend CreateAccess;
  SkeletonAnimation() = default;
  ~SkeletonAnimation() override = default;

 private:
  struct Entry {
    const SkeletonAnimationData* anim = nullptr;
    bool loop = false;
    float delay = 0;
    float time = 0;  // into the animation
    float wait = 0;  // seconds left before it starts
  };
  struct Track {
    std::optional<Entry> current;
    std::optional<Entry> held;  // finished entry whose pose stays while the next waits
    std::deque<Entry> queue;
  };
  enum class EventKind { Complete, End };
  struct Event {
    EventKind kind;
    SkeletonTrackInfo info;
  };

  bool initWithData(SkeletonData* data);
  void advanceTrack(int index, Track& track, float dt, std::vector<Event>& events);
  void fire(const std::vector<Event>& events);
  void applyPose();
  [[nodiscard]] const SkeletonAttachmentData* attachmentFor(int slot, const std::string& name) const;
  static SkeletonTrackInfo infoOf(int track, const Entry& e) { return {track, e.anim->name, e.loop}; }

  RefPtr<SkeletonData> data_;
  std::map<int, Track> tracks_;
  std::vector<SkeletonSlot> slots_;
  std::vector<Affine> boneWorld_;
  std::string skin_;
  float timeScale_ = 1;
  bool poseDirty_ = true;
  Listener completeListener_, endListener_;
};

}  // namespace eng
