/*
 * Reads keyframe tracks from JSON and plays them on a tree of nodes. fromJson() checks the
 * document and returns shared data that playback only reads. When a timeline starts on a node,
 * bind() resolves the targets of the tracks into bound_, and applyFrame() writes a frame's values
 * to those nodes. step() moves frame_ on and decides between going on, wrapping and ending; play()
 * and the goto methods set the range and position, so they work before the start as well.
 */
#include "ui/Timeline.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/Create.h"
#include "scene/Node.h"

namespace eng::ui {

// Clamps t first, so each curve runs from 0 to 1, up to rounding. In between, the Back curves
// leave that range: BackIn at 0.5 is 0.25 * (1.35 - 1.70), about -0.09, and BackOut mirrors it at
// about 1.09.
float applyTimelineEase(TimelineEase ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case TimelineEase::Step:
      return t >= 1 ? 1 : 0;
    case TimelineEase::Linear:
      return t;
    case TimelineEase::SineIn:
      return 1 - std::cos(t * kPi / 2);
    case TimelineEase::SineOut:
      return std::sin(t * kPi / 2);
    case TimelineEase::SineInOut:
      return -0.5f * (std::cos(kPi * t) - 1);
    case TimelineEase::QuadIn:
      return t * t;
    case TimelineEase::QuadOut:
      return -t * (t - 2);
    case TimelineEase::QuadInOut:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case TimelineEase::BackIn:
      return t * t * ((kBack + 1) * t - kBack);
    case TimelineEase::BackOut: {
      const float u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case TimelineEase::BackInOut: {
      constexpr float s = kBack * 1.525f;
      float u = t * 2;
      if (u < 1) return (u * u * ((s + 1) * u - s)) / 2;
      u -= 2;
      return (u * u * ((s + 1) * u + s)) / 2 + 1;
    }
  }
  return t;
}

// --- parsing ---------------------------------------------------------------

namespace {

bool parseEase(const std::string& name, TimelineEase& out) {
  static const std::pair<const char*, TimelineEase> kNames[] = {
      {"step", TimelineEase::Step},       {"linear", TimelineEase::Linear},       {"sineIn", TimelineEase::SineIn},
      {"sineOut", TimelineEase::SineOut}, {"sineInOut", TimelineEase::SineInOut}, {"quadIn", TimelineEase::QuadIn},
      {"quadOut", TimelineEase::QuadOut}, {"quadInOut", TimelineEase::QuadInOut}, {"backIn", TimelineEase::BackIn},
      {"backOut", TimelineEase::BackOut}, {"backInOut", TimelineEase::BackInOut},
  };
  for (const auto& [n, e] : kNames) {
    if (name == n) {
      out = e;
      return true;
    }
  }
  return false;
}

bool parseProperty(const std::string& name, TimelineProperty& out) {
  static const std::pair<const char*, TimelineProperty> kNames[] = {
      {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
      {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
      {"visible", TimelineProperty::Visible},   {"color", TimelineProperty::Color},
  };
  for (const auto& [n, p] : kNames) {
    if (name == n) {
      out = p;
      return true;
    }
  }
  return false;
}

bool finite(const nlohmann::json& v) {
  return v.is_number() && std::isfinite(v.get<double>());
}

// Reads `count` finite numbers from an array of that length.
bool numbers(const nlohmann::json& v, std::size_t count, float* out) {
  if (!v.is_array() || v.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!finite(v[i])) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

bool parseValue(TimelineProperty p, const nlohmann::json& v, TimelineKey& key) {
  switch (p) {
    case TimelineProperty::Position:
      return numbers(v, 2, key.value);
    case TimelineProperty::Scale:
      if (finite(v)) {
        // A single number scales both axes: 1.5 becomes (1.5, 1.5).
        key.value[0] = key.value[1] = v.get<float>();
        return true;
      }
      return numbers(v, 2, key.value);
    case TimelineProperty::Rotation:
      if (!finite(v)) return false;
      key.value[0] = v.get<float>();
      return true;
    case TimelineProperty::Opacity:
      if (!finite(v)) return false;
      key.value[0] = std::clamp(v.get<float>(), 0.0f, 255.0f);
      return true;
    case TimelineProperty::Visible:
      if (!v.is_boolean()) return false;
      key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
      // A boolean has nothing between its values, so this replaces whatever ease the key named. It
      // holds because fromJson() reads the ease before the value.
      key.ease = TimelineEase::Step;
      return true;
    case TimelineProperty::Color:
      if (!numbers(v, 3, key.value)) return false;
      for (float& c : key.value) c = std::clamp(c, 0.0f, 255.0f);
      return true;
  }
  return false;
}

// Frames beyond this are surely a damaged file (about 4.6 hours at 60 fps).
constexpr std::int64_t kMaxFrame = 1'000'000;

}  // namespace

// Nothing half-read gets out: the first bad entry drops the data and reports the reason, if the
// caller gave a place for it. Without tracks the timeline is valid and empty. The fit fields of a
// track keep their defaults here.
std::shared_ptr<TimelineData> TimelineData::fromJson(const nlohmann::json& json, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<TimelineData> {
    if (error) *error = why;
    return nullptr;
  };
  if (!json.is_object()) return fail("timeline is not an object");
  auto data = std::make_shared<TimelineData>();
  int lastKey = 0;
  if (json.contains("tracks")) {
    const auto& tracks = json["tracks"];
    if (!tracks.is_array()) return fail("timeline tracks is not an array");
    for (std::size_t ti = 0; ti < tracks.size(); ++ti) {
      const auto& t = tracks[ti];
      const std::string where = "timeline track " + std::to_string(ti);
      if (!t.is_object()) return fail(where + " is not an object");
      TimelineTrack track;
      if (!t.contains("target") || !t["target"].is_string() || t["target"].get<std::string>().empty())
        return fail(where + ": missing target");
      track.target = t["target"].get<std::string>();
      if (!t.contains("property") || !t["property"].is_string() ||
          !parseProperty(t["property"].get<std::string>(), track.property))
        return fail(where + ": unknown property");
      if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
        return fail(where + ": keys must be a non-empty array");
      for (const auto& k : t["keys"]) {
        TimelineKey key;
        if (!k.is_object() || !k.contains("frame") || !k["frame"].is_number_integer())
          return fail(where + ": a key has no integer frame");
        const auto frame = k["frame"].get<std::int64_t>();
        // Checked as 64-bit before the cast, so a huge number cannot wrap into a valid int.
        if (frame < 0 || frame > kMaxFrame) return fail(where + ": frame out of range");
        key.frame = static_cast<int>(frame);
        // Strictly ascending, so two keys never share a frame and applyFrame() never divides by
        // zero.
        if (!track.keys.empty() && key.frame <= track.keys.back().frame) return fail(where + ": frames must ascend");
        if (k.contains("ease")) {
          if (!k["ease"].is_string() || !parseEase(k["ease"].get<std::string>(), key.ease))
            return fail(where + ": unknown ease");
        }
        if (!k.contains("value") || !parseValue(track.property, k["value"], key))
          return fail(where + ": bad value at frame " + std::to_string(key.frame));
        lastKey = std::max(lastKey, key.frame);
        track.keys.push_back(key);
      }
      data->tracks.push_back(std::move(track));
    }
  }
  data->duration = lastKey;
  if (json.contains("duration")) {
    const auto& d = json["duration"];
    if (!d.is_number_integer() || d.get<std::int64_t>() < 0 || d.get<std::int64_t>() > kMaxFrame)
      return fail("timeline duration must be a frame number");
    // The duration can add a tail but not cut keys off: with the last key at 90, 120 gives 120 and
    // 60 gives 90.
    data->duration = std::max(lastKey, static_cast<int>(d.get<std::int64_t>()));
  }
  return data;
}

// --- playing -----------------------------------------------------------------

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
  return eng::createWith<Timeline>(&Timeline::initWithData, std::move(data));
}

bool Timeline::initWithData(std::shared_ptr<const TimelineData> data) {
  // bind() and applyFrame() use data_ without a check, so null has to stop here.
  if (!data) return false;
  data_ = std::move(data);
  return true;
}

Timeline::~Timeline() = default;

Action* Timeline::clone() const {
  // The copy shares the keyframes and takes the speed and callback, but not the range, position or
  // playing state: it sits at frame 0 until it is played.
  Timeline* t = create(data_);
  t->speed_ = speed_;
  t->lastFrame_ = lastFrame_;
  return t;
}

void Timeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  ended_ = false;
  bind();
  // Shows the frame that a play() before the start asked for; without one it is frame 0.
  applyFrame(frame_);
}

void Timeline::stop() {
  playing_ = false;
  ended_ = true;
  bound_.clear();
  Action::stop();
}

Node* resolveTimelineTarget(Node* root, const std::string& target) {
  if (!root) return nullptr;
  if (target.find('/') == std::string::npos) {
    if (root->getName() == target) return root;
    return root->findDescendantByName(target);
  }
  // With a slash, each part must be a direct child of the node before, and root itself is not
  // matched: "root_P_0/btn_P" looks for root_P_0 in root, then for btn_P in that. A missing part
  // ends the walk with null.
  Node* n = root;
  std::size_t start = 0;
  while (n && start <= target.size()) {
    const std::size_t slash = target.find('/', start);
    const std::string part = target.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    n = n->getChildByName(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return n;
}

// Adds an entry for each track, null or not, so that bound_[i] stays the node of tracks[i].
// Targets are looked up only here: a node added or renamed later is not picked up until the next
// start.
void Timeline::bind() {
  bound_.clear();
  if (!target_) return;
  for (const auto& track : data_->tracks) bound_.emplace_back(resolveTimelineTarget(target_, track.target));
}

void Timeline::play(int fromFrame, int toFrame, bool loop) {
  // The range is not limited by the duration; past its last key a track holds that key's value. An
  // end before the start is raised to it, so play(30, 10, false) has frame 30 as its whole range.
  from_ = std::max(0, fromFrame);
  to_ = std::max(from_, toFrame);
  loop_ = loop;
  frame_ = from_;
  playing_ = true;
  if (target_) applyFrame(frame_);
}

void Timeline::gotoFrameAndPlay(int fromFrame, bool loop) {
  play(fromFrame, getDuration(), loop);
}

void Timeline::gotoFrameAndPause(int frame) {
  from_ = to_ = std::max(0, frame);
  frame_ = from_;
  playing_ = false;
  if (target_) applyFrame(frame_);
}

void Timeline::resume() {
  // A non-looping play that ended rests on to_ and stays stopped, so its callback does not run
  // again.
  if (frame_ < to_ || loop_) playing_ = true;
}

int Timeline::getCurrentFrame() const {
  // A hair of slack so that n steps of 1/60 s land on frame n.
  return static_cast<int>(std::floor(frame_ + 1e-3));
}

void Timeline::step(float dt) {
  if (!playing_ || !target_) return;
  RefPtr<Timeline> keep(this);  // the callback may remove the node
  frame_ += static_cast<double>(dt) * speed_ * kFramesPerSecond;
  if (frame_ + 1e-3 < to_) {
    applyFrame(frame_);
    return;
  }
  if (loop_ && to_ > from_) {
    // Whole spans are taken off, so the overshoot is kept and the loop does not drift: with 10 to
    // 40, frame 41.5 becomes 11.5. A long step may pass several spans but runs the callback once.
    const double span = to_ - from_;
    while (frame_ + 1e-3 >= to_) frame_ -= span;
    // The slack can wrap a hair early: in that range 39.9995 becomes 9.9995 and is lifted to 10.
    if (frame_ < from_) frame_ = from_;
    applyFrame(frame_);
  } else {
    frame_ = to_;
    applyFrame(frame_);
    // Cleared before the callback, which may call play() again; clearing it afterwards would undo
    // that.
    playing_ = false;
  }
  if (lastFrame_) {
    std::function<void()> cb = lastFrame_;
    cb();
  }
}

void Timeline::applyFrame(double frame) {
  for (std::size_t i = 0; i < data_->tracks.size() && i < bound_.size(); ++i) {
    Node* node = bound_[i].get();
    if (!node) continue;
    const TimelineTrack& track = data_->tracks[i];
    const auto& keys = track.keys;
    // The segment holding the frame; before the first key or after the last
    // the nearest key holds.
    float v[3];
    std::size_t k = 0;
    while (k + 1 < keys.size() && keys[k + 1].frame <= frame + 1e-6) ++k;
    const TimelineKey& a = keys[k];
    if (k + 1 >= keys.size() || frame <= a.frame) {
      std::copy(std::begin(a.value), std::end(a.value), v);
    } else {
      const TimelineKey& b = keys[k + 1];
      // The key being left sets the ease. From 0 at frame 10 to 100 at frame 20, frame 15 gives a
      // progress of 0.5: 50 with Linear, 25 with QuadIn.
      const float t = applyTimelineEase(a.ease, static_cast<float>((frame - a.frame) / (b.frame - a.frame)));
      for (int c = 0; c < 3; ++c) v[c] = a.value[c] + (b.value[c] - a.value[c]) * t;
    }
    switch (track.property) {
      case TimelineProperty::Position: {
        Vec2 p{v[0], v[1]};
        // Worked out on each call from the parent's present size, so the animation follows a
        // parent that is resized while it plays.
        if (track.hasFit && node->getParent())
          p += fitOffset(track.fit, track.anchor, track.parentAuthored, node->getParent()->getContentSize());
        node->setPosition(p);
        break;
      }
      case TimelineProperty::Scale:
        node->setScaleX(v[0]);
        node->setScaleY(v[1]);
        break;
      case TimelineProperty::Rotation:
        node->setRotation(v[0]);
        break;
      case TimelineProperty::Opacity:
        node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v[0], 0.0f, 255.0f))));
        break;
      case TimelineProperty::Visible:
        node->setVisible(v[0] >= 0.5f);
        break;
      case TimelineProperty::Color:
        node->setColor({static_cast<uint8_t>(std::lround(v[0])), static_cast<uint8_t>(std::lround(v[1])),
                        static_cast<uint8_t>(std::lround(v[2]))});
        break;
    }
  }
}

}  // namespace eng::ui
