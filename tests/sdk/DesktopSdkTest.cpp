// The desktop stand-in of the app's Java part, on its own: its switches, the
// asset copy, its record of calls and the addresses it builds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/EngineFixture.h"
#include "io/FileUtils.h"
#include "platform/jni/JavaBridge.h"
#include "sdk/DesktopSdk.h"
#include "sdk/JavaClasses.h"
#include "sdk/QZSDK.h"

namespace {

// The stand-in installed behind the seam over the shared fixture's data
// folder, with a second scratch folder as its assets and addresses recorded
// only.
class DesktopSdkFixture : public testkit::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    eng::FileUtils::instance().addSearchPath(assets_.path());
    DesktopSdkOptions o;
    o.recordUrlsOnly = true;
    sdk_ = std::make_unique<DesktopSdk>(o);
    sdk_->keepCalls(true);
    eng::setJavaBridge(sdk_.get());
  }
  void TearDown() override {
    // The bridge holds a plain pointer to the object sdk_ owns, so it is cleared before the object
    // is destroyed. In the other order, a Java call in between would go through a dangling
    // pointer.
    eng::setJavaBridge(nullptr);
    sdk_.reset();
    EngineFixture::TearDown();
  }

  testing_support::ScratchDir assets_;
  std::unique_ptr<DesktopSdk> sdk_;
};

