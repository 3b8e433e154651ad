// The game over the desktop stand-in of the phone's SDK, through the real
// main loop: purchases, rewarded videos, interstitials, the consent notice,
// the tracking screen and the package copy at launch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "audio/AudioEngine.h"
#include "common/EngineFixture.h"
#include "common/ScratchDir.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/Application.h"
#include "platform/desktop/StandInOverlay.h"
#include "platform/jni/JavaBridge.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "screens/ZOrder.h"
#include "sdk/AttLayer.h"
#include "sdk/DesktopSdk.h"
#include "sdk/MySdkTool.h"
#include "sdk/PrivacyWebTool.h"
#include "sdk/SdkConfig.h"
#include "sdk/gdprLayer.h"
#include "shell/AppDelegate.h"
#include "shell/HelloWorld.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "testing/Driver.h"
#include "ui/Widget.h"

namespace {

// Depth-first search of the running scene.
eng::Node* findNode(eng::Node* node, const std::function<bool(eng::Node*)>& match) {
  // Accepting null lets lookups be chained: a search under a node that was not found gives null
  // again, as does a search with no running scene.
  if (!node) return nullptr;
  // The node is tested before its children, so an outer match wins over a deeper one, and the
  // first sibling's subtree over the next one's.
  if (match(node)) return node;
  for (eng::Node* child : node->getChildren())
    if (eng::Node* found = findNode(child, match)) return found;
  return nullptr;
}
eng::Node* findByType(const std::string& type) {
  // Matches the exact text of typeName(), so a node of a derived type that reports its own name is
  // not found under its base's name.
  return findNode(eng::Director::instance().getRunningScene(), [&](eng::Node* n) { return type == n->typeName(); });
}
eng::Node* findByName(eng::Node* root, const std::string& name) {
  return findNode(root, [&](eng::Node* n) { return n->getName() == name; });
}
// Counts through the whole subtree, the root included, which shows duplicates that findByType
// would hide by stopping at the first match.
int countType(eng::Node* node, const std::string& type) {
  if (!node) return 0;
  int n = type == node->typeName() ? 1 : 0;
  for (eng::Node* child : node->getChildren()) n += countType(child, type);
  return n;
}
// The centre of a node's content box in design units.
eng::Vec2 centreOf(const eng::Node* node) {
  // The middle is taken in the node's own space and then converted: a 100 by 40 box gives (50, 20)
  // before the conversion, which brings in the placing of its parents.
  const eng::Size s = node->getContentSize();
  return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

// A fresh data directory, store, director and run-time parameters for each
// test, with the stand-in installed behind the Java seam.
class StandInFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<testing_support::ScratchDir>();
    begin();
  }
  void TearDown() override { end(); }
  // Ends this run and starts over on a new, empty data directory.
  void freshStart() {
    // The old run has to end before dir_ is replaced, because the settings store is still open on
    // a file in the old directory. calls_ is not emptied here.
    end();
    dir_ = std::make_unique<testing_support::ScratchDir>();
    begin();
  }
  // The engine's objects are process-wide singletons, so whatever an earlier test left in them is
  // reset by hand. The audio requests are taken once and dropped for the same reason. A failed
  // assertion leaves begin() only, not the test that called it.
  void begin() {
    ASSERT_TRUE(testkit::useBuiltResources());
    eng::FileUtils::instance().setWritablePath(dir().path());
    eng::SettingsStore::instance().open(storePath());
    eng::AudioEngine::instance().useRecordingBackend(true);
    eng::AudioEngine::instance().takeRequests();
    eng::Director::instance().reset();
    eng::Director::instance().setFrameSize({540, 960});
    RuntimeParam::resetForTests();
    MySdkTool::IsGetGDPRCallBack = false;
    eng::Application::instance().setDelegate(&app_);
  }
  void end() {
    eng::Director::instance().reset();
    eng::setJavaBridge(nullptr);
    sdk_.reset();
    eng::Application::instance().setDelegate(nullptr);
    eng::SettingsStore::instance().close();
    eng::FileUtils::instance().clearSearchPaths();
    eng::Label::purgeFontCache();
  }
  const testing_support::ScratchDir& dir() const { return *dir_; }

