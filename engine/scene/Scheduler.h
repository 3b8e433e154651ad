#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

// Per-frame updates and interval timers, run once per frame by the director.
//
// Order within a frame: every per-frame update (in the order they were
// scheduled), then every timer (in the order they were scheduled).
// Work scheduled during a frame starts from the next frame. A callback may
// unschedule itself or anything else; an unscheduled entry never runs again,
// even later in the same frame. Entries of a node that is not on stage wait.
class Scheduler {
 public:
  // Runs forever (until unscheduled).
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
  using Callback = std::function<void(float dt)>;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;  // holds callbacks bound to nodes
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls `target->update(dt)` every frame.
  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);

  // Calls `callback` every `interval` seconds (0: every frame), the first
  // time after `delay` when it is positive, else after `interval`; `repeat`
  // + 1 times in all (kRepeatForever: until unscheduled). Scheduling an
  // existing (target, key) again replaces its callback, interval, repeat and
  // delay. Time counts from the first frame that runs the timer: one set up
  // between frames counts that frame's delta; one set up during a frame
  // counts from the next frame.
  // A delta larger than the interval fires the timer once per elapsed
  // interval in that frame, so interval counts stay exact.
  void schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay, const std::string& key);
  void unschedule(const std::string& key, Node* target);
  [[nodiscard]] bool isScheduled(const std::string& key, const Node* target) const;
  // Every update and timer of the target.
  void unscheduleAllForTarget(Node* target);
  void unscheduleAll();

  void update(float dt);

 private:
  struct Timer {
    Callback callback;
    Node* target;
    std::string key;
    float interval;
    unsigned repeat;
    float delay;
    double elapsed;  // double: interval counts stay exact over long runs
    unsigned timesExecuted;
    bool useDelay;
    bool removed;
    uint64_t id;
  };
  struct Update {
    Node* target;
    bool removed;
  };
  void purge();
  std::vector<Update> updates_;
  std::vector<Timer> timers_;
  int walking_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace eng