TEST(DesktopSdkSwitches, AreAppliedOrRefusedWithAMessage) {
  using O = DesktopSdkOptions;
  // holds reads the options after an accepted text. Rows with ok false leave it null, because the
  // loop does not call it for them. An accepted value is taken exactly as written: "currency=EUR "
  // keeps its trailing space. Numbers must be complete and in range, so "3s", an empty value, -1
  // and nan are refused.
  struct Case {
    const char* text;
    bool ok;
    std::function<bool(const O&)> holds;
  } const cases[] = {
      {"video=none", true, [](const O& o) { return !o.videos; }},
      {"video=ready", true, [](const O& o) { return o.videos; }},
      {"video-delay=0.5", true, [](const O& o) { return o.videoDelay == 0.5f; }},
      {"interstitial=none", true, [](const O& o) { return !o.interstitials; }},
      {"ad-seconds=0", true, [](const O& o) { return o.adSeconds == 0; }},
      {"purchase=fail", true, [](const O& o) { return o.purchase == O::Purchase::Fail; }},
      {"purchase=ok", true, [](const O& o) { return o.purchase == O::Purchase::Ok; }},
      {"consent=skip", true, [](const O& o) { return o.consent == O::Consent::Skip; }},
      {"consent=ask", true, [](const O& o) { return o.consent == O::Consent::Ask; }},
      {"price=fail", true, [](const O& o) { return !o.prices; }},
      {"currency=EUR ", true, [](const O& o) { return o.currency == "EUR "; }},
      {"version=2.1", true, [](const O& o) { return o.versionName == "2.1"; }},
      {"video=maybe", false, nullptr},
      {"video-delay=-1", false, nullptr},
      {"video-delay=nan", false, nullptr},
      {"ad-seconds=3s", false, nullptr},
      {"ad-seconds=", false, nullptr},
      {"purchase=", false, nullptr},
      {"=ok", false, nullptr},
      {"video", false, nullptr},
      {"colour=red", false, nullptr},
      {"currency=an extremely long currency text", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh options for each row, so a value set by an earlier row cannot satisfy a later check.
    O o;
    std::string error;
    EXPECT_EQ(applyDesktopSdkSetting(c.text, &o, &error), c.ok);
    if (c.ok) {
      EXPECT_TRUE(c.holds(o));
    } else {
      // A refusal must explain itself, and the message has to contain "--sdk". find returns npos
      // when the text is absent, which an empty message would also give.
      EXPECT_NE(error.find("--sdk"), std::string::npos) << error;
    }
  }
}

TEST_F(DesktopSdkFixture, AssetCopyTakesOnlyNamesInsideTheAssets) {
  assets_.put("temp/quillon", "package");
  // The two files hold different texts, so a copy that read the wrong one shows up in the content
  // comparison below.
  dir_.put("secret", "do not read");
  struct Case {
    const char* asset;
    bool copied;
  } const cases[] = {
      {"temp/quillon", true}, {"temp/missing", false},      {"", false},        {"/etc/hostname", false},
      {"../secret", false},   {"temp/../../secret", false}, {"temp/..", false}, {"temp\\quillon", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset);
    // Target and log are reset for each row. Otherwise "package" from the first, successful row
    // would still be in the target, and one logged refusal would satisfy all the later rows.
    dir_.put("copy", "old");
    log_.clear();
    copyFileFromAssetsToSDCard(c.asset, (dir_ / "copy").c_str());
    EXPECT_EQ(dir_.get("copy"), c.copied ? "package" : "old") << "a refused copy leaves the target alone";
    if (!c.copied) {
      EXPECT_TRUE(logged("desktop sdk")) << "refusals are logged";
    }
  }
  // No target, or one that cannot be written: logged, nothing else.
  log_.clear();
  // Both calls share one cleared log, and each must leave its own message: an empty target gives
  // "no target", a target in a folder that does not exist gives "cannot copy".
  copyFileFromAssetsToSDCard("temp/quillon", "");
  copyFileFromAssetsToSDCard("temp/quillon", (dir_ / "no/such/dir/copy").c_str());
  EXPECT_TRUE(logged("no target"));
  EXPECT_TRUE(logged("cannot copy"));
}

// A package copy already in place is kept as it is (writing it again needs
// room for a second copy, and fails on a full disk although nothing is
// missing); a pipe in its place is set aside instead of blocking the copy.
TEST_F(DesktopSdkFixture, AssetCopyKeepsAGoodCopyAndSetsAPipeAside) {
  assets_.put("temp/quillon", "package");
  dir_.put("quillon", "package");
  // The inode number identifies the file behind the name. A new file moved into place would
  // normally carry another number, although its content would compare equal.
  struct stat before {};
  ASSERT_EQ(::stat((dir_ / "quillon").c_str(), &before), 0);
  copyFileFromAssetsToSDCard("temp/quillon", (dir_ / "quillon").c_str());
  struct stat after {};
  ASSERT_EQ(::stat((dir_ / "quillon").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the identical copy was written again";

  // An older, different copy is replaced.
  dir_.put("quillon", "older package");
  // Being present is not enough to be kept: the content differs from the asset, so the copy has to
  // replace it.
  copyFileFromAssetsToSDCard("temp/quillon", (dir_ / "quillon").c_str());
  EXPECT_EQ(dir_.get("quillon"), "package");

  // mkfifo fails when the name is already taken, so the regular file has to go first.
  std::filesystem::remove(dir_ / "quillon");
  // Opening a pipe for reading waits until someone opens it for writing. Nobody does here, so a
  // copy that simply opened the old target to compare it would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "quillon").c_str(), 0644), 0);
  log_.clear();
  copyFileFromAssetsToSDCard("temp/quillon", (dir_ / "quillon").c_str());
  EXPECT_EQ(dir_.get("quillon"), "package");
  // The pipe is renamed, not deleted: it is still a pipe under the new name, while "quillon" now
  // holds the package.
  EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "quillon.damaged-1"));
  EXPECT_TRUE(logged("named pipe"));
}

TEST_F(DesktopSdkFixture, EveryCallIsRecordedWithItsNativeNameAndTakenOnce) {
  // This wrapper reaches Java as QZpae. The record keeps that as "method" and adds the readable
  // native name as "name".
  purchase("com.example.pack", 1);
  (void)isCanShowRewardVideoGroup();
  // A call made directly through the seam, to a class the wrappers do not use here. It is recorded
  // under the last part of its class path and gets no "name" entry.
  eng::callStaticVoid("com/example/Other", "nothing", "()V");
  const nlohmann::json calls = sdk_->takeCallsJson();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0]["class"], "QZSDK");
  EXPECT_EQ(calls[0]["method"], "QZpae");
  EXPECT_EQ(calls[0]["name"], "purchase");
  // Arguments keep their JSON types: the product is a string and the 1 a number, not "1".
  EXPECT_EQ(calls[0]["args"], nlohmann::json::parse(R"(["com.example.pack", 1])"));
  EXPECT_EQ(calls[1]["name"], "isCanShowRewardVideoGroup");
  EXPECT_EQ(calls[2]["class"], "Other");
  EXPECT_FALSE(calls[2].contains("name"));
  // Taking the calls empties the record, so a second take straight after finds nothing.
  EXPECT_TRUE(sdk_->takeCallsJson().empty());

  // A long session keeps only the newest calls.
  for (std::size_t i = 0; i < DesktopSdk::kMaxRecorded + 5; ++i) showGameCenter();
  EXPECT_EQ(sdk_->takeCallsJson().size(), DesktopSdk::kMaxRecorded);

  // Unless asked, nothing is kept: a game played in the window for hours
  // holds no record of its calls.
  showGameCenter();
  // One call was recorded just before this. Switching recording off must drop it too, not merely
  // stop further ones.
  sdk_->keepCalls(false);
  EXPECT_TRUE(sdk_->takeCallsJson().empty());
  showGameCenter();
  EXPECT_TRUE(sdk_->takeCallsJson().empty());
}