  // Starts the app and runs until the main scene is on stage and the
  // launch's reports (consent decision, prices) have arrived.
  void launch(DesktopSdkOptions options = {}) {
    // Set whatever options the test passes, so the addresses a test asks for are read back through
    // openedUrls().
    options.recordUrlsOnly = true;
    eng::setJavaBridge(nullptr);
    sdk_ = std::make_unique<DesktopSdk>(options);
    // Switched on before the app launches, so that calls made during the launch itself, such as
    // the package copy, are kept too.
    sdk_->keepCalls(true);
    eng::setJavaBridge(sdk_.get());
    ASSERT_TRUE(eng::Application::instance().launch());
    driver_.wait(1.6f);
    ASSERT_NE(findByType("HelloWorld"), nullptr);
  }
  // Launches with the consent already given, so no notice covers the game.
  void launchPlaying(DesktopSdkOptions options = {}) {
    dir().put(DesktopSdk::kStateFile, R"({"consent": 1})");
    launch(options);
    ASSERT_EQ(findByType("gdprLayer"), nullptr);
  }
  // The process ends and starts again on the same data directory.
  void restart(DesktopSdkOptions options = {}) {
    // Only what lives in memory is thrown away; dir_ stays, so the settings file and the consent
    // record carry over. The store is closed and reopened so that values are read back from the
    // file.
    eng::Director::instance().reset();
    eng::SettingsStore::instance().close();
    eng::SettingsStore::instance().open(storePath());
    RuntimeParam::resetForTests();
    MySdkTool::IsGetGDPRCallBack = false;
    launch(options);
  }

  // A finger down and up on the node's centre, with the frame in between but
  // none after the release.
  static void press(const eng::Node* node) {
    // A failed assertion returns from press() alone and the calling test goes on. The point is
    // worked out once, before the frame, so both touches land on the same spot even if the node
    // moves in between. Ending on the release lets a test look at the state before any report
    // could be delivered.
    ASSERT_NE(node, nullptr);
    auto& events = eng::Director::instance().eventDispatcher();
    const eng::Vec2 at = centreOf(node);
    events.touchBegan(at);
    eng::Director::instance().mainLoop(eng::testing::Driver::kFrame);
    events.touchEnded(at);
  }
  static void frame() { eng::Director::instance().mainLoop(eng::testing::Driver::kFrame); }

  static int money() { return eng::SettingsStore::instance().getInt(kKeyMoney); }
  std::string storePath() const { return dir() / "settings.sqlite"; }
  // Sees only what takeCalls() has already gathered, so a test must call that first. The calls
  // pile up over the whole test, across restarts and fresh starts, so a match may come from an
  // earlier launch.
  bool calledJava(const std::string& method) {
    for (const auto& c : calls_) {
      if (c["method"] == method) return true;
    }
    return false;
  }
  void takeCalls() {
    for (auto& c : sdk_->takeCallsJson()) calls_.push_back(c);
  }

  std::unique_ptr<testing_support::ScratchDir> dir_;
  AppDelegate app_;
  eng::testing::Driver driver_;
  std::unique_ptr<DesktopSdk> sdk_;
  nlohmann::json calls_ = nlohmann::json::array();
};

// ---------------------------------------------------------------- purchases

TEST_F(StandInFixture, CoinPackPurchaseIsCreditedOnceAndKeptAcrossARestartRightAfterTheReport) {
  launchPlaying();
  // Starting from 50 shows that the pack is added to the balance and does not replace it: 50 +
  // 4000 = 4050.
  eng::SettingsStore::instance().setInt(kKeyMoney, 50);
  MySdkTool::getMySdkTool()->myPurchase(MySdkTool::kProductIds[3], 1);  // 4000 coins
  const auto dialogs = sdk_->purchaseDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->getParent(), eng::Director::instance().getRunningScene());
  EXPECT_EQ(dialogs[0]->getLocalZOrder(), DesktopSdk::kOverlayZ);

  press(dialogs[0]->okControl());
  // The report comes from a later frame, never from inside the tap.
  EXPECT_EQ(money(), 50);
  EXPECT_TRUE(sdk_->purchaseDialogs().empty());
  frame();
  EXPECT_EQ(money(), 4050);

  // The coins are in the store file at once: a restart now keeps them, and
  // nothing pays them a second time.
  eng::SettingsStore::instance().close();
  ASSERT_TRUE(eng::SettingsStore::instance().open(storePath()));
  EXPECT_EQ(money(), 4050);
  // A whole second of frames gives a second payment time to show up, which a check in the same
  // frame would miss.
  driver_.wait(1.0f);
  EXPECT_EQ(money(), 4050);
  EXPECT_EQ(RuntimeParam::getInstance()->coinPackPending[1], 0) << "the main scene cleared the display count";
  restart();
  driver_.wait(1.0f);
  EXPECT_EQ(money(), 4050);
}

