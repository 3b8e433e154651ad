/*
 * Drives the native SDK wrapper functions through JNI against a Java double that records each call
 * as a line of text and can be given an answer to return or told to throw. One table compares the
 * recorded line with the expected one, so it checks the method name, the argument order and the
 * text conversion together. A second table prepares an answer and compares what the wrapper hands
 * back, and a last test covers methods that throw. The double keeps its state between calls, so it
 * is reset before each test and again before each table row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JvmEnvironment.h"
#include "base/Log.h"
#include "sdk/PrivacyWebTool.h"
#include "sdk/QZSDK.h"

namespace {

class QZSDKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset drops recorded calls and prepared answers left by an earlier test. The JVM output
    // printed so far is then taken and discarded, so that TearDown judges only what this test
    // caused.
    jvmtest::resetJava();
    (void)jvmtest::takeJvmOutput();
    eng::setLogQuiet(true);
  }
  void TearDown() override {
    eng::setLogQuiet(false);
    // HotSpot's JNI checker, when it is on, reports misuse in lines containing WARNING. Such
    // misuse may not change any result, so the output is searched after each test and printed in
    // full on a match.
    const std::string out = jvmtest::takeJvmOutput();
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  }
};

// The second text has a two-byte and a four-byte UTF-8 sequence. The four-byte one lies outside
// the basic plane, so Java must hold it as the surrogate pair d83c df89. JNI's own modified UTF-8
// has no four-byte form, so a plain NewStringUTF would not convert it properly.
const char* const kTwo[] = {"a1", "caf\xC3\xA9 \xF0\x9F\x8E\x89"};
const char* const kOne[] = {"d2b7f49013ce6a58"};
// The null entry must reach Java as an empty string at the same index, as the "null text" row
// expects.
const char* const kWithNull[] = {"x", nullptr};

struct CallCase {
  const char* name;
  std::function<void()> call;
  const char* expected;  // the double's record line
};

// Each native function reaches its static method (found only with the exact
// JNI signature) with the argument values converted.
TEST_F(QZSDKTest, EveryFunctionCallsItsMethodWithItsArguments) {
  const CallCase cases[] = {
      {"initBannerNav", [] { initBannerNav(kOne, 1, 1, 0); }, R"(iBNav(["d2b7f49013ce6a58"], 1, 1, 0))"},
      {"initInterstitialGroup", [] { initInterstitialGroup(kTwo, 2); }, R"(iIG(["a1", "caf\u00e9 \ud83c\udf89"]))"},
      {"initRewardVideoGroup", [] { initRewardVideoGroup(kOne, 1); }, R"(iRVG(["d2b7f49013ce6a58"]))"},
      {"showInterstitialGroup", [] { (void)showInterstitialGroup(); }, "shIG()"},
      {"showInterstitialGroupInterval", [] { (void)showInterstitialGroupInterval(30); }, "shIGI(30)"},
      {"isCanShowInterstitialGroup", [] { (void)isCanShowInterstitialGroup(); }, "iCSIG()"},
      {"isCanShowInterstitialGroupInterval", [] { (void)isCanShowInterstitialGroupInterval(5); }, "iCSIGI(5)"},
      {"isCanShowRewardVideoGroup", [] { (void)isCanShowRewardVideoGroup(); }, "iCSRVG()"},
      {"showRewardVideoGroup", [] { showRewardVideoGroup(); }, "shRVG()"},
      {"showBanner", [] { showBanner(); }, "shB()"},
      {"removeBanner", [] { removeBanner(); }, "rvB()"},
      {"submitScoreToCatagory", [] { submitScoreToCatagory(-3, "CgkIlb"); }, R"(sbScTC(-3, "CgkIlb"))"},
      {"showLeaderboard", [] { showLeaderboard("lb"); }, R"(shLb("lb"))"},
      {"showGameCenter", [] { showGameCenter(); }, "shGC()"},
      {"authenticateLocalPlayer", [] { authenticateLocalPlayer(); }, "gcahLP()"},
      {"reportAchievement", [] { reportAchievement("caf\xC3\xA9 \xF0\x9F\x8E\x89"); },
       R"(rtAm("caf\u00e9 \ud83c\udf89"))"},
      {"showAchievements", [] { showAchievements(); }, "shAm()"},
      {"purchase", [] { purchase("com.palvetta.quillon.4wcoins", 1); }, R"(QZpae("com.palvetta.quillon.4wcoins", 1))"},
      {"declareNoneConsumableProducts", [] { declareNoneConsumableProducts(kTwo, 2); },
       R"(dcNCP(["a1", "caf\u00e9 \ud83c\udf89"], 2))"},
      {"getAllProductsInfo", [] { getAllProductsInfo(kTwo, 2, nullptr, 0); },
       R"(gAPIN(["a1", "caf\u00e9 \ud83c\udf89"], 2, [], 0))"},
      {"getAllProductsInfo null text", [] { getAllProductsInfo(kWithNull, 2, kOne, 1); },
       R"(gAPIN(["x", ""], 2, ["d2b7f49013ce6a58"], 1))"},
      {"rateAppSystem", [] { rateAppSystem("com.palvetta.quillon", "159"); },
       R"(sRaAp("com.palvetta.quillon", "159"))"},
      {"shareAppAllUrl", [] { shareAppAllUrl("I got 5", "", "pkg", "id"); }, R"(saAAU("I got 5", "", "pkg", "id"))"},
      {"sendMailUrl", [] { sendMailUrl("help@x", "", "Tessary_ANDROID_2.1_Feedback", ""); },
       R"(sdMaU("help@x", "", "Tessary_ANDROID_2.1_Feedback", ""))"},
      {"getVersionName", [] { (void)getVersionName(); }, "QZgVeN()"},
      {"faceBook", [] { faceBook("page", "42"); }, R"(QZFB("page", "42"))"},
      {"instagram", [] { instagram("insta"); }, R"(QZIg("insta"))"},
      {"twitter", [] { twitter("tw"); }, R"(QZTt("tw"))"},
      {"copyFileFromAssetsToSDCard", [] { copyFileFromAssetsToSDCard("temp/quillon", "/data/quillon"); },
       R"(cFFATSDC("temp/quillon", "/data/quillon"))"},
      {"addDayStartLevel", [] { addDayStartLevel(); }, "aDStLl()"},
      {"addDayCompleteLevel", [] { addDayCompleteLevel(); }, "aDClLl()"},
      {"sucPassLevel", [] { sucPassLevel(); }, "SPLl()"},
      {"setGDPRResult", [] { setGDPRResult(1); }, "sGRRlt(1)"},
      {"isGDPRRegion", [] { (void)isGDPRRegion(); }, "isGDPRRegion()"},
      {"clearQZSDKAllData", [] { clearQZSDKAllData(); }, "crAlDt()"},
      {"initLocalVideo", [] { initLocalVideo("intro", 2, 3); }, R"(itLlV("intro", 2, 3))"},
      {"ifSucFetchLocalVideo", [] { (void)ifSucFetchLocalVideo(); }, "iScLV()"},
      {"showLocalVideo", [] { showLocalVideo(); }, "swLV()"},
      {"getBannerHeightPx", [] { (void)getBannerHeightPx(); }, "gBHPx()"},
      {"isIphoneX", [] { (void)isIphoneX(); }, "iIneX()"},
      {"openStore", [] { openStore(); }, "QZOpSo()"},
      {"openPrivacyWeb", [] { openPrivacyWeb("#", "1", "#", "https://p.example/privacy"); },
       R"(openPrivacyWeb("#", "1", "#", "https://p.example/privacy"))"},
      {"closeHtml", [] { closeHtml(); }, "closeHtml()"},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.name);
    jvmtest::resetJava();
    c.call();
    // The whole list is compared, so a missing call, a second call or an extra helper call fails
    // the row as surely as a wrong argument does.
    EXPECT_EQ(jvmtest::javaCalls(), std::vector<std::string>{c.expected});
  }
}

// Numbers are turned into text by the lambda, which lets int and string wrappers share one table.
// A null answer means that nothing is prepared for the method and the wrapper's default is
// expected.
struct ResultCase {
  const char* method;
  const char* answer;
  std::function<std::string()> call;
  std::string expected;
};

TEST_F(QZSDKTest, ResultsComeBackAndDefaultWhenUnanswered) {
  // The 3 from iCSIGI shows that an int passes through unchanged and is not reduced to 0 or 1. The
  // answer "<null>" is special to the double: it comes back as an empty string, not as its own
  // text.
  const ResultCase cases[] = {
      {"iCSRVG", "1", [] { return std::to_string(isCanShowRewardVideoGroup()); }, "1"},
      {"iCSRVG", nullptr, [] { return std::to_string(isCanShowRewardVideoGroup()); }, "0"},
      {"iCSIGI", "3", [] { return std::to_string(isCanShowInterstitialGroupInterval(9)); }, "3"},
      {"isGDPRRegion", "1", [] { return std::to_string(isGDPRRegion()); }, "1"},
      {"gBHPx", "150", [] { return std::to_string(getBannerHeightPx()); }, "150"},
      {"QZgVeN", "2.1", [] { return getVersionName(); }, "2.1"},
      {"QZgVeN", "<null>", [] { return getVersionName(); }, ""},
      {"QZgVeN", "v\xC3\xA9", [] { return getVersionName(); }, "v\xC3\xA9"},
      {"shIGI", "shown", [] { return showInterstitialGroupInterval(1); }, "shown"},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + (c.answer ? c.answer : "(nothing)"));
    // Without this reset the second row would still see the "1" prepared by the first and could
    // not observe the default 0.
    jvmtest::resetJava();
    if (c.answer) jvmtest::setJavaResult(c.method, c.answer);
    EXPECT_EQ(c.call(), c.expected);
  }
}

TEST_F(QZSDKTest, ThrowingMethodYieldsTheDefault) {
  // An answer of 1 is prepared as well, so the 0 below can come only from the exception and not
  // from an unanswered method.
  jvmtest::setJavaResult("iCSRVG", "1");
  jvmtest::setJavaThrows("iCSRVG");
  EXPECT_EQ(isCanShowRewardVideoGroup(), 0);
  jvmtest::setJavaThrows("QZgVeN");
  EXPECT_EQ(getVersionName(), "");
  // A Java exception stays pending on the thread until it is cleared, and most JNI calls are not
  // allowed meanwhile. The wrappers therefore have to clear it themselves before returning their
  // default.
  EXPECT_FALSE(jvmtest::env()->ExceptionCheck());
}

}  // namespace