TEST_F(DesktopSdkFixture, AnswersWithoutADisplayAndDefaultsForTheRest) {
  // Answers of different types are turned into text so that one table can hold them:
  // std::to_string makes false "0" and true "1".
  struct Case {
    const char* what;
    std::function<std::string()> call;
    std::string expected;
  } const cases[] = {
      {"version name", [] { return getVersionName(); }, "1.0"},
      {"no video before the start", [] { return std::to_string(isCanShowRewardVideoGroup()); }, "0"},
      {"no interstitial before its placement", [] { return std::to_string(isCanShowInterstitialGroup()); }, "0"},
      {"consent region", [] { return std::to_string(isGDPRRegion()); }, "1"},
      {"no banner yet", [] { return std::to_string(getBannerHeightPx()); }, "0"},
      {"not a notched phone", [] { return std::to_string(isIphoneX()); }, "0"},
      {"no local video", [] { return std::to_string(ifSucFetchLocalVideo()); }, "0"},
      {"interstitial refused", [] { return showInterstitialGroup(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.expected);
  }
}

TEST_F(DesktopSdkFixture, AddressesKeepHostileTextsInsideTheirPart) {
  // Empty arguments add nothing to the address. In the others, characters that would start a new
  // part are percent-encoded: "?" becomes %3F, "&" %26, "=" %3D and the line break %0D%0A, so
  // neither a cc nor a body can be slipped in.
  sendMailUrl("a@b.example?cc=x", "", "subject&body=more\r\n", "");
  twitter("../../evil path");
  // The second argument leaves no trace in the expected address.
  rateAppSystem("com.example app", "1");
  ASSERT_EQ(sdk_->openedUrls().size(), 3u);
  EXPECT_EQ(sdk_->openedUrls()[0], "mailto:a@b.example%3Fcc%3Dx?subject=subject%26body%3Dmore%0D%0A");
  EXPECT_EQ(sdk_->openedUrls()[1], "https://twitter.com/..%2F..%2Fevil%20path");
  EXPECT_EQ(sdk_->openedUrls()[2], "https://play.google.com/store/apps/details?id=com.example%20app");
  const nlohmann::json state = sdk_->takeStateJson();
  EXPECT_EQ(state["urls"].size(), 3u);
  EXPECT_TRUE(sdk_->takeStateJson()["urls"].empty()) << "each dump shows the addresses since the last";
}

}  // namespace
