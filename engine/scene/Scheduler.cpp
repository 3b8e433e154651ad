#include "scene/Scheduler.h"

#include <algorithm>

#include "scene/Node.h"

namespace eng {

void Scheduler::scheduleUpdate(Node* target) {
  if (!target) return;
  for (auto& u : updates_)
    if (u.target == target && !u.removed) return;
  updates_.push_back({target, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (auto& u : updates_)
    if (u.target == target) u.removed = true;
  if (!walking_) purge();
}

void Scheduler::schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
  for (auto& t : timers_) {
    if (!t.removed && t.target == target && t.key == key) {
      t.interval = interval;
      t.repeat = repeat;
      t.delay = delay;
      t.useDelay = delay > 0;
      t.callback = std::move(callback);
      return;
    }
  }
  if (!target) return;
  timers_.push_back({std::move(callback), target, key, interval, repeat, delay, 0.0f, 0, delay > 0, false, nextId_++});
}

void Scheduler::unschedule(const std::string& key, Node* target) {
  for (auto& t : timers_)
    if (t.target == target && t.key == key) t.removed = true;
  if (!walking_) purge();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
  for (auto& t : timers_)
    if (!t.removed && t.target == target && t.key == key) return true;
  return false;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  for (auto& t : timers_)
    if (t.target == target) t.removed = true;
  for (auto& u : updates_)
    if (u.target == target) u.removed = true;
  if (!walking_) purge();
}

void Scheduler::unscheduleAll() {
  for (auto& t : timers_) t.removed = true;
  for (auto& u : updates_) u.removed = true;
  if (!walking_) purge();
}

void Scheduler::purge() {
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.removed; }),
                 updates_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                timers_.end());
}

void Scheduler::update(float dt) {
  ++walking_;
  // Updates: only those present at the start of the frame.
  const std::size_t nu = updates_.size();
  for (std::size_t i = 0; i < nu; ++i) {
    if (updates_[i].removed) continue;
    Node* target = updates_[i].target;
    if (!target->isRunning()) continue;
    RefPtr<Node> keep(target);  // a node may remove itself inside update
    target->update(dt);
  }

  const std::size_t nt = timers_.size();
  for (std::size_t i = 0; i < nt; ++i) {
    if (timers_[i].removed) continue;
    if (!timers_[i].target->isRunning()) continue;
    RefPtr<Node> keep(timers_[i].target);
    const uint64_t id = timers_[i].id;
    // The vector may grow (and move) while a callback runs, so each access
    // goes through the index; the id guards against a replaced slot.
    auto alive = [&] { return i < timers_.size() && timers_[i].id == id && !timers_[i].removed; };
    // A timer counts every frame it is visited in, the first one included,
    // so a 0.5 s timer set up before the first frame fires in the frame in
    // which 0.5 s have passed.
    timers_[i].elapsed += dt;
    while (alive()) {
      Timer& t = timers_[i];
      const float due = t.useDelay ? t.delay : t.interval;
      // A due time reached to within round-off counts as reached.
      if (due > 0 && t.elapsed + 1e-9 < due) break;
      if (t.useDelay) {
        t.elapsed = std::max(0.0, t.elapsed - t.delay);
        t.useDelay = false;
      } else {
        t.elapsed = due > 0 ? std::max(0.0, t.elapsed - due) : 0;
      }
      Callback cb = t.callback;  // the callback may replace or remove its entry
      const float arg = due > 0 ? due : dt;
      bool last = false;
      if (t.repeat != kRepeatForever) {
        last = t.timesExecuted >= t.repeat;
        ++t.timesExecuted;
      }
      cb(arg);
      if (last && alive()) timers_[i].removed = true;
      if (due <= 0) break;
    }
  }
  --walking_;
  if (!walking_) purge();
}

}  // namespace eng