TEST_F(StandInFixture, PurchaseOutcomesByAnswerAndSwitch) {
  using P = DesktopSdkOptions::Purchase;
  struct Case {
    const char* what;
    P mode;
    int product;              // index into the product ids
    bool tapBuy;              // with a dialog: Buy, else Cancel
    int coins;                // credited
    const eng::BoolKey* key;  // a key the purchase sets, or null
  } const cases[] = {
      {"1000 pack bought", P::Ask, 2, true, 1000, nullptr},
      {"40000 pack bought", P::Ask, 6, true, 40000, nullptr},
      {"cancelled", P::Ask, 2, false, 0, nullptr},
      {"no ads bought", P::Ask, 0, true, 0, &kKeyNoADS},
      {"double coins at once", P::Ok, 1, true, 0, &kKeyTwoCoins},
      {"the store fails", P::Fail, 4, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected coins are absolute amounts, so each case needs an empty store. Without this the
    // 40000 pack would follow the 1000 pack and end at 41000.
    freshStart();
    DesktopSdkOptions o;
    o.purchase = c.mode;
    launchPlaying(o);

    MySdkTool::getMySdkTool()->myPurchase(MySdkTool::kProductIds[static_cast<std::size_t>(c.product)], 1);
    const auto dialogs = sdk_->purchaseDialogs();
    // With Ask the purchase waits for a tap on a dialog; Ok and Fail answer by themselves and open
    // none, so tapBuy presses nothing in those modes.
    ASSERT_EQ(dialogs.size(), c.mode == P::Ask ? 1u : 0u);
    if (c.mode == P::Ask) press(c.tapBuy ? dialogs[0]->okControl() : dialogs[0]->cancelControl());
    // Holds for the modes without a dialog too: even an answer given at once is reported from a
    // later frame, not from inside the purchase call.
    EXPECT_EQ(money(), 0) << "nothing before a frame has run";
    driver_.wait(0.5f);
    EXPECT_EQ(money(), c.coins);
    if (c.key) {
      EXPECT_TRUE(eng::SettingsStore::instance().getBool(*c.key));
    }
    EXPECT_TRUE(sdk_->purchaseDialogs().empty());
    if (c.product == 0 && c.tapBuy) {
      takeCalls();
      EXPECT_TRUE(calledJava("rvB")) << "the banner goes with the no-ads purchase";
    }
  }
}

TEST_F(StandInFixture, TwoQuickPurchasesOfOnePackAreBothCredited) {
  launchPlaying();
  MySdkTool* sdk = MySdkTool::getMySdkTool();
  sdk->myPurchase(MySdkTool::kProductIds[2], 1);
  sdk->myPurchase(MySdkTool::kProductIds[2], 1);
  // The list is a snapshot in order of opening, the newest last. Its first entry stays valid after
  // the newer dialog is closed, because that dialog is still on the scene.
  auto dialogs = sdk_->purchaseDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  // The newer dialog is on top and takes the first tap.
  press(dialogs[1]->okControl());
  press(dialogs[0]->okControl());
  EXPECT_TRUE(sdk_->purchaseDialogs().empty());
  driver_.wait(0.5f);
  EXPECT_EQ(money(), 2000);

  // Both reports in one frame (no dialog) are both paid as well.
  freshStart();
  DesktopSdkOptions o;
  o.purchase = DesktopSdkOptions::Purchase::Ok;
  launchPlaying(o);
  sdk->myPurchase(MySdkTool::kProductIds[2], 1);
  sdk->myPurchase(MySdkTool::kProductIds[2], 1);
  // A single frame delivers both reports. If the pending purchase were kept as a flag and not as a
  // count, the second pack would be lost and the balance would stop at 1000.
  frame();
  EXPECT_EQ(money(), 2000);
}

TEST_F(StandInFixture, PricesArriveLocalisedAfterTheMainSceneAsks) {
  DesktopSdkOptions o;
  o.currency = "EUR ";
  launchPlaying(o);
  const auto& prices = RuntimeParam::getInstance()->productPrices;
  // The price slots do not follow the order of kProductIds. The packs that are products 2 and 6
  // there have slots 0 and 4 here, and no ads, product 0, has slot 6. The currency text is put in
  // front as it is, its trailing space included.
  EXPECT_EQ(prices[0], "EUR 0.99");   // 1000 coins
  EXPECT_EQ(prices[4], "EUR 16.99");  // 40000 coins
  EXPECT_EQ(prices[6], "EUR 1.99");   // no ads
  takeCalls();
  EXPECT_TRUE(calledJava("gAPIN"));
}

// ---------------------------------------------------------------- videos

TEST_F(StandInFixture, RewardedVideoWatchedToTheEndOrSkipped) {
  struct Case {
    const char* what;
    bool skip;
    int coins;
  } const cases[] = {{"watched to the end", false, 100}, {"skipped", true, 0}};
  launchPlaying();
  MySdkTool* sdk = MySdkTool::getMySdkTool();
  RuntimeParam* rp = RuntimeParam::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases play in the same launch, so the balance is set back by hand. The second pass also
    // shows that a video is not ready again right after one was used.
    eng::SettingsStore::instance().setInt(kKeyMoney, 0);
    // A video is ready a few seconds after the start and after each use.
    EXPECT_EQ(sdk->myIfSucFetchIncentivizedVideoWithPlacement(0), 0);
    // The launch used default options, so the delay is read from a default object and this test
    // follows if the default changes.
    driver_.wait(DesktopSdkOptions{}.videoDelay);
    ASSERT_NE(sdk->myIfSucFetchIncentivizedVideoWithPlacement(0), 0);

    rp->rewardPurpose = 1;  // the store's free coins
    rp->waitingForAd = true;
    sdk->myShowIncentivizedVideoWithPlacement(0);
    eng::SimulatedAdOverlay* ad = sdk_->currentAd();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->getParent(), eng::Director::instance().getRunningScene());
    EXPECT_EQ(ad->getLocalZOrder(), DesktopSdk::kOverlayZ);
    EXPECT_EQ(sdk->myIfSucFetchIncentivizedVideoWithPlacement(0), 0) << "not while one plays";
    driver_.wait(1.2f);
    auto* countdown = dynamic_cast<eng::Label*>(findByName(ad, "txt_countdown"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getString(), "1");
    // The waiting cover has come and gone (and ended the request); the
    // report itself waits for the video's end.
    EXPECT_FALSE(rp->storeVideoRewardPending) << "no report while the video plays";
    EXPECT_EQ(money(), 0);

    if (c.skip) {
      driver_.tap(centreOf(ad->skipControl()).x, centreOf(ad->skipControl()).y);
    } else {
      // Added to the 1.2 s above this makes 2.3 s, past the end of a video whose countdown read 1
      // at the first stop. The skipped case taps in the middle of the video instead.
      driver_.wait(1.1f);
    }
    // The end of the video and its report are separate steps, so one more frame is run for the
    // report to be handled before the coins are counted.
    frame();
    EXPECT_EQ(sdk_->currentAd(), nullptr);
    EXPECT_EQ(findByType("SimulatedAdOverlay"), nullptr);
    EXPECT_FALSE(rp->waitingForAd);
    EXPECT_FALSE(rp->storeVideoRewardPending) << "paid or dropped";
    EXPECT_EQ(money(), c.coins);
  }
}

