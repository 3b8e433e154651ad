#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "actions/Action.h"
#include "base/Math.h"
#include "base/Ref.h"
#include "ui/Fit.h"

namespace eng {
class Node;
}

namespace eng::ui {

// How a timeline value moves from one key to the next.
enum class TimelineEase {
  Step,  // holds the key's value until the next key
  Linear,
  SineIn,
  SineOut,
  SineInOut,
  QuadIn,
  QuadOut,
  QuadInOut,
  BackIn,
  BackOut,
  BackInOut,
};

// The eased progress for t in [0, 1].
[[nodiscard]] float applyTimelineEase(TimelineEase ease, float t);

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Color };

struct TimelineKey {
  int frame = 0;
  float value[3] = {0, 0, 0};                // x/y, sx/sy, degrees, 0..255, 0/1, r/g/b
  TimelineEase ease = TimelineEase::Linear;  // towards the next key
};

// One property of one node over time. `target` names the node: a name
// searched depth-first under the timeline's root (the root itself first), or
// a path of names from the root's direct children ("root_P_0/btn_P").
//
// Position keys are authored in the parent's authored space; a layout fitted
// to another size moves its nodes, and the keys move with them by the same
// rule (`fit`), so an animated top bar still lands at the top.
struct TimelineTrack {
  std::string target;
  TimelineProperty property = TimelineProperty::Position;
  std::vector<TimelineKey> keys;  // ascending frames, at least one
  bool hasFit = false;
  FitRule fit;
  Vec2 anchor;          // the node's anchor, for stretched nodes
  Size parentAuthored;  // the parent's size as authored
};

// The node a track's target names under `root`; null when there is none.
[[nodiscard]] Node* resolveTimelineTarget(Node* root, const std::string& target);

// The keyframes of one layout, shared by every timeline made from it.
struct TimelineData {
  int duration = 0;  // last frame
  std::vector<TimelineTrack> tracks;

  // Reads the "timeline" object of a layout document; null (with the reason
  // in `error`) when it is malformed.
  static std::shared_ptr<TimelineData> fromJson(const nlohmann::json& json, std::string* error);
};

// Plays a layout's keyframes on the nodes under the node it runs on, at 60
// frames a second (the frame rate of layouts, whatever the display's).
//
// Run it on the layout's root with runAction; play(from, to, loop) then moves
// every keyed node to the values of frame `from` at once and advances with
// the frame time, interpolating between keys. A play that is not looping
// stays on frame `to` when it gets there, calls the last-frame callback once
// and idles on the node until it is played again or removed; a looping one
// wraps to `from` and calls the callback at each wrap.
//
// play() may be called before or after runAction. stop() ends the timeline:
// it stops playing and leaves its node (as the node's stopAllActions would);
// pause() keeps it on the node for resume() or another play().
class Timeline : public Action {
 public:
  static constexpr float kFramesPerSecond = 60.0f;

  static Timeline* create(std::shared_ptr<const TimelineData> data);

  void play(int fromFrame, int toFrame, bool loop);
  void gotoFrameAndPlay(int fromFrame, int toFrame, bool loop) { play(fromFrame, toFrame, loop); }
  // Plays from `fromFrame` to the last frame.
  void gotoFrameAndPlay(int fromFrame, bool loop);
  // Shows one frame and holds it.
  void gotoFrameAndPause(int frame);
  void pause() { playing_ = false; }
  void resume();
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] int getCurrentFrame() const;
  [[nodiscard]] int getStartFrame() const { return from_; }
  [[nodiscard]] int getEndFrame() const { return to_; }
  [[nodiscard]] int getDuration() const { return data_ ? data_->duration : 0; }
  void setTimeSpeed(float speed) { speed_ = speed; }
  [[nodiscard]] float getTimeSpeed() const { return speed_; }
  // The callback may play the timeline again, or remove its node.
  void setLastFrameCallFunc(std::function<void()> callback) { lastFrame_ = std::move(callback); }
  void clearLastFrameCallFunc() { lastFrame_ = nullptr; }

  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  [[nodiscard]] bool isDone() const override { return ended_; }
  [[nodiscard]] Action* clone() const override;

 protected:
  friend CreateAccess;
  Timeline() = default;
  ~Timeline() override;

 private:
  bool initWithData(std::shared_ptr<const TimelineData> data);
  void bind();
  void applyFrame(double frame);

  std::shared_ptr<const TimelineData> data_;
  std::vector<RefPtr<Node>> bound_;  // per track; null when its node is missing
  int from_ = 0, to_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  bool ended_ = false;
  double frame_ = 0;
  float speed_ = 1;
  std::function<void()> lastFrame_;
};

}  // namespace eng::ui
