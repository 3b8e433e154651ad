/*
 * Checks which Java calls the game's SDK tool makes and what it writes to the stored settings.
 * Each test sets up settings and runtime values, calls one operation of the tool, and compares the
 * drained record of the recording bridge with the expected method names and arguments. Because
 * reading the record empties it, every check covers only the calls since the one before. The
 * achievement tests use the same record, but translate the reported ids back into row numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "sdk/Achievements.h"
#include "sdk/SdkConfig.h"
#include "shell/Keys.h"

namespace {

using MySdkToolTest = SdkFixture;
using Values = std::vector<eng::JavaValue>;
using Strings = std::vector<std::string>;

// Class path and signature are left out on purpose: the tests compare only the method and its
// arguments.
struct Call {
  std::string method;
  Values args;
  friend bool operator==(const Call&, const Call&) = default;
};

// Taking empties the bridge's record, so call this once per operation; a second call returns
// nothing.
std::vector<Call> takeJava() {
  std::vector<Call> out;
  for (auto& c : eng::recordingJavaBridge().takeCalls()) out.push_back({c.method, c.args});
  return out;
}

// GoogleTest finds this by its name and prints a readable call in a failed comparison instead of
// raw bytes.
void PrintTo(const Call& c, std::ostream* os) {
  const eng::JavaCall call{"", c.method, "", c.args};
  *os << eng::describeJavaCall(call);
}

// The seven store products in their index order: 0 no ads, 1 double coins,
// 2 to 6 the packs of 1000, 4000, 8000, 20000 and 40000 coins.
Strings allProductIds() {
  return {"com.palvetta.quillon.noads01",   "com.palvetta.quillon.doublecoins01", "com.palvetta.quillon.1kcoins01",
          "com.palvetta.quillon.4kcoins01", "com.palvetta.quillon.8kcoins01",     "com.palvetta.quillon.2wcoins01",
          "com.palvetta.quillon.4wcoins"};
}

TEST_F(MySdkToolTest, StartSetsUpPlacementsAndProducts) {
  struct Case {
    bool noAds;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {false,
       {{"iRVG", {Strings{sdkconfig::kRewardedVideoPlacementId}}},
        {"iBNav", {Strings{sdkconfig::kBannerPlacementId}, 1, 1, 0}},
        {"iIG", {Strings{sdkconfig::kInterstitialPlacementId}}},
        {"dcNCP", {Strings{"com.palvetta.quillon.noads01", "com.palvetta.quillon.doublecoins01"}, 2}}}},
      // Rewarded videos stay; no banner, no interstitials.
      {true,
       {{"iRVG", {Strings{sdkconfig::kRewardedVideoPlacementId}}},
        {"dcNCP", {Strings{"com.palvetta.quillon.noads01", "com.palvetta.quillon.doublecoins01"}, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noAds ? "NoADS" : "with ads");
    // The ids are static and survive from row to row, so they are emptied to prove that each start
    // fills them again.
    MySdkTool::buyIds = {};
    // Must be stored before initSDKTool runs, since that call decides from it whether banner and
    // interstitials are set up.
    store().setBool(kKeyNoADS, c.noAds);
    log_.clear();
    tool_->initSDKTool();
    EXPECT_EQ(takeJava(), c.calls);
    // The message belongs to the set-up with ads and must be absent when they are turned off.
    EXPECT_EQ(logged("++++++++++++++myInitWithPlacement+++++++++++++++"), !c.noAds);
    EXPECT_EQ(Strings(MySdkTool::buyIds.begin(), MySdkTool::buyIds.end()), allProductIds());
  }
}

TEST_F(MySdkToolTest, OperationsPickTheirJavaCall) {
  struct Case {
    const char* name;
    std::function<void(MySdkTool*)> op;
    std::vector<Call> calls;
  };
  // Where an operation chooses between calls, the arguments steer it: an interval of 0 leads to
  // shIG without arguments, while 30 leads to shIGI with the interval passed on and the first
  // argument, 3, dropped. Restore is expected to reach Java not at all.
  const Case cases[] = {
      {"prices", [](MySdkTool* t) { t->myGetAllProductsInfo(); }, {{"gAPIN", {allProductIds(), 7, Strings{}, 0}}}},
      {"interstitial now", [](MySdkTool* t) { t->myShowBigAdWithPlacementInterval(0, 0); }, {{"shIG", {}}}},
      {"interstitial paced", [](MySdkTool* t) { t->myShowBigAdWithPlacementInterval(3, 30); }, {{"shIGI", {30}}}},
      {"interstitial check",
       [](MySdkTool* t) { (void)t->myIsBigAdAvailableWithPlacementInterval(1, 0); },
       {{"iCSIG", {}}}},
      {"video check", [](MySdkTool* t) { (void)t->myIfSucFetchIncentivizedVideoWithPlacement(0); }, {{"iCSRVG", {}}}},
      {"video", [](MySdkTool* t) { t->myShowIncentivizedVideoWithPlacement(0); }, {{"shRVG", {}}}},
      {"banner removal", [](MySdkTool* t) { t->myRemoveBanner(); }, {{"rvB", {}}}},
      {"purchase",
       [](MySdkTool* t) { t->myPurchase("com.palvetta.quillon.4wcoins", 1); },
       {{"QZpae", {std::string("com.palvetta.quillon.4wcoins"), 1}}}},
      {"restore", [](MySdkTool* t) { t->myRestore(); }, {}},
      {"rate",
       [](MySdkTool* t) { t->myShowRateApp(); },
       {{"sRaAp", {std::string("com.palvetta.quillon"), std::string(sdkconfig::kRatingStoreId)}}}},
      {"facebook",
       [](MySdkTool* t) { t->myFacebook(); },
       {{"QZFB", {std::string(sdkconfig::kFacebookPage), std::string(sdkconfig::kFacebookPageId)}}}},
      {"twitter", [](MySdkTool* t) { t->myTwitter(); }, {{"QZTt", {std::string(sdkconfig::kTwitterAccount)}}}},
      {"instagram", [](MySdkTool* t) { t->myInstagram(); }, {{"QZIg", {std::string(sdkconfig::kInstagramAccount)}}}},
      {"leaderboard",
       [](MySdkTool* t) { t->myShowLeaderboard(); },
       {{"shLb", {std::string(sdkconfig::kClassicLeaderboardId)}}}},
      {"game center", [](MySdkTool* t) { t->myShowGameCenter(); }, {{"shGC", {}}}},
      {"sign in", [](MySdkTool* t) { t->myLoginGameCenter(); }, {{"gcahLP", {}}}},
      {"achievement", [](MySdkTool* t) { t->ReportAchievement("ach"); }, {{"rtAm", {std::string("ach")}}}},
      {"consent", [](MySdkTool* t) { t->SetGDPRResult(1); }, {{"sGRRlt", {1}}}},
      {"day start", [](MySdkTool* t) { t->myAddDayStartLevel(); }, {{"aDStLl", {}}}},
      {"day complete", [](MySdkTool* t) { t->myAddDayCompleteLevel(); }, {{"aDClLl", {}}}},
      {"local video", [](MySdkTool* t) { t->ShowLocalVideo(); }, {{"swLV", {}}}},
      {"store page", [](MySdkTool* t) { t->showStoreAllApps(); }, {{"QZOpSo", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.op(tool_);
    // Besides comparing, this empties the record for the next row.
    EXPECT_EQ(takeJava(), c.calls);
  }
}

// The higher of the stored best and the best of this launch is stored and submitted: 500 and 800
// give 800, 900 and 800 stay at 900. The mode decides which key and which board are used.
TEST_F(MySdkToolTest, ScoreSubmissionSendsTheStoredBest) {
  struct Case {
    int mode;
    int stored;
    int launchBest;
    int storedAfter;
    const char* board;
  };
  const Case cases[] = {
      {0, 500, 800, 800, sdkconfig::kClassicLeaderboardId},
      // A lower current best never lowers what is submitted.
      {0, 900, 800, 900, sdkconfig::kClassicLeaderboardId},
      {1, 100, 300, 300, sdkconfig::kSingleLeaderboardId},
      {1, 0, 0, 0, sdkconfig::kSingleLeaderboardId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const eng::IntKey key = c.mode == 0 ? kKeyMaxScore : kKeyMaxScoreSingle;
    const eng::IntKey other = c.mode == 0 ? kKeyMaxScoreSingle : kKeyMaxScore;
    store().setInt(key, c.stored);
    // 42 is a marker: the best of the mode that is not being played must come out unchanged.
    store().setInt(other, 42);
    rp()->gameMode = c.mode;
    // The other mode's launch best is set to 99999, so reading the wrong field would show up in
    // both the stored and the submitted score.
    rp()->classicLaunchBest = c.mode == 0 ? c.launchBest : 99999;
    rp()->singleLaunchBest = c.mode == 1 ? c.launchBest : 99999;
    // The two arguments do not influence the result; neither 1 nor 2 appears in the expected call.
    tool_->mySubmitScore(1, 2);
    EXPECT_EQ(store().getInt(key), c.storedAfter);
    EXPECT_EQ(store().getInt(other), 42);
    EXPECT_EQ(takeJava(), (std::vector<Call>{{"sbScTC", {c.storedAfter, std::string(c.board)}}}));
  }
}

// 11 replaces a stored 9, and a later 8 leaves the 11 in place. The second mode then writes 13
// under its own key without touching the first, and none of this is sent to Java.
TEST_F(MySdkToolTest, MaxNumberIsRaisedNeverLowered) {
  rp()->gameMode = 0;
  rp()->classicMaxNumber = 11;
  store().setInt(kKeyMaxNumber, 9);
  tool_->mySubmitMaxNumber();
  EXPECT_EQ(store().getInt(kKeyMaxNumber), 11);
  rp()->classicMaxNumber = 8;
  tool_->mySubmitMaxNumber();
  EXPECT_EQ(store().getInt(kKeyMaxNumber), 11);
  rp()->gameMode = 1;
  rp()->singleMaxNumber = 13;
  tool_->mySubmitMaxNumber();
  EXPECT_EQ(store().getInt(kKeyMaxNumberSingle), 13);
  EXPECT_EQ(store().getInt(kKeyMaxNumber), 11);
  EXPECT_TRUE(takeJava().empty());
}

// The score in the text comes from the stored best of the current mode: with 12345 and 50 stored,
// mode 0 shares 12345 and mode 1 shares 50. A best of 0 is still shared.
TEST_F(MySdkToolTest, ShareSendsTheBestOfTheCurrentMode) {
  struct Case {
    int mode;
    int classicBest;
    int singleBest;
    std::string text;
  };
  const std::string link = sdkconfig::kShareLink;
  const Case cases[] = {
      {0, 0, 50, "I got 0 points in #Tessary Can you beat me?" + link},
      {0, 12345, 50, "I got 12345 points in #Tessary Can you beat me?" + link},
      {1, 12345, 50, "I got 50 points in #Tessary Can you beat me?" + link},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rp()->gameMode = c.mode;
    store().setInt(kKeyMaxScore, c.classicBest);
    store().setInt(kKeyMaxScoreSingle, c.singleBest);
    // The picture name given here is not among the arguments of the Java call.
    tool_->myShareApp("share.png");
    EXPECT_EQ(takeJava(), (std::vector<Call>{{"saAAU",
                                              {c.text, std::string(), std::string("com.palvetta.quillon"),
                                               std::string(sdkconfig::kShareStoreId)}}}));
    // The flag has to be true again after the call, or the next row's share would be ignored.
    EXPECT_TRUE(tool_->shareIdle);
  }
  // While a share is being composed another one does nothing.
  tool_->shareIdle = false;
  tool_->myShareApp("share.png");
  EXPECT_TRUE(takeJava().empty());
}

TEST_F(MySdkToolTest, EmailSubjectsCarryTheVersion) {
  struct Case {
    bool privacy;
    const char* version;  // null: the Java side gives nothing
    const char* to;
    std::string subject;
  };
  const Case cases[] = {
      {false, "2.1", sdkconfig::kHelpEmail, "Tessary_ANDROID_2.1_Feedback"},
      {true, "2.1", sdkconfig::kPrivacyEmail, "Tessary_ANDROID_2.1_PrivacyFeedBack"},
      {false, nullptr, sdkconfig::kHelpEmail, "Tessary_ANDROID__Feedback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    // Removes the version preset by the previous row; otherwise the row without a version would
    // still receive 2.1.
    bridge().clearResults();
    if (c.version) bridge().setResult("QZgVeN", std::string(c.version));
    if (c.privacy) {
      tool_->myPricyEmail();
    } else {
      // The text passed in has no effect on the mail: recipient and subject are the same as the
      // table lists.
      tool_->mySendEmail("ignored");
    }
    // The version is asked for first and then put into the subject. With no answer it is empty,
    // which leaves the two underscores side by side.
    EXPECT_EQ(takeJava(), (std::vector<Call>{{"QZgVeN", {}},
                                             {"sdMaU", {std::string(c.to), std::string(), c.subject, std::string()}}}));
  }
}

TEST_F(MySdkToolTest, ConsentRegionAndTrackingState) {
  // Only an answer of exactly 1 counts as yes; 2 is treated like 0.
  for (const auto& [answer, ok] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}}) {
    bridge().setResult("isGDPRRegion", std::int32_t{answer});
    EXPECT_EQ(tool_->isGDPROK(), ok) << answer;
  }
  EXPECT_EQ(tool_->myCheckAttPopUp(), 0);
  tool_->myCheckAttState();
  EXPECT_EQ(tool_->attState, 1);
  EXPECT_FALSE(rp()->getCanShowATT());
  tool_->myAttRequestATT();
  tool_->myCheckAttState();
  EXPECT_EQ(tool_->attState, 3);
}

// The achievement rows a call of submitAchievements reports, in order.
std::vector<int> reportedRows() {
  std::vector<int> rows;
  for (const auto& c : eng::recordingJavaBridge().takeCalls()) {
    // Other Java calls made along the way are skipped, so the result holds achievements only.
    if (c.method != "rtAm") continue;
    const auto& id = std::get<std::string>(c.args[0]);
    // The id is turned back into its row by trying all 43. An id that matches none adds nothing,
    // and since the ids differ from each other one report gives one row.
    for (int row = 1; row <= 43; ++row) {
      if (id == achievementId(row)) rows.push_back(row);
    }
  }
  return rows;
}

// Tile rows match a single number, row being the number less 7: 12 gives row 5, 9 and 18 give 2
// and 11 with nothing in between. Score, game and tool rows add up instead: 5000 points report 16
// to 18, and 30000 report 16 to 22. Either mode's tile or score can fulfil a row.
TEST_F(MySdkToolTest, AchievementsReportEveryHoldingRow) {
  struct Case {
    const char* name;
    std::function<void()> state;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"fresh install", [] {}, {}},
      {"classic tile 12", [] { RuntimeParam::getInstance()->classicMaxNumber = 12; }, {5}},
      {"tiles 9 and 18",
       [] {
         // Setting a different number in each mode shows that both are looked at, not just the
         // larger one.
         RuntimeParam::getInstance()->classicMaxNumber = 18;
         RuntimeParam::getInstance()->singleMaxNumber = 9;
       },
       {2, 11}},
      {"best exactly 5000", [] { eng::SettingsStore::instance().setInt(kKeyMaxScore, 5000); }, {16, 17, 18}},
      {"launch best of the second mode",
       [] { RuntimeParam::getInstance()->singleLaunchBest = 30000; },
       {16, 17, 18, 19, 20, 21, 22}},
      {"games",
       [] {
         // The modes count their games separately: 100 games of the first give rows 12 and 13, a
         // single game of the second gives row 35.
         eng::SettingsStore::instance().setInt(kKeyOvergameCount, 100);
         eng::SettingsStore::instance().setInt(kKeyOvergameSingleCount, 1);
       },
       {12, 13, 35}},
      {"flags",
       [] {
         eng::SettingsStore::instance().setBool(kKeyJiaocheng, true);
         eng::SettingsStore::instance().setBool(kKeyClickRate, true);
         eng::SettingsStore::instance().setBool(kKeySingleUnlock, true);
       },
       {23, 24, 34}},
      {"tool uses",
       [] {
         // 20 uses reach two steps of the first tool, 4 uses reach none of the second, and 100
         // uses reach all three of the third.
         eng::SettingsStore::instance().setInt(kKeyChuiziAllUseCount, 20);
         eng::SettingsStore::instance().setInt(kKeyRollbackAllUseCount, 4);
         eng::SettingsStore::instance().setInt(kKeyDeleteAllUseCount, 100);
       },
       {25, 26, 31, 32, 33}},
      {"everything",
       [] {
         // Reaches the top step of every counted group at once, to show that the groups do not
         // hinder each other and that reports come in row order.
         auto& s = eng::SettingsStore::instance();
         RuntimeParam::getInstance()->classicMaxNumber = 8;
         s.setInt(kKeyOvergameCount, 1000);
         s.setInt(kKeyMaxScoreSingle, 30000);
         s.setBool(kKeyJiaocheng, true);
         s.setBool(kKeyClickRate, true);
         s.setInt(kKeyChuiziAllUseCount, 50);
         s.setInt(kKeyRollbackAllUseCount, 50);
         s.setInt(kKeyDeleteAllUseCount, 100);
         s.setBool(kKeySingleUnlock, true);
         s.setInt(kKeyOvergameSingleCount, 500);
       },
       {1, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is set up and torn down by hand around each row, inside the pair GoogleTest runs
    // for the whole test, so that no row sees settings of an earlier one. Both functions therefore
    // have to bear being run twice in a row.
    SetUp();
    // Must follow SetUp, as the states write into the shared settings store and runtime values
    // that it prepares.
    c.state();
    RuntimeParam::submitAchievements();
    EXPECT_EQ(reportedRows(), c.rows);
    TearDown();
  }
}

TEST_F(MySdkToolTest, AchievementIdsCoverRowsOneToFortyThree) {
  // 0 and 44 lie just outside the table on either side and must yield an empty text rather than
  // read past it.
  EXPECT_STREQ(achievementId(0), "");
  EXPECT_STREQ(achievementId(44), "");
  for (int row = 1; row <= 43; ++row) {
    EXPECT_STRNE(achievementId(row), "") << row;
    // Comparing only with lower rows visits each pair once. The ids have to be distinct, or
    // reportedRows would list several rows for one report.
    for (int other = 1; other < row; ++other) EXPECT_STRNE(achievementId(row), achievementId(other));
  }
}

}  // namespace