TEST_F(StandInFixture, NoVideoEverWhenSwitchedOff) {
  DesktopSdkOptions o;
  o.videos = false;
  launchPlaying(o);
  MySdkTool* sdk = MySdkTool::getMySdkTool();
  RuntimeParam* rp = RuntimeParam::getInstance();
  driver_.wait(10);
  EXPECT_EQ(sdk->myIfSucFetchIncentivizedVideoWithPlacement(0), 0);
  // Asked anyway, the SDK reports the video as not watched.
  rp->rewardPurpose = 0;
  // Both flags are raised by hand so that their fall proves the report arrived; left false, the
  // checks below would pass even if nothing was reported.
  rp->waitingForAd = true;
  rp->coinsGiftDoublePending = true;
  sdk->myShowIncentivizedVideoWithPlacement(0);
  EXPECT_EQ(sdk_->currentAd(), nullptr);
  frame();
  EXPECT_FALSE(rp->waitingForAd);
  EXPECT_FALSE(rp->coinsGiftDoublePending);
}

TEST_F(StandInFixture, InterstitialReportsItsShowAndItsClose) {
  launchPlaying();
  RuntimeParam* rp = RuntimeParam::getInstance();
  // Drops the requests the launch made, so that the last entry read later belongs to the
  // interstitial.
  eng::AudioEngine::instance().takeRequests();
  rp->waitingForAd = true;
  MySdkTool::getMySdkTool()->myShowBigAdWithPlacementInterval(0, 0);
  ASSERT_NE(sdk_->currentAd(), nullptr);
  // Still waiting straight after the call, because the show report is delivered by the next frame
  // and not from inside it.
  EXPECT_TRUE(rp->waitingForAd);
  frame();
  EXPECT_FALSE(rp->waitingForAd) << "the show report arrived";
  auto requests = eng::AudioEngine::instance().takeRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().kind, "pause");
  // A second one is not shown over the first.
  MySdkTool::getMySdkTool()->myShowBigAdWithPlacementInterval(0, 0);
  EXPECT_EQ(countType(eng::Director::instance().getRunningScene(), "SimulatedAdOverlay"), 1);
  // The extra 0.1 s carries the run past the close and its report. The list was emptied when the
  // pause was read, so the resume found below is newer than that.
  driver_.wait(DesktopSdkOptions{}.adSeconds + 0.1f);
  EXPECT_EQ(sdk_->currentAd(), nullptr);
  requests = eng::AudioEngine::instance().takeRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().kind, "resume") << "the close report brought the music back";
}

