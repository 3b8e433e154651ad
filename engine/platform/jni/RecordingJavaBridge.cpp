/*
 * Answers Java calls without a VM: each call is copied into a bounded queue, then given the preset
 * for its method name if the type fits, or else the default. Presets persist across calls until
 * replaced or cleared.
 */
#include "platform/jni/RecordingJavaBridge.h"

#include "base/Log.h"

namespace eng {

JavaValue RecordingJavaBridge::callStatic(const JavaCall& call) {
  if (logCalls_) logf("java call (no Java side): %s", describeJavaCall(call).c_str());
  // Dropping before adding keeps the queue at kMaxRecorded entries or fewer.
  if (calls_.size() >= kMaxRecorded) calls_.pop_front();
  calls_.push_back(RecordedJavaCall{std::string(call.classPath), std::string(call.method), std::string(call.signature),
                                    std::vector<JavaValue>(call.args.begin(), call.args.end())});

  const std::optional<JavaSignature> sig = parseJavaSignature(call.signature);
  // An unreadable signature counts as Void, so a preset string or number is not returned for it.
  const JavaType resultType = sig ? sig->result : JavaType::Void;
  auto it = results_.find(call.method);
  if (it != results_.end() && javaTypeOf(it->second) == resultType) return it->second;
  return defaultJavaValue(resultType);
}

void RecordingJavaBridge::setResult(const std::string& method, JavaValue value) {
  results_[method] = std::move(value);
}

void RecordingJavaBridge::clearResults() {
  results_.clear();
}

std::vector<RecordedJavaCall> RecordingJavaBridge::takeCalls() {
  std::vector<RecordedJavaCall> out(std::make_move_iterator(calls_.begin()), std::make_move_iterator(calls_.end()));
  calls_.clear();
  return out;
}

RecordingJavaBridge& recordingJavaBridge() {
  static RecordingJavaBridge* bridge = new RecordingJavaBridge();  // lives to process end
  return *bridge;
}

}  // namespace eng
