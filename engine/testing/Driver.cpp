/*
 * Steps the app one fixed frame at a time and turns script steps into input events, frames,
 * pictures and JSON dumps. run maps each step to a public method; the gestures go through input,
 * and nearly everything that takes time ends in frames, the one place where the main loop or the
 * installed runner is called. There quit_ is also set once the director is ending, and nothing
 * here clears it, so later frames and steps are skipped for the rest of the driver's life. dump
 * reads the state left by the last frame and runs none itself.
 */
#include "testing/Driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "audio/AudioEngine.h"
#include "base/FrameProfile.h"
#include "base/Utf8.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/InputPath.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Widget.h"

namespace eng::testing {
namespace {

nlohmann::json dumpNode(const Node* n) {
  nlohmann::json j;
  j["class"] = n->typeName();
  j["name"] = n->getName();
  j["tag"] = n->getTag();
  j["visible"] = n->isVisible();
  // Position and box are in world space, so a node inside a moved or scaled parent is reported
  // where it lands, while z, opacity, scale and rotation are the node's own values.
  const Affine w = n->nodeToWorldTransform();
  const Size s = n->getContentSize();
  const Rect box = w.applyRect(Rect(0, 0, s.width, s.height));
  const Vec2 anchorWorld = w.apply(n->getAnchorPointInPoints());
  j["x"] = anchorWorld.x;
  j["y"] = anchorWorld.y;
  j["box"] = {box.minX(), box.minY(), box.size.width, box.size.height};
  j["z"] = n->getLocalZOrder();
  j["opacity"] = n->getOpacity();
  const Color3B c = n->getColor();
  j["color"] = {c.r, c.g, c.b};
  // Scale and rotation are written only when they differ from 1 and 0, so a missing key means the
  // default.
  if (n->getScaleX() != 1 || n->getScaleY() != 1) j["scale"] = {n->getScaleX(), n->getScaleY()};
  if (n->getRotation() != 0) j["rotation"] = n->getRotation();
  // Runs after the common keys are set, so a type's own fields are added to the same object and
  // would replace a common key of the same name.
  n->dumpFields(j);
  const auto& kids = n->getChildren();
  if (!kids.empty()) {
    nlohmann::json arr = nlohmann::json::array();
    for (const Node* k : kids) arr.push_back(dumpNode(k));
    j["children"] = std::move(arr);
  }
  return j;
}

// The last match in drawing order: children below z 0 draw before their
// parent, the rest after it.
void findTopmost(Node* n, const std::string& name, Node** found) {
  // A hidden node ends the search for its whole subtree, which is what makes every ancestor of a
  // match visible.
  if (!n->isVisible()) return;
  const auto& kids = n->getChildren();
  std::size_t k = 0;
  // Counts on the children being sorted by z, as it stops at the first one not below 0. With z
  // values -1, 0 and 5 the visit order is -1, this node, 0, 5, and each later match overwrites
  // *found.
  for (; k < kids.size() && kids[k]->getLocalZOrder() < 0; ++k) findTopmost(kids[k], name, found);
  if (n->getName() == name) {
    auto* widget = dynamic_cast<ui::Widget*>(n);
    if (widget && widget->isTouchEnabled()) *found = n;
  }
  for (; k < kids.size(); ++k) findTopmost(kids[k], name, found);
}

// Text files are shown whole; anything with a NUL or invalid UTF-8 is
// reported by size only.
bool looksLikeText(const std::string& s) {
  // The UTF-8 check also protects the dump: nlohmann::json throws when it serialises a string that
  // is not valid UTF-8.
  return s.find('\0') == std::string::npos && isValidUtf8(s);
}

// Frames of a duration; what the script parser lets through always fits,
// and a caller's huge or broken value runs the longest step, never a
// wrapped count.
int framesFor(float seconds) {
  // Written as a negated test so that NaN, which fails every comparison, gives 0 frames along with
  // zero and negative values.
  if (!(seconds > 0)) return 0;
  // Rounds to the nearest frame, since 1/60 is not exact in a float: 0.5 s gives 30 frames, 0.008
  // s gives 0, and the cap of 3600 s gives 216000.
  return static_cast<int>(std::lround(std::min(seconds, kMaxStepSeconds) / Driver::kFrame));
}

// Files above this are shown by their size only.
constexpr std::size_t kMaxDumpedFileBytes = std::size_t(1) << 20;

}  // namespace

Driver::Driver() {
  AudioEngine::instance().keepRequests(true);
}

Driver::~Driver() {
  AudioEngine::instance().keepRequests(false);
}

void Driver::frames(int count) {
  for (int i = 0; i < count && !quit_; ++i) {
    if (frameRunner_) {
      frameRunner_(kFrame);
    } else {
      Director::instance().mainLoop(kFrame);
    }
    // Taken before the observer runs, so its cost is added to the frame's total time but not to
    // its work time: a 16 ms frame with a 2 ms observer is recorded as 18 ms.
    const double observed = profile_ ? steadySeconds() : 0;
    if (frameObserver_) frameObserver_();
    Director& director = Director::instance();
    // Frames of a stopped loop (in the background) cost nothing to measure.
    if (profile_ && director.lastFrameSeconds() > 0)
      profile_->add(director.lastFrameWorkSeconds(), director.lastFrameSeconds() + (steadySeconds() - observed));
    // Checked after the observer, so the frame in which the app ends is still observed.
    if (director.isEnding()) quit_ = true;
  }
}

void Driver::wait(float seconds) {
  frames(framesFor(seconds));
}

void Driver::input(const InputEvent& event) {
  InputPath::instance().deliver(event);
}

void Driver::tap(float x, float y) {
  input(InputEvent::touch(InputEvent::Kind::TouchBegan, {x, y}));
  frames(1);
  input(InputEvent::touch(InputEvent::Kind::TouchEnded, {x, y}));
  frames(1);
}

Node* Driver::findTappable(const std::string& name) {
  Node* found = nullptr;
  if (Scene* scene = Director::instance().getRunningScene()) findTopmost(scene, name, &found);
  return found;
}

bool Driver::tapNode(const std::string& name) {
  Node* node = findTappable(name);
  if (!node) return false;
  const Size s = node->getContentSize();
  // The centre is worked out before any frame runs, and node is not used afterwards, because the
  // tap may remove it. The touch then goes by position like any other, so true means the tap was
  // sent, not that this node took it.
  const Vec2 centre = node->convertToWorldSpace({s.width / 2, s.height / 2});
  tap(centre.x, centre.y);
  return true;
}

void Driver::drag(float x1, float y1, float x2, float y2, float seconds) {
  input(InputEvent::touch(InputEvent::Kind::TouchBegan, {x1, y1}));
  frames(1);
  // At least one move is sent, so a drag of 0 seconds still reaches its end point. A 0.5 s drag
  // sends 30 moves and runs 32 frames, counting those after finger down and finger up.
  const int steps = std::max(1, framesFor(seconds));
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    input(InputEvent::touch(InputEvent::Kind::TouchMoved, {x1 + (x2 - x1) * t, y1 + (y2 - y1) * t}));
    frames(1);
  }
  input(InputEvent::touch(InputEvent::Kind::TouchEnded, {x2, y2}));
  frames(1);
}