// ---------------------------------------------------------------- consent

TEST_F(StandInFixture, ConsentNoticeShowsOnceOnAFreshDataDirAndClosesWithContinue) {
  launch();
  eng::Node* notice = findByType("gdprLayer");
  ASSERT_NE(notice, nullptr);
  // The notice hangs under the main scene's own node, unlike the purchase dialogs and ads, which
  // are children of the running scene.
  EXPECT_EQ(notice->getParent(), findByType("HelloWorld"));
  EXPECT_EQ(notice->getLocalZOrder(), ZOrder::kConsent);

  // The two links open their page and leave the notice up.
  const struct {
    const char* button;
    const char* url;
  } links[] = {{"btn_up", sdkconfig::kTermsPageUrl}, {"btn_down", sdkconfig::kPrivacyPageUrl}};
  for (const auto& link : links) {
    SCOPED_TRACE(link.button);
    driver_.tap(centreOf(findByName(notice, link.button)).x, centreOf(findByName(notice, link.button)).y);
    // Stops the test if no page was opened, since back() on an empty list is undefined.
    ASSERT_FALSE(sdk_->openedUrls().empty());
    EXPECT_EQ(sdk_->openedUrls().back(), link.url);
    EXPECT_NE(findByType("gdprLayer"), nullptr);
  }
  takeCalls();
  // Reading the linked pages must not count as an answer; the consent call is expected from the
  // continue button alone.
  EXPECT_FALSE(calledJava("sGRRlt"));

  eng::Node* go = findByName(notice, "btn_continue");
  driver_.tap(centreOf(go).x, centreOf(go).y);
  EXPECT_EQ(findByType("gdprLayer"), nullptr);
  takeCalls();
  EXPECT_TRUE(calledJava("sGRRlt"));
  EXPECT_TRUE(sdk_->hasConsent());
  // A second report while the same main scene lives shows nothing new.
  MySdkTool::IsGetGDPRCallBack = true;
  driver_.wait(0.2f);
  EXPECT_EQ(findByType("gdprLayer"), nullptr);

  // Starts again on the same directory with default options, so the only thing that can keep the
  // notice away is the answer written to the disk.
  restart();
  driver_.wait(0.5f);
  EXPECT_EQ(findByType("gdprLayer"), nullptr) << "answered once, not asked again";
}

