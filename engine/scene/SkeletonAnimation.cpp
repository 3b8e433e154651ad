/*
 * Plays skeleton animations on numbered tracks and draws the posed slots as textured quads.
 * Creation reads both files and reuses parsed data when the texts and pages still match. update()
 * moves the tracks forward, marks the pose as stale and then reports the collected events to the
 * listeners. The pose is rebuilt from the setup values by applyPose() when draw(), findSlot() or
 * getBoneTransform() next needs it, so several track changes in between cost one rebuild.
 */
#include "scene/SkeletonAnimation.h"

#include <nlohmann/json.hpp>

#include "base/Create.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/TextureCache.h"

namespace eng {
namespace {

// Loaded skeletons by (files, scale), kept with the texts they were read
// from: a changed file is read afresh, an unchanged one is not parsed again.
struct CachedData {
  std::string jsonText, atlasText;
  RefPtr<SkeletonData> data;
};
std::map<std::string, CachedData>& dataCache() {
  static auto* cache = new std::map<std::string, CachedData>();  // never destroyed: nodes may outlive statics
  return *cache;
}

// A counter-clockwise rotation by `degrees`, then scale, placed at (x, y).
Affine boneLocal(float x, float y, float degrees, float sx, float sy) {
  const float r = degToRad(degrees);
  const float c = std::cos(r), s = std::sin(r);
  Affine t;
  // (a, b) is where the x axis goes and (c, d) where the y axis goes. At 90 degrees with scale (2,
  // 1) they are (0, 2) and (-1, 0).
  t.a = c * sx;
  t.b = s * sx;
  t.c = -s * sy;
  t.d = c * sy;
  t.tx = x;
  t.ty = y;
  return t;
}

float lerp(float a, float b, float f) {
  return a + (b - a) * f;
}
Vec2 lerp(Vec2 a, Vec2 b, float f) {
  return {lerp(a.x, b.x, f), lerp(a.y, b.y, f)};
}
SkeletonColor lerp(const SkeletonColor& a, const SkeletonColor& b, float f) {
  return {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
}

// Needs at least one key, which callers check, and keys sorted by time. Times outside the range
// hold the first or last value.
template <class V>
V sample(const std::vector<SkeletonKey<V>>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    if (t < keys[i + 1].time) {
      // The span is above zero even if keys share a time, because t is at or past key i and before
      // key i + 1.
      const float span = keys[i + 1].time - keys[i].time;
      // The left key's curve bends the linear fraction: between keys at 1 and 3, t = 1.5 enters
      // the curve as 0.25.
      const float f = skeletonCurveValue(keys[i].curve, (t - keys[i].time) / span);
      return lerp(keys[i].value, keys[i + 1].value, f);
    }
  }
  return keys.back().value;
}

uint8_t channel(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float scale) {
  FileUtils& fu = FileUtils::instance();
  const std::string jsonFull = fu.fullPathForFilename(jsonFile);
  const std::string atlasFull = fu.fullPathForFilename(atlasFile);
  std::optional<std::string> jsonText = jsonFull.empty() ? std::nullopt : fu.readFile(jsonFull);
  std::optional<std::string> atlasText = atlasFull.empty() ? std::nullopt : fu.readFile(atlasFull);
  if (!jsonText || !atlasText) {
    logf("SkeletonAnimation: cannot read \"%s\"", (!jsonText ? jsonFile : atlasFile).c_str());
    return nullptr;
  }
  // The scale is part of the key because the data is built for it.
  const std::string key = jsonFull + '\n' + atlasFull + '\n' + std::to_string(scale);
  auto& cache = dataCache();
  auto it = cache.find(key);
  SkeletonData* data = nullptr;
  if (it != cache.end() && it->second.jsonText == *jsonText && it->second.atlasText == *atlasText) {
    // The pages must still be the textures the cache serves (a picture may
    // have been replaced, e.g. by one read from the resource package).
    bool pagesCurrent = true;
    for (const RefPtr<Texture>& page : it->second.data->pages())
      pagesCurrent = pagesCurrent && TextureCache::instance().getTextureForKey(page->key()) == page.get();
    if (pagesCurrent) data = it->second.data.get();
  }
  if (!data) {
    std::string error;
    data = SkeletonData::createFromText(*jsonText, *atlasText, atlasFile, scale, &error);
    if (!data) {
      logf("SkeletonAnimation: \"%s\" / \"%s\": %s", jsonFile.c_str(), atlasFile.c_str(), error.c_str());
      return nullptr;
    }
    // Overwrites a stale entry with the same key; the entry also keeps the new data alive for the
    // call below.
    cache[key] = {*jsonText, *atlasText, data};
  }
  return createWithData(data);
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
  return eng::createWith<SkeletonAnimation>(&SkeletonAnimation::initWithData, data);
}

void SkeletonAnimation::purgeDataCache() {
  dataCache().clear();
}

bool SkeletonAnimation::initWithData(SkeletonData* data) {
  if (!data) return false;
  data_ = data;
  slots_.resize(data->slots().size());
  // Slot i here stands for slot i of the data. findSlot(), applyPose() and draw() rely on the
  // shared index.
  for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].data_ = &data->slots()[i];
  boneWorld_.resize(data->bones().size());
  scheduleUpdate();
  // Posed at once so that slots and bones hold valid values before the first update.
  applyPose();
  return true;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  const SkeletonAnimationData* anim = data_->findAnimation(name);
  if (!anim) {
    logf("SkeletonAnimation: no animation \"%s\"; ignored", name.c_str());
    return false;
  }
  Track& tr = tracks_[track];
  // Copied because the entry is overwritten below, while the End event must still describe the old
  // one.
  std::optional<Entry> old = tr.current;
  tr.queue.clear();
  tr.held.reset();
  Entry e;
  e.anim = anim;
  e.loop = loop;
  tr.current = e;
  poseDirty_ = true;
  // Fired last, so a listener that changes this track again works on the finished state and its
  // change stands.
  if (old) fire({{EventKind::End, infoOf(track, *old)}});
  return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
  const SkeletonAnimationData* anim = data_->findAnimation(name);
  if (!anim) {
    logf("SkeletonAnimation: no animation \"%s\"; ignored", name.c_str());
    return false;
  }
  Track& tr = tracks_[track];
  Entry e;
  e.anim = anim;
  e.loop = loop;
  // A NaN, infinite or negative delay counts as none.
  e.delay = std::isfinite(delay) && delay > 0 ? delay : 0;
  // On an idle track the entry becomes current at once and waits out its delay there, while a held
  // pose stays visible. A queued entry gets its wait when its turn comes in advanceTrack().
  if (tr.current) {
    tr.queue.push_back(e);
  } else {
    e.wait = e.delay;
    tr.current = e;
    poseDirty_ = true;
  }
  return true;
}

void SkeletonAnimation::clearTrack(int track) {
  auto it = tracks_.find(track);
  if (it == tracks_.end()) return;
  std::optional<Entry> old = it->second.current;
  it->second.current.reset();
  it->second.queue.clear();
  // An entry still waiting for its delay has not been shown, so it does not replace the pose held
  // from before.
  if (old) {
    // The last pose stays, as when an entry completes.
    if (old->wait <= 0) it->second.held = old;
    fire({{EventKind::End, infoOf(track, *old)}});
  }
}

void SkeletonAnimation::clearTracks() {
  // The track numbers are collected first because clearTrack() calls listeners, which may add
  // tracks during the loop.
  std::vector<int> indices;
  for (const auto& [i, tr] : tracks_) indices.push_back(i);
  RefPtr<SkeletonAnimation> keep(this);
  for (int i : indices) clearTrack(i);
}

std::string SkeletonAnimation::getCurrentAnimationName(int track) const {
  auto it = tracks_.find(track);
  if (it == tracks_.end() || !it->second.current) return {};
  return it->second.current->anim->name;
}

bool SkeletonAnimation::setSkin(const std::string& name) {
  // An empty name is accepted and leaves the default skin as the one source of attachments.
  if (!name.empty() && !data_->findSkin(name)) {
    logf("SkeletonAnimation: no skin \"%s\"; ignored", name.c_str());
    return false;
  }
  skin_ = name;
  return true;
}

SkeletonSlot* SkeletonAnimation::findSlot(const std::string& name) {
  const int i = data_->findSlot(name);
  // Brought up to date first so the caller sees current values. A later applyPose() resets the
  // slot's attachment and colour but leaves attachmentAlpha_ alone.
  if (poseDirty_) applyPose();
  return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

Affine SkeletonAnimation::getBoneTransform(const std::string& bone) {
  const int i = data_->findBone(bone);
  if (i < 0) return {};
  if (poseDirty_) applyPose();
  // Relative to this node; the node's own transform is not included.
  return boneWorld_[static_cast<std::size_t>(i)];
}

// Spends dt in order: first on the entry's delay, then on its animation, with any rest passed to
// the next queued entry. Time 0.9 of a 1 s animation plus dt 0.3 leaves 0.2; if the next entry has
// a delay of 0.05, it starts at 0.15.
void SkeletonAnimation::advanceTrack(int index, Track& tr, float dt, std::vector<Event>& events) {
  // Each pass of the loop starts at most one entry; the bound keeps a queue
  // of empty animations from spinning.
  for (int guard = 0; guard < 64 && tr.current; ++guard) {
    Entry& e = *tr.current;
    if (e.wait > 0) {
      if (dt < e.wait) {
        e.wait -= dt;
        return;
      }
      dt -= e.wait;
      e.wait = 0;
      tr.held.reset();
    }
    const float duration = e.anim->duration;
    e.time += dt;
    dt = 0;
    if (e.time < duration) return;
    // A looping entry with something queued plays its current pass to the end and then gives way
    // like a single one.
    if (e.loop && tr.queue.empty()) {
      // A loop without length completes once per step, since subtracting a zero duration would get
      // nowhere.
      if (duration <= 0) {
        events.push_back({EventKind::Complete, infoOf(index, e)});
        e.time = 0;
        return;
      }
      // One completion per loop that ended during this step.
      int passes = 0;
      // Time 1.3 with duration 0.5 counts two passes and continues at 0.3. After very long steps
      // the count stops at 1000 and fmod finds the position; at most 16 completions are reported
      // per step.
      while (e.time >= duration && passes < 1000) {
        e.time -= duration;
        ++passes;
      }
      if (e.time >= duration) e.time = std::fmod(e.time, duration);
      for (int i = 0; i < std::min(passes, 16); ++i) events.push_back({EventKind::Complete, infoOf(index, e)});
      return;
    }
    const float leftover = e.time - duration;
    // Pinned to the end so that the held copy keeps showing the final pose.
    e.time = duration;
    events.push_back({EventKind::Complete, infoOf(index, e)});
    events.push_back({EventKind::End, infoOf(index, e)});
    tr.held = e;
    if (tr.queue.empty()) {
      tr.current.reset();
      return;
    }
    Entry next = tr.queue.front();
    tr.queue.pop_front();
    next.wait = next.delay;
    tr.current = next;
    dt = leftover;
  }
}

void SkeletonAnimation::onEnter() {
  Node::onEnter();
  // Also scheduled at creation. The scheduler ignores a target that is already registered, so this
  // matters when the registration was removed in the meantime.
  scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  RefPtr<SkeletonAnimation> keep(this);
  const float scaled = dt * timeScale_;
  std::vector<Event> events;
  // Events are gathered and fired after the loop, because a listener may add or change tracks
  // while they would still be iterated.
  for (auto& [index, track] : tracks_) advanceTrack(index, track, scaled, events);
  // Set before the listeners run, so one that asks for a slot or bone gets the new pose.
  poseDirty_ = true;
  fire(events);
}

void SkeletonAnimation::fire(const std::vector<Event>& events) {
  if (events.empty()) return;
  RefPtr<SkeletonAnimation> keep(this);
  for (const Event& ev : events) {
    // A copy: the listener may replace itself.
    Listener l = ev.kind == EventKind::Complete ? completeListener_ : endListener_;
    if (l) l(ev.info);
  }
}

void SkeletonAnimation::applyPose() {
  poseDirty_ = false;
  const std::vector<SkeletonBoneData>& bones = data_->bones();
  struct Local {
    float x, y, rotation, scaleX, scaleY;
  };
  std::vector<Local> local(bones.size());
  for (std::size_t i = 0; i < bones.size(); ++i)
    local[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scaleX, bones[i].scaleY};
  // Starting from the setup values keeps traces of animations that no longer play out of the pose.
  for (SkeletonSlot& s : slots_) {
    s.attachment_ = s.data_->attachment;
    s.color_ = s.data_->color;
  }
  for (const auto& [index, tr] : tracks_) {
    const Entry* e = nullptr;
    // While the current entry waits, the held one supplies the pose.
    if (tr.current && tr.current->wait <= 0) {
      e = &*tr.current;
    } else if (tr.held) {
      e = &*tr.held;
    }
    if (!e) continue;
    const float t = e->time;
    for (const SkeletonBoneTimeline& tl : e->anim->bones) {
      Local& l = local[static_cast<std::size_t>(tl.bone)];
      const SkeletonBoneData& b = bones[static_cast<std::size_t>(tl.bone)];
      // Keys are relative to the setup pose, not to the result of earlier tracks, so a track
      // visited later replaces the value. Setup rotation 30 with a key of 15 gives 45; scale keys
      // multiply instead, so 2 with 0.5 gives 1.
      if (!tl.rotate.empty()) l.rotation = b.rotation + sample(tl.rotate, t);
      if (!tl.translate.empty()) {
        const Vec2 d = sample(tl.translate, t);
        l.x = b.x + d.x;
        l.y = b.y + d.y;
      }
      if (!tl.scale.empty()) {
        const Vec2 s = sample(tl.scale, t);
        l.scaleX = b.scaleX * s.x;
        l.scaleY = b.scaleY * s.y;
      }
    }
    for (const SkeletonSlotTimeline& tl : e->anim->slots) {
      SkeletonSlot& s = slots_[static_cast<std::size_t>(tl.slot)];
      if (!tl.color.empty()) s.color_ = sample(tl.color, t);
      // Attachments switch without blending: the last key at or before t wins, which needs keys in
      // time order. A key without a name empties the slot, and draw() skips it.
      for (const auto& [time, name] : tl.attachment) {
        if (time > t) break;
        s.attachment_ = name.value_or(std::string());
      }
    }
  }
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const Local& l = local[i];
    const Affine mine = boneLocal(l.x, l.y, l.rotation, l.scaleX, l.scaleY);
    // Reads the parent's finished transform, so parents must come before their children in the
    // bone list.
    boneWorld_[i] = bones[i].parent < 0 ? mine : boneWorld_[static_cast<std::size_t>(bones[i].parent)] * mine;
  }
}

// The chosen skin wins and the default skin fills its gaps. Null means neither has the attachment,
// and the slot is not drawn.
const SkeletonAttachmentData* SkeletonAnimation::attachmentFor(int slot, const std::string& name) const {
  const std::pair<int, std::string> key{slot, name};
  if (!skin_.empty()) {
    if (const SkeletonSkinData* skin = data_->findSkin(skin_)) {
      auto it = skin->attachments.find(key);
      if (it != skin->attachments.end()) return &it->second;
    }
  }
  if (const SkeletonSkinData* def = data_->defaultSkin()) {
    auto it = def->attachments.find(key);
    if (it != def->attachments.end()) return &it->second;
  }
  return nullptr;
}

void SkeletonAnimation::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
  if (poseDirty_) applyPose();
  const float tintR = state.color.r / 255.0f, tintG = state.color.g / 255.0f, tintB = state.color.b / 255.0f;
  const float fade = state.opacity / 255.0f;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const SkeletonSlot& s = slots_[i];
    if (s.attachment_.empty() || s.attachmentAlpha_ <= 0) continue;
    const SkeletonAttachmentData* a = attachmentFor(static_cast<int>(i), s.attachment_);
    if (!a) continue;
    const Color4B color(channel(tintR * s.color_.r * a->color.r), channel(tintG * s.color_.g * a->color.g),
                        channel(tintB * s.color_.b * a->color.b),
                        channel(fade * s.color_.a * a->color.a * s.attachmentAlpha_));
    // Tested after rounding to 8 bits, so a slot too faint to show costs no quad.
    if (color.a == 0) continue;
    // Applied from right to left: the attachment is placed on its bone, the bone in the skeleton,
    // the skeleton in the node's space.
    const Affine t = transform * boneWorld_[static_cast<std::size_t>(s.data_->bone)] *
                     boneLocal(a->x, a->y, a->rotation, a->scaleX, a->scaleY);
    // The rectangle is centred on the attachment's origin, so rotation and scale act around its
    // middle.
    renderer.addQuad(data_->pages()[static_cast<std::size_t>(a->page)].get(), t,
                     Rect(-a->width / 2, -a->height / 2, a->width, a->height), a->uv, color, false, s.data_->additive);
  }
}

void SkeletonAnimation::dumpFields(nlohmann::json& out) const {
  out["animation"] = getCurrentAnimationName(0);
  out["skin"] = skin_;
  out["timeScale"] = timeScale_;
}

}  // namespace eng
