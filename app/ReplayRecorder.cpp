#include "ReplayRecorder.h"

#include <cmath>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/InputPath.h"
#include "scene/Director.h"
#include "sdk/DesktopSdk.h"

ReplayRecorder::ReplayRecorder(ReplayStart start, DesktopSdk& sdk) : start_(std::move(start)), sdk_(sdk) {
  start_.settings.clear();
  for (const auto& e : eng::SettingsStore::instance().all()) start_.settings.push_back({e.key, e.isBool, e.value});
  start_.files.clear();
  eng::FileUtils& files = eng::FileUtils::instance();
  std::size_t total = 0;
  for (const std::string& name : carriedFileNames()) {
    auto bytes = files.readFile(files.writablePath() + name);
    if (!bytes) continue;
    if (start_.files.size() >= kMaxReplayFiles || total + bytes->size() > kMaxReplayStartBytes) {
      // A replay of this run starts without it; the digests will say so.
      eng::logf("replay: the recording leaves out %s: the starting files are over their limit", name.c_str());
      continue;
    }
    total += bytes->size();
    start_.files[name] = std::move(*bytes);
  }
}

ReplayRecorder::~ReplayRecorder() {
  eng::Director::instance().setFrameEndHook({});
  eng::InputPath::instance().setObserver({});
  sdk_.setReportObserver({});
}

unsigned long ReplayRecorder::frame() const {
  return eng::Director::instance().getLoopCount();
}

void ReplayRecorder::begin() {
  // The frame the game got, which a window may have made other than asked.
  const eng::Size size = eng::Director::instance().getFrameSize();
  start_.frameWidth = static_cast<int>(std::lround(size.width));
  start_.frameHeight = static_cast<int>(std::lround(size.height));
  add(digestNow(ReplayEntry::Kind::Digest));
  eng::Director::instance().setFrameEndHook([this] { onFrameEnd(); });
  eng::InputPath::instance().setObserver([this](const eng::InputEvent& event) {
    ReplayEntry e;
    e.kind = ReplayEntry::Kind::Input;
    e.frame = frame();
    e.input = event;
    add(std::move(e));
  });
  sdk_.setReportObserver([this](const std::string& what) {
    ReplayEntry e;
    e.kind = ReplayEntry::Kind::Report;
    e.frame = frame();
    e.report = what;
    add(std::move(e));
  });
}

void ReplayRecorder::add(ReplayEntry entry) {
  if (full_) return;
  lines_ += replayEntryLine(entry);
  lines_ += '\n';
}

void ReplayRecorder::onFrameEnd() {
  if (full_) return;
  if (frame() >= kMaxReplayFrame) {
    // A bundle holds no later frame: the recording ends here.
    fullEnd_ = bundle();
    full_ = true;
    eng::logf("replay: a week of frames recorded; the recording stops at frame %lu", frame());
    return;
  }
  if (frame() % static_cast<unsigned long>(start_.digestEvery) == 0) add(digestNow(ReplayEntry::Kind::Digest));
}

ReplayEntry ReplayRecorder::digestNow(ReplayEntry::Kind kind) {
  ReplayEntry e;
  e.kind = kind;
  e.frame = frame();
  if (kind == ReplayEntry::Kind::End) {
    // The end does not count as a digest the next one builds on: a bundle
    // saved in the middle of a run ends here, the recording goes on.
    DigestTrack copy = track_;
    e.digest = copy.delta(takeStateDigest());
  } else {
    e.digest = track_.delta(takeStateDigest());
  }
  return e;
}

std::string ReplayRecorder::bundle() {
  if (full_) return fullEnd_;
  const ReplayEntry end = digestNow(ReplayEntry::Kind::End);
  return replayStartLine(start_) + "\n" + lines_ + replayEntryLine(end) + "\n";
}

bool ReplayRecorder::write(const std::string& path) {
  return eng::FileUtils::instance().writeFileAtomic(path, bundle());
}