TEST_F(StandInFixture, ConsentSwitches) {
  using C = DesktopSdkOptions::Consent;
  struct Case {
    const char* what;
    C consent;
    bool given;  // consent given in an earlier run
    bool notice;
    bool banner;  // the banner shows instead
  } const cases[] = {
      {"fresh directory", C::Auto, false, true, false},
      {"answered before", C::Auto, true, false, true},
      {"always asked", C::Ask, true, true, false},
      {"never asked", C::Skip, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStart();
    // Written after freshStart(), which swaps the directory, and before launch(), which starts the
    // app on it. The "always asked" case also gets the record, to show that the switch outweighs
    // an earlier answer.
    if (c.given) dir().put(DesktopSdk::kStateFile, R"({"consent": 1})");
    DesktopSdkOptions o;
    o.consent = c.consent;
    launch(o);
    EXPECT_EQ(findByType("gdprLayer") != nullptr, c.notice);
    EXPECT_EQ(sdk_->isBannerShown(), c.banner);
    // False for Skip alone; the other switches report true whether or not the notice is up.
    EXPECT_EQ(MySdkTool::getMySdkTool()->isGDPROK(), c.consent != C::Skip);
  }
}

TEST_F(StandInFixture, DamagedConsentRecordOnlyAsksAgain) {
  // A raw control byte and a missing closing brace make this invalid JSON, so the earlier answer
  // cannot be read from it.
  dir().put(DesktopSdk::kStateFile, "{\"consent\": \x01 garbage");
  launch();
  EXPECT_NE(findByType("gdprLayer"), nullptr);
  eng::Node* go = findByName(findByType("gdprLayer"), "btn_continue");
  driver_.tap(centreOf(go).x, centreOf(go).y);
  // The damaged text has a space after the colon and the expected text has none, so a match means
  // that the record was written anew when the notice was answered.
  EXPECT_NE(dir().get(DesktopSdk::kStateFile).find("\"consent\":1"), std::string::npos);
}

TEST_F(StandInFixture, TrackingScreenShownWhenAskedAndClosedByItsContinueText) {
  launchPlaying();
  // Works as a request: the next frame puts the screen up and clears the flag, so one request does
  // not open a second screen.
  RuntimeParam::getInstance()->setCanShowATT(true);
  frame();
  EXPECT_FALSE(RuntimeParam::getInstance()->getCanShowATT());
  auto* screen = dynamic_cast<AttLayer*>(findByType("AttLayer"));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->attReady);
  EXPECT_EQ(screen->getLocalZOrder(), ZOrder::kTracking);

  eng::Node* privacy = findByName(screen, "btn_down");
  driver_.tap(centreOf(privacy).x, centreOf(privacy).y);
  ASSERT_FALSE(sdk_->openedUrls().empty());
  EXPECT_EQ(sdk_->openedUrls().back(), sdkconfig::kPrivacyPageUrl);
  EXPECT_NE(findByType("AttLayer"), nullptr);

  // The control that closes this screen is looked up by its node name in the layout, so renaming
  // the node there breaks the test.
  eng::Node* ok = findByName(screen, "Text_5");
  driver_.tap(centreOf(ok).x, centreOf(ok).y);
  EXPECT_EQ(findByType("AttLayer"), nullptr);
  EXPECT_EQ(MySdkTool::getMySdkTool()->attState, 3);
}

// ---------------------------------------------------------------- addresses

