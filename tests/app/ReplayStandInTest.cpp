// The desktop stand-in's answers are input a replay must carry: purchases
// confirmed or cancelled in its dialog, rewarded videos skipped or watched
// to the end. No screen of the game buys or shows a video yet, so the test
// plays the screen's part itself, calling the SDK facade at fixed frames in
// the recorded run and again in the replay, where the stand-in's reports
// come from the bundle.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ReplayBundle.h"
#include "ReplayPlayer.h"
#include "ReplayRecorder.h"
#include "common/GameFixture.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/Application.h"
#include "platform/InputPath.h"
#include "platform/desktop/StandInOverlay.h"
#include "sdk/DesktopSdk.h"
#include "sdk/MySdkTool.h"
#include "shell/AppDelegate.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "shell/StartOptions.h"
#include "testing/Driver.h"

namespace {

using eng::testing::Driver;

// What the missing screens would do: call the facade.
struct Call {
  unsigned long frame;
  std::function<void()> call;
};

eng::Vec2 centreOf(const eng::Node* node) {
  const eng::Size s = node->getContentSize();
  return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

// Each run is a fresh process as far as the game can tell: its own data
// folder (with the player's consent already given), store, stand-in and
// run-time parameters, over the shared fixture's director, log and clock.
class ReplayStandIn : public testkit::GameFixture {
 protected:
  ReplayStandIn() : GameFixture(runParts()) {}
  static testkit::Parts runParts() {
    testkit::Parts parts;
    parts.dataFolder = false;
    parts.store = false;
    parts.scene = false;
    parts.resources = true;
    return parts;
  }
  void SetUp() override {}
  void TearDown() override {
    if (running_) end();
  }

  void begin(const testing_support::ScratchDir& dir) {
    GameFixture::SetUp();
    running_ = true;
    eng::FileUtils::instance().setWritablePath(dir.path());
    dir.put(DesktopSdk::kStateFile, R"({"consent": 1})");
    store().open(dir / eng::SettingsStore::kDefaultFileName);
    MySdkTool::IsGetGDPRCallBack = false;
    StartOptions::instance().start = StartOptions::Screen::Default;
    DesktopSdkOptions options;
    options.recordUrlsOnly = true;
    options.videoDelay = 0.5f;
    options.adSeconds = 1.0f;
    sdk_ = std::make_unique<DesktopSdk>(options);
    eng::setJavaBridge(sdk_.get());
    eng::Application::instance().setDelegate(&app_);
  }
  void end() {
    recorder_.reset();
    player_.reset();
    Director::instance().reset();
    eng::setJavaBridge(nullptr);
    sdk_.reset();
    eng::Application::instance().setDelegate(nullptr);
    store().close();
    GameFixture::TearDown();
    running_ = false;
  }

  static unsigned long frame() { return eng::Director::instance().getLoopCount(); }
  static void pressCentre(Driver& driver, const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    const eng::Vec2 at = centreOf(node);
    driver.input(eng::InputEvent::touch(eng::InputEvent::Kind::TouchBegan, at));
    driver.frames(1);
    driver.input(eng::InputEvent::touch(eng::InputEvent::Kind::TouchEnded, at));
    driver.frames(1);
  }

  // A purchase of 1000 coins answered in the dialog, then two rewarded
  // videos for the store's free coins: one skipped, one watched. Returns the
  // bundle; `calls` are the facade calls made, with their frames.
  std::string recordPlay(bool buy, std::vector<Call>* calls) {
    testing_support::ScratchDir dir;
    begin(dir);
    ReplayStart start;
    start.program = "tessary test";
    start.clock = eng::Clock::instance().now();
    start.seed = kSeed;
    recorder_ = std::make_unique<ReplayRecorder>(start, *sdk_);
    EXPECT_TRUE(eng::Application::instance().launch());
    recorder_->begin();
    auto act = [&](std::function<void()> call) {
      calls->push_back({frame(), call});
      call();
      driver_.frames(1);
    };
    driver_.wait(2);
    act([] { MySdkTool::getMySdkTool()->myPurchase(MySdkTool::kProductIds[2], 1); });
    driver_.frames(20);
    const auto dialogs = sdk_->purchaseDialogs();
    EXPECT_EQ(dialogs.size(), 1u);
    if (dialogs.empty()) return "";
    pressCentre(driver_, buy ? dialogs[0]->okControl() : dialogs[0]->cancelControl());
    driver_.wait(1);
    for (bool watch : {false, true}) {
      act([] {
        RuntimeParam::getInstance()->rewardPurpose = 1;
        MySdkTool::getMySdkTool()->myShowIncentivizedVideoWithPlacement(0);
      });
      driver_.frames(10);
      EXPECT_NE(sdk_->currentAd(), nullptr);
      if (!sdk_->currentAd()) return "";
      if (!watch) pressCentre(driver_, sdk_->currentAd()->skipControl());
      driver_.wait(1.5f);
    }
    money_ = eng::SettingsStore::instance().getInt(kKeyMoney);
    std::string bundle = recorder_->bundle();
    end();
    return bundle;
  }

  // Plays the bundle with the same facade calls; the difference found, or
  // empty. `money` is what the replay ended with.
  std::string replay(const std::string& text, const std::vector<Call>& calls, int* money) {
    std::string error;
    const auto bundle = readReplayBundle(text, &error);
    EXPECT_TRUE(bundle) << error;
    if (!bundle) return error;
    testing_support::ScratchDir dir;
    begin(dir);
    for (const auto& [name, bytes] : bundle->start.files) dir.put(name, bytes);
    EXPECT_TRUE(eng::Application::instance().launch());
    player_ = std::make_unique<ReplayPlayer>(*bundle, *sdk_, true);
    player_->begin();
    std::size_t next = 0;
    while (!player_->finished() && !eng::Director::instance().isEnding()) {
      while (next < calls.size() && calls[next].frame == frame()) calls[next++].call();
      eng::Director::instance().mainLoop(Driver::kFrame);
    }
    EXPECT_TRUE(player_->finished());
    *money = eng::SettingsStore::instance().getInt(kKeyMoney);
    const std::string difference = player_->difference();
    end();
    return difference;
  }

  AppDelegate app_;
  bool running_ = false;
  std::unique_ptr<DesktopSdk> sdk_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::unique_ptr<ReplayPlayer> player_;
  int money_ = 0;
};

TEST_F(ReplayStandIn, PurchasesAndVideosReplayWithTheirAnswers) {
  for (bool buy : {true, false}) {
    SCOPED_TRACE(buy ? "bought" : "cancelled");
    std::vector<Call> calls;
    const std::string bundle = recordPlay(buy, &calls);
    ASSERT_FALSE(bundle.empty());
    // 1000 coins, or none, and 100 for the video watched to the end.
    EXPECT_EQ(money_, (buy ? 1000 : 0) + 100);
    EXPECT_NE(bundle.find(std::string("\"sdk\":\"purchase ") + (buy ? "made " : "failed ") + MySdkTool::kProductIds[2]),
              std::string::npos);
    EXPECT_NE(bundle.find("\"sdk\":\"rewarded video skipped\""), std::string::npos);
    EXPECT_NE(bundle.find("\"sdk\":\"rewarded video finished\""), std::string::npos);
    int money = -1;
    EXPECT_EQ(replay(bundle, calls, &money), "");
    EXPECT_EQ(money, money_);
  }
}

// The answers in the bundle are what the game gets: a purchase report the
// bundle gives too late pays too late, and one the stand-in never had is
// named.
TEST_F(ReplayStandIn, TheBundlesAnswersAreTheOnesGiven) {
  std::vector<Call> calls;
  const std::string bundle = recordPlay(true, &calls);
  ASSERT_FALSE(bundle.empty());
  std::vector<std::string> lines;
  for (std::size_t pos = 0, nl; pos < bundle.size(); pos = nl + 1) {
    nl = bundle.find('\n', pos);
    lines.push_back(bundle.substr(pos, nl - pos));
  }
  const std::string made = std::string("\"sdk\":\"purchase made ") + MySdkTool::kProductIds[2] + "\"";
  std::size_t at = 0;
  while (at < lines.size() && lines[at].find(made) == std::string::npos) ++at;
  ASSERT_LT(at, lines.size());
  const unsigned long madeFrame = nlohmann::json::parse(lines[at])["f"].get<unsigned long>();

  // Given three seconds later: the coins are missing at the digests between.
  {
    std::vector<std::string> late = lines;
    nlohmann::json moved = nlohmann::json::parse(late[at]);
    late.erase(late.begin() + static_cast<long>(at));
    const unsigned long when = madeFrame + 180;
    moved["f"] = when;
    // Before the first line of a later frame.
    std::size_t k = 1;
    while (k < late.size() && nlohmann::json::parse(late[k], nullptr, false).value("f", 0ul) <= when) ++k;
    late.insert(late.begin() + static_cast<long>(k), moved.dump());
    std::string text;
    for (const std::string& l : late) text += l + "\n";
    int money = -1;
    const std::string difference = replay(text, calls, &money);
    EXPECT_NE(difference.find("settings money nothing, recorded 1000"), std::string::npos) << difference;
    EXPECT_EQ(money, 0) << "verification stops at the first digest that differs";
  }
  // A report the stand-in has no reason to give.
  {
    std::vector<std::string> wrong = lines;
    nlohmann::json j = nlohmann::json::parse(wrong[at]);
    j["sdk"] = "purchase made com.example.nothing";
    wrong[at] = j.dump();
    std::string text;
    for (const std::string& l : wrong) text += l + "\n";
    int money = -1;
    EXPECT_EQ(replay(text, calls, &money), "frame " + std::to_string(madeFrame) +
                                               ": the stand-in has no report \"purchase made com.example.nothing\" "
                                               "to give");
  }
}

}  // namespace
