#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/jni/JavaBridge.h"

namespace eng {

// A call as the recording bridge kept it.
struct RecordedJavaCall {
  std::string classPath;
  std::string method;
  std::string signature;
  std::vector<JavaValue> args;
};

// The desktop default behind the Java seam: there is no Java side, so every
// call is logged, kept (for the headless dump and for tests) and answered
// with a preset result for its method, or with the signature's default.
// The visible desktop stand-in is a JavaBridge of its own and may wrap this.
// The record is bounded: past kMaxRecorded calls the oldest are dropped, so a
// long desktop session does not grow without end. Main thread only.
class RecordingJavaBridge final : public JavaBridge {
 public:
  static constexpr std::size_t kMaxRecorded = 4096;

  JavaValue callStatic(const JavaCall& call) override;

  // Answers later calls of `method` (any class) with `value`; a value of the
  // wrong kind for a call's signature is ignored and the default returned.
  void setResult(const std::string& method, JavaValue value);
  void clearResults();

  [[nodiscard]] const std::deque<RecordedJavaCall>& calls() const { return calls_; }
  // Returns the calls made since the last take and forgets them.
  std::vector<RecordedJavaCall> takeCalls();
  void clearCalls() { calls_.clear(); }
  // Silences the log line per call (the record is still kept).
  void setLogCalls(bool log) { logCalls_ = log; }

 private:
  std::deque<RecordedJavaCall> calls_;
  std::map<std::string, JavaValue, std::less<>> results_;
  bool logCalls_ = true;
};

// The process-wide recording default that javaBridge() falls back to.
[[nodiscard]] RecordingJavaBridge& recordingJavaBridge();

}  // namespace eng
