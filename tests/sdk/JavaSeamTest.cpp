/*
 * Drives the JNI bridge against a real Java VM with a small probe class on the other side. Each
 * test sets an answer or an exception by method name, calls through the seam, and then compares
 * the converted result, the calls the Java side recorded and the log. The VM, its captured output
 * and the Java record are shared by all tests of the process, so the fixture resets them first and
 * looks for VM warnings and pending exceptions at the end. One test swaps the bridge out and has
 * to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "JvmEnvironment.h"
#include "base/Log.h"
#include "platform/jni/JavaBridge.h"
#include "platform/jni/JniBridge.h"
#include "platform/jni/RecordingJavaBridge.h"

namespace {

constexpr const char* kProbe = "com/tessary/testing/Probe";

class JavaSeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset itself runs Java code, so it comes before the captured output is dropped; whatever
    // it prints is then not counted against the test.
    jvmtest::resetJava();
    (void)jvmtest::takeJvmOutput();
    eng::setLogQuiet(true);
    eng::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    // The sink holds this fixture's address and must not outlive it.
    eng::setLogSink({});
    eng::setLogQuiet(false);
    // -Xcheck:jni complains about unchecked exceptions and overfull local
    // frames; none of its warnings may appear.
    const std::string out = jvmtest::takeJvmOutput();
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    // A pending exception would make nearly every later JNI call on this thread invalid, so it is
    // reported in the test that left it behind.
    EXPECT_FALSE(jvmtest::env()->ExceptionCheck());
  }
  bool logged(const std::string& part) const {
    for (const auto& l : log_) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> log_;
};

// Answers are given to the Java side as text whatever the result kind is; expected holds the kind
// the signature asks for.
struct ResultCase {
  const char* method;
  const char* signature;
  const char* javaAnswer;  // null: not configured
  eng::JavaValue expected;
};

TEST_F(JavaSeamTest, ResultsConvertFromEveryKind) {
  const ResultCase cases[] = {
      {"flag", "()Z", "true", true},
      {"flag", "()Z", nullptr, false},
      {"number", "()I", "-42", std::int32_t{-42}},
      {"number", "()I", "2147483647", std::int32_t{2147483647}},
      {"big", "()J", "9000000000", std::int64_t{9000000000LL}},
      {"big", "()J", "-1", std::int64_t{-1}},
      {"ratio", "()F", "0.25", 0.25f},
      {"text", "()Ljava/lang/String;", "hello", std::string("hello")},
      {"text", "()Ljava/lang/String;", "<null>", std::string()},
      {"greeting", "()Ljava/lang/String;", nullptr, std::string("caf\xC3\xA9 \xF0\x9F\x8E\x89")},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " answering " + (c.javaAnswer ? c.javaAnswer : "(nothing)"));
    // Resetting per row drops the previous answer, which the rows with none rely on, and leaves
    // exactly one call in the record to compare.
    jvmtest::resetJava();
    if (c.javaAnswer) jvmtest::setJavaResult(c.method, c.javaAnswer);
    // The untyped call is used because the kind of the result changes from row to row.
    EXPECT_EQ(eng::callJavaStatic(kProbe, c.method, c.signature, {}), c.expected);
    EXPECT_EQ(jvmtest::javaCalls(), std::vector<std::string>{std::string(c.method) + "()"});
  }
}

TEST_F(JavaSeamTest, ArgumentsConvertWithTextOutsideTheBasicPlane) {
  // 1 << 40 is 1099511627776, too large for 32 bits, so a long cut down on the way would show in
  // the record.
  eng::callStaticVoid(kProbe, "all", "(ZIJFLjava/lang/String;[Ljava/lang/String;)V",
                      {true, std::int32_t{-7}, std::int64_t{1} << 40, 1.5f, std::string("caf\xC3\xA9 \xF0\x9F\x8E\x89"),
                       std::vector<std::string>{"a", "", "\xF0\x9F\x8E\x89"}});
  EXPECT_EQ(jvmtest::javaCalls(),
            std::vector<std::string>{
                R"(all(true, -7, 1099511627776, 1.5, "caf\u00e9 \ud83c\udf89", ["a", "", "\ud83c\udf89"]))"});
  // One emoji is one surrogate pair: two UTF-16 units, never four bytes' worth.
  EXPECT_EQ(eng::callStaticInt(kProbe, "length", "(Ljava/lang/String;)I", {std::string("\xF0\x9F\x8E\x89")}), 2);
  // An empty list arrives as an empty array, not as null.
  EXPECT_EQ(eng::callStaticInt(kProbe, "count", "([Ljava/lang/String;)I", {std::vector<std::string>{}}), 0);
}

TEST_F(JavaSeamTest, MalformedUtf8ArrivesAsReplacementCharacters) {
  // Neither 0xFF nor 0xC0 can occur in well-formed UTF-8. Each becomes one replacement character,
  // so the length is a, two replacements and z: 4.
  EXPECT_EQ(eng::callStaticInt(kProbe, "length", "(Ljava/lang/String;)I", {std::string("a\xFF\xC0z")}), 4);
  EXPECT_EQ(jvmtest::javaCalls(), std::vector<std::string>{R"(length("a\ufffd\ufffdz"))"});
}

struct MissingCase {
  const char* classPath;
  const char* method;
  const char* signature;
  eng::JavaValue expected;
  const char* logPart;
};

TEST_F(JavaSeamTest, MissingClassOrMethodYieldsTheDefault) {
  const MissingCase cases[] = {
      {"com/tessary/testing/NoSuchClass", "number", "()I", std::int32_t{0}, "class not found"},
      {"com/tessary/testing/NoSuchClass", "text", "()Ljava/lang/String;", std::string(), "class not found"},
      {kProbe, "noSuchMethod", "()Z", false, "method not found"},
      {kProbe, "noSuchMethod", "()J", std::int64_t{0}, "method not found"},
      {kProbe, "noSuchMethod", "(Ljava/lang/String;)V", std::monostate{}, "method not found"},
      // The method exists, but not with this signature.
      {kProbe, "number", "()J", std::int64_t{0}, "method not found"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(std::string(c.classPath) + "." + c.method + c.signature);
    log_.clear();
    // An answer of 5 is ready for number, so the last row would reveal a bridge that found the
    // method by name and ignored the signature.
    jvmtest::setJavaResult("number", "5");
    eng::JavaValue args[1] = {std::string("x")};
    // Only the row with a string parameter gets an argument. The count has to fit the signature,
    // or the call could be refused before the lookup that is tested here.
    const std::size_t argCount = std::string_view(c.signature).starts_with("(L") ? 1 : 0;
    const eng::JavaCall call{c.classPath, c.method, c.signature, std::span(args, argCount)};
    EXPECT_EQ(eng::javaBridge().callStatic(call), c.expected);
    EXPECT_TRUE(logged(c.logPart));
    EXPECT_FALSE(jvmtest::env()->ExceptionCheck());
  }
  // Setting an answer is not itself recorded, so an empty record proves that no probe method ran
  // in any row.
  EXPECT_TRUE(jvmtest::javaCalls().empty());
}

TEST_F(JavaSeamTest, JavaExceptionIsLoggedClearedAndYieldsTheDefault) {
  // The answer 9 is set as well, so the 0 below can only come from the exception path.
  jvmtest::setJavaResult("number", "9");
  jvmtest::setJavaThrows("number");
  EXPECT_EQ(eng::callStaticInt(kProbe, "number", "()I"), 0);
  EXPECT_TRUE(logged("java exception in Probe.number: java.lang.IllegalStateException: boom in number"));
  EXPECT_FALSE(jvmtest::env()->ExceptionCheck());

  // This method throws by itself, without being told to, and has no result to fall back on.
  eng::callStaticVoid(kProbe, "fail", "()V");
  EXPECT_TRUE(logged("java exception in Probe.fail: java.lang.IllegalArgumentException: probe failed"));
  // The next call works as if nothing had happened.
  EXPECT_EQ(eng::callStaticString(kProbe, "greeting", "()Ljava/lang/String;"), "caf\xC3\xA9 \xF0\x9F\x8E\x89");
}

TEST_F(JavaSeamTest, ManyCallsLeaveTheLocalFrameAsItWas) {
  JNIEnv* env = jvmtest::env();
  jvmtest::setJavaResult("text", "price");
  // Under -Xcheck:jni the VM warns as soon as a frame holds more live local
  // references than it was given room for.
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  // Each round passes a string and an array of three and gets a string back. If even one local
  // reference stayed behind per round, the frame of 16 and the 32 tolerated beyond it would be
  // exceeded after 48 rounds.
  for (int i = 0; i < 10000; ++i) {
    eng::callStaticVoid(
        kProbe, "all", "(ZIJFLjava/lang/String;[Ljava/lang/String;)V",
        {false, std::int32_t{i}, std::int64_t{i}, 0.5f, std::string("s"), std::vector<std::string>{"a", "b", "c"}});
    ASSERT_EQ(eng::callStaticString(kProbe, "text", "()Ljava/lang/String;"), "price");
    // Keeps the Java record from growing to 20000 entries. The reset also forgets the answer, so
    // it has to be set again at once.
    if (i % 1000 == 0) {
      jvmtest::resetJava();
      jvmtest::setJavaResult("text", "price");
    }
  }
  env->PopLocalFrame(nullptr);
  const std::string out = jvmtest::takeJvmOutput();
  EXPECT_EQ(out.find("local refs"), std::string::npos) << out;
}

TEST_F(JavaSeamTest, LeakProbeSeesLeakedLocalReferences) {
  // The probe of the test above must be able to fail: leak on purpose. The
  // VM allows a frame 32 references beyond its capacity before it warns.
  JNIEnv* env = jvmtest::env();
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  // 100 references are well above the 48 (16 and 32) that pass without a warning.
  for (int i = 0; i < 100; ++i) (void)env->NewStringUTF("leak");
  env->PopLocalFrame(nullptr);
  // Reading the output also removes it, so the warning provoked here does not fail the check in
  // TearDown.
  EXPECT_NE(jvmtest::takeJvmOutput().find("local refs"), std::string::npos);
}

TEST_F(JavaSeamTest, ThreadNotYetAttachedIsAttachedAndSeesTheAppClasses) {
  jvmtest::setJavaResult("number", "77");
  int fromThread = -1;
  // The worker has no JNI environment of its own yet. -1 marks a call that never returned, while 0
  // would be the default after a failed lookup; join makes the value visible to this thread.
  std::thread worker([&] { fromThread = eng::callStaticInt(kProbe, "number", "()I"); });
  worker.join();
  EXPECT_EQ(fromThread, 77);
}

TEST_F(JavaSeamTest, WithoutTheJniBridgeCallsGoToTheRecordingDefault) {
  eng::recordingJavaBridge().clearCalls();
  eng::setJavaBridge(nullptr);
  EXPECT_EQ(eng::callStaticInt(kProbe, "number", "()I"), 0);
  // Put back before the assertion below, which may leave the test early; later tests would
  // otherwise talk to the recording bridge instead of Java.
  eng::setJavaBridge(eng::JniBridge::instance());
  ASSERT_EQ(eng::recordingJavaBridge().calls().size(), 1u);
  EXPECT_EQ(eng::recordingJavaBridge().calls()[0].method, "number");
  EXPECT_TRUE(jvmtest::javaCalls().empty());
}

}  // namespace