void Driver::keyBack() {
  input(InputEvent::keyEvent(InputEvent::Kind::KeyPressed, KeyCode::Back));
  // Press and release both arrive before the one frame runs, unlike a tap, which has a frame
  // between them.
  input(InputEvent::keyEvent(InputEvent::Kind::KeyReleased, KeyCode::Back));
  frames(1);
}

void Driver::background() {
  input(InputEvent::plain(InputEvent::Kind::Background));
  frames(1);
}

void Driver::foreground() {
  input(InputEvent::plain(InputEvent::Kind::Foreground));
  frames(1);
}

bool Driver::shot(const std::string& path) {
  if (!shooter_) return false;
  return shooter_(path);
}

void Driver::addDumpSection(const std::string& name, std::function<nlohmann::json()> producer) {
  // A second producer under the same name replaces the first.
  sections_[name] = std::move(producer);
}

nlohmann::json Driver::dumpSceneGraph() {
  const Scene* scene = Director::instance().getRunningScene();
  return scene ? dumpNode(scene) : nlohmann::json();
}

nlohmann::json Driver::dump() {
  nlohmann::json j;
  Director& dir = Director::instance();
  j["frame"] = dir.getTotalFrames();
  j["visibleSize"] = {dir.getVisibleSize().width, dir.getVisibleSize().height};
  j["scene"] = dumpSceneGraph();

  nlohmann::json settings = nlohmann::json::object();
  for (const auto& e : SettingsStore::instance().all()) {
    if (e.isBool) {
      settings[e.key] = e.value != 0;
    } else {
      settings[e.key] = e.value;
    }
  }
  j["settings"] = std::move(settings);

  auto& files = FileUtils::instance();
  nlohmann::json fileList = nlohmann::json::object();
  const std::string dir_ = files.writablePath();
  for (const std::string& name : files.listDirectory(dir_)) {
    // Only regular files, opened without blocking, and only the small ones
    // read: a pipe or a huge file in the folder must not hang or bloat a
    // dump. The rest are named with what they are.
    const std::string path = dir_ + name;
    const FileUtils::ReadResult read = files.readFileChecked(path, kMaxDumpedFileBytes);
    if (read.ok() && looksLikeText(read.data)) {
      fileList[name] = read.data;
    } else if (read.ok()) {
      fileList[name] = {{"bytes", read.data.size()}};
    } else if (read.status == FileUtils::ReadStatus::TooLarge) {
      struct stat st {};
      // A file over the limit was not read, so its size comes from stat, with -1 when that fails
      // too.
      fileList[name] = {{"bytes", ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1}};
    } else if (read.status == FileUtils::ReadStatus::NotRegular) {
      // A file whose read ended in any other status is left out of the list.
      fileList[name] = {{"special", read.reason}};
    }
  }
  j["files"] = std::move(fileList);

  nlohmann::json sounds = nlohmann::json::array();
  for (const auto& r : AudioEngine::instance().takeRequests()) sounds.push_back({{"kind", r.kind}, {"path", r.path}});
  j["sounds"] = std::move(sounds);

  // Sections come last, in name order, so one named like a built-in key, such as "files", replaces
  // it.
  for (auto& [name, producer] : sections_) j[name] = producer();
  return j;
}

