#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/Script.h"

namespace eng {
class FrameProfile;
class Node;
}  // namespace eng

namespace eng::testing {

// Drives the running app frame by frame: fixed 1/60 s frames, input
// injected in design units through InputPath (the way the window's input
// goes, so a recorder sees both alike), dumps of the whole observable state.
// Without a window each frame is one main loop run as fast as the CPU
// allows; a window installs its own frame runner that also shows the frame
// and keeps to the wall clock. Used by the runner's --script and directly by
// the end-to-end tests.
class Driver {
 public:
  static constexpr float kFrame = 1.0f / 60;

  // The sounds asked for are recorded for the dumps while a driver lives.
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Runs whole frames until `seconds` of simulated time have passed.
  void wait(float seconds);
  void frames(int count);
  // Hands one input to the game through InputPath, without running a frame.
  void input(const InputEvent& event);
  // Finger down, one frame, finger up, one frame.
  void tap(float x, float y);
  // Taps the centre of the topmost node called `name` that is shown (it and
  // every ancestor visible) and takes touches; false, tapping nothing, when
  // there is none.
  bool tapNode(const std::string& name);
  // That node (topmost: drawn last), or null.
  [[nodiscard]] static Node* findTappable(const std::string& name);
  // Finger down at (x1, y1), moves every frame to (x2, y2) over `seconds`,
  // up at the end; one frame after each event.
  void drag(float x1, float y1, float x2, float y2, float seconds);
  void keyBack();
  void background();
  void foreground();
  // Rasterises the current frame into a PNG (needs a shooter).
  bool shot(const std::string& path);
  // The observable state: the scene graph, every settings key, the files of
  // the writable directory and every registered section (run-time
  // parameters, sounds, platform calls...).
  [[nodiscard]] nlohmann::json dump();
  bool dumpToFile(const std::string& path);

  // How a run of steps ended.
  enum class Failure {
    None,
    Output,   // a shot or dump could not be written
    BadLine,  // a step that cannot be carried out (a tap on a node not there)
  };
  // Runs parsed steps; stops at `quit`. Returns false (with a message naming
  // the line) when a step fails; failure() then says how.
  bool run(const std::vector<ScriptStep>& steps, std::string* error);
  [[nodiscard]] Failure failure() const { return failure_; }
  [[nodiscard]] bool quitRequested() const { return quit_; }

  void setShooter(std::function<bool(const std::string&)> shooter) { shooter_ = std::move(shooter); }
  // Runs one frame of kFrame seconds; empty: the director's main loop alone.
  void setFrameRunner(std::function<void(float step)> runner) { frameRunner_ = std::move(runner); }
  // Called after every frame the driver runs (the runner's save trace).
  void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
  // Measures every frame the driver runs into `profile` (null: none).
  void setProfile(FrameProfile* profile) { profile_ = profile; }
  // A named part of the dump, produced when the dump is taken.
  void addDumpSection(const std::string& name, std::function<nlohmann::json()> producer);

  // The scene graph under the running scene, as written into dumps.
  [[nodiscard]] static nlohmann::json dumpSceneGraph();

 private:
  std::function<bool(const std::string&)> shooter_;
  std::function<void(float)> frameRunner_;
  std::function<void()> frameObserver_;
  FrameProfile* profile_ = nullptr;
  std::map<std::string, std::function<nlohmann::json()>> sections_;
  bool quit_ = false;
  Failure failure_ = Failure::None;
};

}  // namespace eng::testing
