#include "ReplayPlayer.h"

#include "base/Log.h"
#include "platform/InputPath.h"
#include "scene/Director.h"
#include "sdk/DesktopSdk.h"

namespace {

unsigned long loopCount() {
  return eng::Director::instance().getLoopCount();
}

}  // namespace

ReplayPlayer::ReplayPlayer(const ReplayBundle& bundle, DesktopSdk& sdk, bool verify)
    : bundle_(bundle), sdk_(sdk), verify_(verify) {}

ReplayPlayer::~ReplayPlayer() {
  eng::Director::instance().setFrameEndHook({});
  sdk_.setReportSource({}, {});
}

void ReplayPlayer::begin() {
  sdk_.setReportSource([this] { return reportsNow(); },
                       [this](const std::string& what) {
                         const std::string why = "the stand-in has no report \"" + what + "\" to give";
                         if (verify_) {
                           differ(loopCount(), why);
                         } else {
                           eng::logf("replay: frame %lu: %s", loopCount(), why.c_str());
                         }
                       });
  eng::Director::instance().setFrameEndHook([this] { onFrameEnd(); });
  // The hook runs at the end of a frame, so what is due before the first one is played here.
  atFrame(loopCount());
}

void ReplayPlayer::onFrameEnd() {
  if (!finished_) atFrame(loopCount());
}

// Given Input 7, Report 7, Input 8, the call for frame 7 delivers one input and stops at the
// report, reportsNow() takes that while the frame runs, and the call for 8 delivers the last
// input.
void ReplayPlayer::atFrame(unsigned long frame) {
  const std::vector<ReplayEntry>& entries = bundle_.entries;
  // Reports of an earlier frame that no pump of the stand-in asked for.
  while (next_ < entries.size() && entries[next_].frame < frame && !finished_) {
    const ReplayEntry& e = entries[next_++];
    const std::string why = "the stand-in never gave its report \"" + e.report + "\"";
    if (verify_) {
      differ(e.frame, why);
    } else {
      eng::logf("replay: frame %lu: %s", e.frame, why.c_str());
    }
  }
  while (next_ < entries.size() && entries[next_].frame == frame && !finished_) {
    const ReplayEntry& e = entries[next_];
    if (e.kind == ReplayEntry::Kind::Report) return;  // given during this frame
    ++next_;
    switch (e.kind) {
      case ReplayEntry::Kind::Input:
        eng::InputPath::instance().deliver(e.input);
        break;
      case ReplayEntry::Kind::Digest:
        check(e);
        break;
      case ReplayEntry::Kind::End:
        check(e);
        // On a mismatch check() has already ended the director through differ().
        if (!finished_) {
          finished_ = true;
          eng::Director::instance().end();
        }
        return;
      case ReplayEntry::Kind::Report:
        break;
    }
  }
}

std::vector<std::string> ReplayPlayer::reportsNow() {
  std::vector<std::string> out;
  const unsigned long frame = loopCount();
  const std::vector<ReplayEntry>& entries = bundle_.entries;
  // Each report goes out once: a second request in the same frame gets an empty list.
  while (next_ < entries.size() && entries[next_].frame == frame && entries[next_].kind == ReplayEntry::Kind::Report) {
    out.push_back(entries[next_++].report);
  }
  return out;
}

void ReplayPlayer::check(const ReplayEntry& entry) {
  const nlohmann::json& recorded = track_.apply(entry.digest);
  const bool last = entry.kind == ReplayEntry::Kind::End;
  if (!verify_) {
    // Without verify the state is taken just once, at the End, and checked_ stays 0.
    if (last) final_ = takeStateDigest();
    return;
  }
  nlohmann::json now = takeStateDigest();
  ++checked_;
  const std::vector<std::string> differences = digestDifferences(recorded, now);
  if (!differences.empty()) {
    std::string what;
    for (const std::string& d : differences) what += (what.empty() ? "" : "; ") + d;
    differ(entry.frame, what);
    return;
  }
  if (last) final_ = std::move(now);
}

void ReplayPlayer::differ(unsigned long frame, const std::string& what) {
  // Later calls change nothing, so the message names the first difference met.
  if (!difference_.empty()) return;
  difference_ = "frame " + std::to_string(frame) + ": " + what;
  finished_ = true;
  eng::Director::instance().end();
}

void ReplayPlayer::stoppedEarly(const std::string& how) {
  if (finished_) return;
  const std::string why = how + "; the recording goes on to frame " + std::to_string(bundle_.endFrame());
  // When verifying, a run cut short counts as a difference and final_ stays null; otherwise the
  // state reached becomes the final digest.
  if (verify_) {
    differ(loopCount(), why);
  } else {
    eng::logf("replay: frame %lu: %s", loopCount(), why.c_str());
    finished_ = true;
    final_ = takeStateDigest();
  }
}