bool Driver::dumpToFile(const std::string& path) {
  const std::string text = dump().dump(1);
  return FileUtils::instance().writeFileAtomic(path, text + "\n");
}

bool Driver::run(const std::vector<ScriptStep>& steps, std::string* error) {
  // Only the failure is reset here, not quit_: a run started after a quit carries out no step and
  // returns true.
  failure_ = Failure::None;
  auto fail = [&](Failure how, const ScriptStep& s, const std::string& message) {
    failure_ = how;
    if (error) *error = "line " + std::to_string(s.line) + ": " + message;
    return false;
  };
  for (const ScriptStep& s : steps) {
    if (quit_) break;
    switch (s.kind) {
      case ScriptStep::Kind::Wait:
        wait(s.seconds);
        break;
      case ScriptStep::Kind::Tap:
        tap(s.x1, s.y1);
        break;
      case ScriptStep::Kind::TapNode:
        if (!tapNode(s.name)) return fail(Failure::BadLine, s, "no shown, touch-enabled node named '" + s.name + "'");
        break;
      case ScriptStep::Kind::Drag:
        drag(s.x1, s.y1, s.x2, s.y2, s.seconds);
        break;
      case ScriptStep::Kind::KeyBack:
        keyBack();
        break;
      case ScriptStep::Kind::Background:
        background();
        break;
      case ScriptStep::Kind::Foreground:
        foreground();
        break;
      case ScriptStep::Kind::Shot:
        if (!shot(s.path)) return fail(Failure::Output, s, "cannot write picture '" + s.path + "'");
        break;
      case ScriptStep::Kind::Dump:
        if (!dumpToFile(s.path)) return fail(Failure::Output, s, "cannot write dump '" + s.path + "'");
        break;
      case ScriptStep::Kind::Quit:
        // Ends the run through the check at the top of the loop, so a quit counts as success.
        quit_ = true;
        break;
      case ScriptStep::Kind::Input:
        input(s.input);
        break;
      case ScriptStep::Kind::Frames:
        frames(s.frames);
        break;
    }
  }
  return true;
}

}  // namespace eng::testing