TEST_F(StandInFixture, SharingMailRatingAndSocialPagesOpenTheirAddress) {
  launchPlaying();
  // The share text quotes this score, percent-encoded like the rest of the message: the spaces
  // around 1234 appear as %20.
  eng::SettingsStore::instance().setInt(kKeyMaxScore, 1234);
  MySdkTool* sdk = MySdkTool::getMySdkTool();
  const struct {
    const char* what;
    std::function<void()> call;
    std::string prefix;
  } cases[] = {
      {"share", [sdk] { sdk->myShareApp("share.png"); }, "mailto:?subject=Tessary&body=I%20got%201234%20points"},
      {"help e-mail", [sdk] { sdk->mySendEmail(""); },
       std::string("mailto:") + sdkconfig::kHelpEmail + "?subject=Tessary_ANDROID_1.0_Feedback"},
      {"rating", [sdk] { sdk->myShowRateApp(); }, "https://play.google.com/store/apps/details?id=com.palvetta.quillon"},
      {"social page", [sdk] { sdk->myFacebook(); },
       std::string("https://www.facebook.com/") + sdkconfig::kFacebookPage},
      {"micro-blog", [sdk] { sdk->myTwitter(); }, "https://twitter.com/"},
      {"photos", [sdk] { sdk->myInstagram(); }, "https://www.instagram.com/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Counting before the call shows that exactly one address was opened. Looking at the last
    // address alone could match one left by an earlier case.
    const std::size_t before = sdk_->openedUrls().size();
    c.call();
    ASSERT_EQ(sdk_->openedUrls().size(), before + 1);
    EXPECT_EQ(sdk_->openedUrls().back().rfind(c.prefix, 0), 0u) << sdk_->openedUrls().back();
  }
}

// ---------------------------------------------------------------- privacy tool

// What the privacy tool's handlers received, and on which frame.
std::vector<std::string> g_privacyReports;
// The handlers are set as plain function pointers, which cannot capture the fixture, so the
// reports go to a global list. The frame number after the @ lets the test tell when a report came.
void recordDelete(const char*) {
  g_privacyReports.push_back("delete@" + std::to_string(eng::Director::instance().getTotalFrames()));
}
void recordEmail(const char*) {
  g_privacyReports.push_back("email@" + std::to_string(eng::Director::instance().getTotalFrames()));
}

TEST_F(StandInFixture, PrivacyToolIsADialogWhoseLinksReportFromALaterFrame) {
  launchPlaying();
  // The list is global and keeps its entries between tests in the same process.
  g_privacyReports.clear();
  setDeletePlayerDataCallBack(recordDelete);
  setOpenEmailCallBack(recordEmail);
  openPrivacyWeb("#", "1", "#", sdkconfig::kPrivacyPageUrl);
  // Opening the tool while it is up must not stack a second dialog; the count below is 1 after two
  // calls.
  openPrivacyWeb("#", "1", "#", sdkconfig::kPrivacyPageUrl);
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  EXPECT_EQ(countType(scene, "StandInChoices"), 1) << "one web view at a time";
  eng::Node* tool = findByName(scene, "platformPrivacy");
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(sdk_->privacyTool(), tool);
  EXPECT_TRUE(sdk_->takeStateJson()["privacyTool"].get<bool>());

  for (const char* link : {"btn_privacyEmail", "btn_deleteData"}) {
    SCOPED_TRACE(link);
    // Read before press(), which itself runs a frame between finger down and finger up. The report
    // has to carry a higher number than this one.
    const auto pressedAt = eng::Director::instance().getTotalFrames();
    press(findByName(tool, link));
    EXPECT_TRUE(g_privacyReports.empty() ||
                g_privacyReports.back().find(std::to_string(pressedAt)) == std::string::npos);
    frame();
    frame();
    ASSERT_FALSE(g_privacyReports.empty());
    // Cuts out the number after the @: "email@120" gives 120, which must be greater than the frame
    // noted before the press.
    EXPECT_GT(std::stoul(g_privacyReports.back().substr(g_privacyReports.back().find('@') + 1)), pressedAt)
        << "reported from a later frame";
    EXPECT_EQ(sdk_->privacyTool(), tool) << "the page stays open";
  }
  EXPECT_EQ(g_privacyReports.size(), 2u);
  EXPECT_EQ(g_privacyReports[0].rfind("email@", 0), 0u);
  EXPECT_EQ(g_privacyReports[1].rfind("delete@", 0), 0u);

  // The game closes it.
  closeHtml();
  EXPECT_EQ(sdk_->privacyTool(), nullptr);
  EXPECT_EQ(findByName(scene, "platformPrivacy"), nullptr);
  // Closing with nothing open has to be harmless, because the player may have closed the dialog
  // before the game does.
  closeHtml();

  // The player closes it; nothing is reported.
  openPrivacyWeb("#", "0", "#", sdkconfig::kPrivacyPageUrl);
  press(findByName(scene, "btn_cancel"));
  frame();
  frame();
  EXPECT_EQ(findByName(scene, "platformPrivacy"), nullptr);
  // Still the two reports from the links above; cancelling adds none.
  EXPECT_EQ(g_privacyReports.size(), 2u);

  // Links pressed with no handler set report nothing and break nothing.
  setDeletePlayerDataCallBack(nullptr);
  setOpenEmailCallBack(nullptr);
  openPrivacyWeb("#", "0", "#", "");
  press(findByName(scene, "btn_deleteData"));
  frame();
  frame();
  EXPECT_EQ(g_privacyReports.size(), 2u);
  closeHtml();
}

// ---------------------------------------------------------------- share picture

TEST_F(StandInFixture, SharePictureCarriesTheCurrentModesHighestTile) {
  launchPlaying();
  // The two modes get different records, so a picture that took the number from the wrong mode
  // would spoil the comparison at the end.
  eng::SettingsStore::instance().setInt(kKeyMaxNumber, 12);
  eng::SettingsStore::instance().setInt(kKeyMaxNumberSingle, 7);
  // Pixels of the number's brown within the area the number covers.
  auto brownPixels = [](const eng::RenderTexture& picture) {
    // Takes every second pixel in both directions: 200 rows by 235 columns, 47,000 samples. Each
    // colour channel may be off by up to 11, and alpha must be above 200, so faint edge pixels are
    // left out. The comparison adds 1 or 0 to the count.
    int n = 0;
    for (int y = 300; y < 700; y += 2) {
      for (int x = 250; x < 720; x += 2) {
        const eng::Color4B c = picture.pixelAt(x, y);
        n += c.a > 200 && std::abs(c.r - 84) < 12 && std::abs(c.g - 48) < 12 && std::abs(c.b - 21) < 12;
      }
    }
    return n;
  };
  // Holding a reference keeps the first picture alive while the second is drawn.
  struct Shot {
    eng::RefPtr<eng::RenderTexture> picture;
    int brown = 0;
  };
  Shot shots[2];
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode);
    // The mode has to be set before the picture is taken, since it decides which of the two
    // records is drawn: 12 for mode 0 and 7 for mode 1.
    RuntimeParam::getInstance()->gameMode = mode;
    shots[mode].picture = MySdkTool::getMySdkTool()->screenShoot();
    ASSERT_TRUE(shots[mode].picture);
    ASSERT_NE(shots[mode].picture->getTexture(), nullptr);
    EXPECT_EQ(shots[mode].picture->getTexture()->width(), 975);
    EXPECT_EQ(shots[mode].picture->getTexture()->height(), 975);
    shots[mode].brown = brownPixels(*shots[mode].picture);
    EXPECT_GT(shots[mode].brown, 50) << "the number is drawn in its brown";
  }
  // "12" covers more of the picture than "7".
  EXPECT_GT(shots[0].brown, shots[1].brown);
}

// ---------------------------------------------------------------- package copy

TEST_F(StandInFixture, LaunchCopiesThePackageIntoTheDataDirectory) {
  testing_support::ScratchDir assets;
  // The zero byte is appended as a single char, so it stays inside the string. A copy made through
  // C strings would stop after the three letters, and one that treated the bytes as text could
  // trip over the 0xff.
  const std::string bytes = std::string("NPK") + '\0' + "package bytes" + '\xff';
  assets.put("temp/quillon", bytes);
  eng::FileUtils::instance().addSearchPath(assets.path());
  // An older file is already in the way, so the check below proves that the launch replaces it and
  // does not skip the copy because the name exists.
  dir().put("quillon", "an old copy");
  launchPlaying();
  EXPECT_EQ(dir().get("quillon"), bytes);
  takeCalls();
  // Without this the loop below could find no such call and pass without checking any arguments.
  ASSERT_TRUE(calledJava("cFFATSDC"));
  for (const auto& c : calls_) {
    if (c["method"] == "cFFATSDC") {
      EXPECT_EQ(c["args"][0], "temp/quillon");
      EXPECT_EQ(c["args"][1], dir() / "quillon");
    }
  }
}

}  // namespace
