/*
 * Checks the seam between C++ and Java without a VM. Signature texts are first parsed on their own
 * into parameter kinds and a result kind. The remaining tests send calls through the typed
 * callStatic functions into the recording bridge, which checks the arguments against the
 * signature, keeps and logs the call, and answers with a preset or a default. That bridge is
 * shared by the whole process, so the fixture clears it around the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/jni/JavaBridge.h"
#include "platform/jni/RecordingJavaBridge.h"

namespace {

using eng::JavaType;

// For rows that are not valid, params and result are placeholders: the loop moves on before
// comparing them.
struct SignatureCase {
  const char* signature;
  bool valid;
  std::vector<JavaType> params;
  JavaType result;
};

TEST(JavaBridgeTest, SignaturesParseIntoKinds) {
  const SignatureCase cases[] = {
      {"()V", true, {}, JavaType::Void},
      {"()I", true, {}, JavaType::Int},
      {"(I)Ljava/lang/String;", true, {JavaType::Int}, JavaType::String},
      {"([Ljava/lang/String;I[Ljava/lang/String;I)V",
       true,
       {JavaType::StringArray, JavaType::Int, JavaType::StringArray, JavaType::Int},
       JavaType::Void},
      {"(ZJF)Z", true, {JavaType::Bool, JavaType::Long, JavaType::Float}, JavaType::Bool},
      {"", false, {}, JavaType::Void},
      {"V", false, {}, JavaType::Void},
      {"(I", false, {}, JavaType::Void},
      {"(V)V", false, {}, JavaType::Void},
      {"()", false, {}, JavaType::Void},
      {"()VV", false, {}, JavaType::Void},
      {"(Ljava/lang/Object;)V", false, {}, JavaType::Void},
      {"([I)V", false, {}, JavaType::Void},
      {"(Ljava/lang/String)V", false, {}, JavaType::Void},
  };
  for (const SignatureCase& c : cases) {
    SCOPED_TRACE(c.signature);
    const auto sig = eng::parseJavaSignature(c.signature);
    // Asserting the parse outcome first makes the access below safe to reach only for rows that
    // are valid and did parse.
    ASSERT_EQ(sig.has_value(), c.valid);
    if (!sig) continue;
    EXPECT_EQ(sig->params, c.params);
    EXPECT_EQ(sig->result, c.result);
  }
}

class RecordingBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without an installed bridge, calls fall through to the recording one, which is what these
    // tests observe.
    eng::setJavaBridge(nullptr);
    bridge().clearCalls();
    bridge().clearResults();
    eng::setLogQuiet(true);
    // The sink holds this fixture's address, so TearDown has to remove it before the fixture goes
    // away.
    eng::setLogSink([this](std::string_view l) { log_.emplace_back(l); });
  }
  void TearDown() override {
    eng::setLogSink({});
    eng::setLogQuiet(false);
    bridge().clearResults();
  }
  static eng::RecordingJavaBridge& bridge() { return eng::recordingJavaBridge(); }
  std::vector<std::string> log_;
};

TEST_F(RecordingBridgeTest, CallsAreKeptLoggedAndAnsweredWithDefaults) {
  EXPECT_EQ(eng::callStaticInt("com/vexa/sdk/base/QZSDK", "iCSRVG", "()I"), 0);
  EXPECT_EQ(eng::callStaticString("com/vexa/sdk/base/QZSDK", "QZgVeN", "()Ljava/lang/String;"), "");
  // The quote inside the id is there for the log check below, where it must show up escaped.
  eng::callStaticVoid("com/vexa/sdk/base/QZSDK", "QZpae", "(Ljava/lang/String;I)V", {std::string("id\"1"), 1});
  ASSERT_EQ(bridge().calls().size(), 3u);
  EXPECT_EQ(bridge().calls()[2].method, "QZpae");
  EXPECT_EQ(bridge().calls()[2].args, (std::vector<eng::JavaValue>{std::string("id\"1"), std::int32_t{1}}));
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_NE(log_[2].find(R"(QZSDK.QZpae("id\"1", 1))"), std::string::npos) << log_[2];
}

TEST_F(RecordingBridgeTest, PresetResultsAnswerOnlyMatchingKinds) {
  bridge().setResult("iCSRVG", std::int32_t{1});
  // Presets are keyed by method name alone, so the class path used below does not matter. The
  // number 5 does not fit a string result and the default is returned instead.
  bridge().setResult("QZgVeN", std::int32_t{5});  // wrong kind for a string method
  EXPECT_EQ(eng::callStaticInt("c/Q", "iCSRVG", "()I"), 1);
  EXPECT_EQ(eng::callStaticString("c/Q", "QZgVeN", "()Ljava/lang/String;"), "");
}

TEST_F(RecordingBridgeTest, ArgumentsThatDoNotMatchTheSignatureAreRefused) {
  struct Case {
    const char* signature;
    std::vector<eng::JavaValue> args;
  };
  // In order: too few arguments, text for a number, a number for text, a 32-bit number for a long
  // (nothing is widened), one too many, and a parameter type the parser does not accept.
  const Case cases[] = {
      {"(I)V", {}},
      {"(I)V", {std::string("1")}},
      {"(Ljava/lang/String;)V", {std::int32_t{1}}},
      {"(J)V", {std::int32_t{1}}},
      {"()V", {std::int32_t{1}}},
      {"(Ljava/lang/Object;)V", {std::string("x")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    log_.clear();
    // Built only to describe the row when the check below fails; it is not sent.
    const eng::JavaCall call{"c/Q", "m", c.signature, c.args};
    // Through the typed front door, which is what every caller uses.
    switch (c.args.size()) {
      case 0:
        eng::callStaticVoid("c/Q", "m", c.signature);
        break;
      default:
        eng::callStaticVoid("c/Q", "m", c.signature, {c.args[0]});
        break;
    }
    EXPECT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("refused"), std::string::npos) << eng::describeJavaCall(call);
  }
  EXPECT_TRUE(bridge().calls().empty());
}

TEST_F(RecordingBridgeTest, RecordIsBounded) {
  // Otherwise each of the many calls would add a line to log_. The switch belongs to the shared
  // bridge, so it is turned on again after the loop.
  bridge().setLogCalls(false);
  for (std::size_t i = 0; i < eng::RecordingJavaBridge::kMaxRecorded + 10; ++i) {
    eng::callStaticVoid("c/Q", "m", "(I)V", {static_cast<std::int32_t>(i)});
  }
  bridge().setLogCalls(true);
  ASSERT_EQ(bridge().calls().size(), eng::RecordingJavaBridge::kMaxRecorded);
  // The calls carry 0, 1, 2 and so on; with ten more than fit, 0 to 9 have dropped out and the
  // oldest one kept carries 10.
  EXPECT_EQ(bridge().calls().front().args[0], eng::JavaValue(std::int32_t{10}));
  EXPECT_EQ(bridge().takeCalls().size(), eng::RecordingJavaBridge::kMaxRecorded);
  EXPECT_TRUE(bridge().calls().empty());
}

}  // namespace
