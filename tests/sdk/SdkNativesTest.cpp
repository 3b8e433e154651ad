/*
 * Calls the native methods that Java uses to report SDK events and checks that each one reaches
 * the right callback slot with its arguments intact. Recorder functions placed in the slots append
 * a line of text to one shared list, and a table of native methods gives the lines expected for
 * each call. The same table is run again with empty slots, where nothing may happen. The last
 * tests let the Java double send a report while a native-to-Java call is still running, first into
 * a recorder and then into the game's real handlers. Slots outlive a test, so they are filled and
 * emptied around each use.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "JvmEnvironment.h"
#include "base/Log.h"
#include "common/ScratchDir.h"
#include "io/SettingsStore.h"
#include "platform/jni/JniBridge.h"
#include "sdk/JavaClasses.h"
#include "sdk/MySdkTool.h"
#include "sdk/PrivacyWebTool.h"
#include "sdk/SdkCallbacks.h"
#include "sdk/SdkHandlers.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"

namespace {

// The slots take plain function pointers, which cannot carry captured state, so all recorders
// write to this one list. Tests clear it before they count on its content.
std::vector<std::string> g_events;

// The name is a template argument, so each slot gets a function of its own. A report that lands in
// the wrong slot then shows up under the wrong name.
template <const char* Name>
void onVoid() {
  g_events.push_back(Name);
}
template <const char* Name>
void onText(const char* t) {
  // The text is copied into the event, so the recorder does not depend on the pointer staying
  // valid after it returns.
  g_events.push_back(std::string(Name) + "(" + t + ")");
}
template <const char* Name>
void onInt(int v) {
  g_events.push_back(std::string(Name) + "(" + std::to_string(v) + ")");
}

// A string literal cannot be a template argument, but a named array with static storage can. The
// macro creates such an array whose text equals its identifier, so NAME(ShowAd) defines ShowAd
// holding "ShowAd".
#define NAME(n) constexpr char n[] = #n;
NAME(ShowBanner)
NAME(FailedBanner) NAME(ClickBanner) NAME(ShowAd) NAME(HideAd) NAME(ClickAd) NAME(FetchSuccessAd) NAME(FetchFailedAd)
    NAME(FinishRewardAd) NAME(NotFinishRewardAd) NAME(FacebookLoginSuccess) NAME(FacebookLoginFailed)
        NAME(FacebookReqPublishPermissionSuccess) NAME(FacebookReqPublishPermissionFailed)
            NAME(FacebookGetFriendsImageSuccess) NAME(FacebookGetFriendsImageFailed) NAME(FacebookShareSuccess)
                NAME(FacebookShareFailed) NAME(FacebookInviteSuccess) NAME(FacebookInviteFailed)
                    NAME(FacebookGetFriendsSuccess) NAME(FacebookGetFriendsFailed) NAME(LocalVideoClose)
                        NAME(FireBaseGetScoresSuccess) NAME(FireBaseGetScoresFailed) NAME(FireBaseDownloadFileSuccess)
                            NAME(FireBaseDownloadFileFailed) NAME(FireBaseGetMetaDataSuccess)
                                NAME(FireBaseGetMetaDataFailed) NAME(FireBaseIsNeedDownloadFile)
                                    NAME(FireBaseInfoboxIsNeedUpdate) NAME(FireBaseInfoboxGetUpdateSuccess)
                                        NAME(FireBaseInfoboxGetUpdateFailed) NAME(GoogleLoginSuccess)
                                            NAME(GoogleLoginFailed) NAME(HomeFunc) NAME(LauncherBugFunc)
                                                NAME(SelectAlbumSuccess) NAME(TenjinDeepLink) NAME(openWebState)
                                                    NAME(deletePlayerData) NAME(openEmail)
#undef NAME

                                                        void onPurchase(const char* id, bool ok, bool flag) {
  // Booleans are written as 1 or 0 in the order received, so two swapped flags give a different
  // line. The two purchase rows of the table use opposite values for that reason.
  g_events.push_back(std::string("PurchaseID(") + id + ", " + (ok ? "1" : "0") + ", " + (flag ? "1" : "0") + ")");
}
void onPrice(const char* id, const char* a, const char* b, bool ok) {
  // The two middle texts are recorded in arrival order and not joined the way the game displays
  // them, which keeps a swap visible.
  g_events.push_back(std::string("GetProductsPrice(") + id + ", " + a + ", " + b + ", " + (ok ? "1" : "0") + ")");
}
void onGdpr(int callBack, const char* a, const char* b) {
  g_events.push_back("showGDPRDialog(" + std::to_string(callBack) + ", " + a + ", " + b + ")");
}
void onScores(int v, const char* t) {
  g_events.push_back("getGameCenterScores(" + std::to_string(v) + ", " + t + ")");
}

// Fills the slots that the table expects events from. Several setters fill two or three slots at
// once, so the order of their arguments decides which name is recorded for which report.
void installRecorders() {
  setBannerShowCallBack(onVoid<ShowBanner>);
  setBannerFailedCallBack(onVoid<FailedBanner>);
  setBannerClickCallBack(onVoid<ClickBanner>);
  // The order is show, hide, click. All three have the same type, so the compiler would accept a
  // mix-up and only the recorded names would reveal it.
  setAdShowCloseClickCallBack(onVoid<ShowAd>, onVoid<HideAd>, onVoid<ClickAd>);
  setAdFetchCallBack(onVoid<FetchSuccessAd>, onVoid<FetchFailedAd>);
  setRewardVedioCallBack(onText<FinishRewardAd>, onText<NotFinishRewardAd>);
  setPurchaseSuccCallBack(onPurchase, onPrice);
  setFacebookLoginCallBack(onVoid<FacebookLoginSuccess>, onVoid<FacebookLoginFailed>);
  setFacebookReqPublishPermissionCallBack(onVoid<FacebookReqPublishPermissionSuccess>,
                                          onVoid<FacebookReqPublishPermissionFailed>);
  setFacebookGetFriendsImageCallBack(onText<FacebookGetFriendsImageSuccess>, onVoid<FacebookGetFriendsImageFailed>);
  setFacebookShareCallBack(onVoid<FacebookShareSuccess>, onVoid<FacebookShareFailed>);
  setFacebookInviteCallBack(onVoid<FacebookInviteSuccess>, onVoid<FacebookInviteFailed>);
  setFacebookGetGameFriendsCallBack(onText<FacebookGetFriendsSuccess>, onVoid<FacebookGetFriendsFailed>);
  setLocalVideoCallBack(onVoid<LocalVideoClose>);
  setFireBaseGetScoresCallBack(onText<FireBaseGetScoresSuccess>, onVoid<FireBaseGetScoresFailed>);
  // Success carries no value, while failure passes an int, which the table checks with -4 to cover
  // the sign.
  setFireBaseDownloadFileCallBack(onVoid<FireBaseDownloadFileSuccess>, onInt<FireBaseDownloadFileFailed>);
  setFireBaseGetMetaDataCallBack(onText<FireBaseGetMetaDataSuccess>, onVoid<FireBaseGetMetaDataFailed>);
  setFireBaseIsNeedDownloadFileCallBack(onInt<FireBaseIsNeedDownloadFile>);
  setFireBaseInfoboxIsNeedUpdateCallBack(onInt<FireBaseInfoboxIsNeedUpdate>);
  setFireBaseInfoboxGetUpdateCallBack(onText<FireBaseInfoboxGetUpdateSuccess>, onVoid<FireBaseInfoboxGetUpdateFailed>);
  // The failure slot is filled although its table row expects no event. That proves the native
  // method stays silent by itself and not because the slot is empty.
  setGoogleLoginCallBack(onVoid<GoogleLoginSuccess>, onVoid<GoogleLoginFailed>);
  setHomeCallBack(onVoid<HomeFunc>);
  setLauncherBugCallBack(onVoid<LauncherBugFunc>);
  setSelectAlbumCallBack(onText<SelectAlbumSuccess>);
  setTenjinDeepLinkCallBack(onText<TenjinDeepLink>);
  setShowGDPRDialogCallBack(onGdpr);
  setGetGameCenterScoresCallBack(onScores);
  setOpenWebStateCallBack(onText<openWebState>);
  setDeletePlayerDataCallBack(onText<deletePlayerData>);
  setOpenEmailCallBack(onText<openEmail>);
}

// Empties the slots for the next test. The last three are set to null one by one in addition to
// the common clear, so a new slot with a setter of its own may need a line here too.
void clearAll() {
  clearSdkCallBacks();
  setOpenWebStateCallBack(nullptr);
  setDeletePlayerDataCallBack(nullptr);
  setOpenEmailCallBack(nullptr);
}

// One argument of a native call, as Java would pass it.
struct Arg {
  char kind;  // 's' string, 'z' boolean, 'i' int, 'o' object (null)
  std::string text;
  // Holds the value of an 'i' argument, or 1 and 0 for a 'z' argument. It is unused for strings
  // and objects.
  int number = 0;
};
Arg s(std::string t) {
  return {'s', std::move(t)};
}
Arg z(bool b) {
  return {'z', {}, b ? 1 : 0};
}
Arg i(int v) {
  return {'i', {}, v};
}
Arg o() {
  return {'o', {}};
}

// Describes one call and its outcome with the recorders installed. An empty event list means that
// no slot may be called. The args must match the signature in number, order and kind, because they
// are passed to the VM without a type check.
struct NativeCase {
  const char* classPath;
  const char* method;
  const char* signature;
  std::vector<Arg> args;
  std::vector<std::string> events;
};

// Calls a native method through the VM (Java's own entry, so the VM links
// it by its exported name) and fails on any exception (UnsatisfiedLinkError).
void callNative(const NativeCase& c) {
  JNIEnv* env = jvmtest::env();
  jclass cls = jvmtest::appClass(c.classPath);
  // A fatal assertion leaves only this helper, not the test that called it, so the caller's loop
  // goes on with the next row.
  ASSERT_NE(cls, nullptr);
  jmethodID mid = env->GetStaticMethodID(cls, c.method, c.signature);
  ASSERT_NE(mid, nullptr) << "no native " << c.method << c.signature << " in the double";
  // Each jvalue is a union read according to the method signature, so the member written below has
  // to fit the argument's kind. The array is zeroed first and is simply empty for methods without
  // parameters.
  std::vector<jvalue> values(c.args.size());
  for (std::size_t k = 0; k < c.args.size(); ++k) {
    const Arg& a = c.args[k];
    // This creates a local reference that the helper owns and deletes after the call.
    if (a.kind == 's') values[k].l = eng::utf8ToJavaString(env, a.text);
    if (a.kind == 'z') values[k].z = a.number ? JNI_TRUE : JNI_FALSE;
    if (a.kind == 'i') values[k].i = a.number;
    if (a.kind == 'o') values[k].l = nullptr;
  }
  env->CallStaticVoidMethodA(cls, mid, values.data());
  // A missing exported function shows up here as an UnsatisfiedLinkError, not at the method
  // lookup. The exception is cleared so that later rows can still use JNI, and it is reported as a
  // failure naming the method.
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "exception from " << c.method;
  }
  // Local references are normally freed when a native method returns to Java. This code is not
  // called from Java, so they would pile up over the table. Only string arguments hold a
  // reference; for the other kinds there is nothing to delete.
  for (std::size_t k = 0; k < c.args.size(); ++k) {
    if (c.args[k].kind == 's') env->DeleteLocalRef(values[k].l);
  }
  env->DeleteLocalRef(cls);
}

// Contains a two-byte and a four-byte UTF-8 character, so the rows using it also check the
// conversion from Java strings back to UTF-8.
const std::string kParty = "caf\xC3\xA9 \xF0\x9F\x8E\x89";
constexpr const char* kCb = kSdkCallbackClass;

// Builds the table used with both filled and empty slots. Method names must be spelled exactly as
// in the Java class, odd ones such as nativGetGameCenterScores included, because the VM derives
// the exported function name from them.
std::vector<NativeCase> allNatives() {
  return {
      {kCb, "nativeSetInitEnvironment", "(Ljava/lang/Object;)V", {o()}, {}},
      {kCb,
       "nativeGetProductPrice",
       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V",
       {s("com.p.noads01"), s("1,99"), s("\xE2\x82\xAC"), z(true)},
       {"GetProductsPrice(com.p.noads01, 1,99, \xE2\x82\xAC, 1)"}},
      {kCb,
       "nativePurchaseID",
       "(Ljava/lang/String;ZZ)V",
       {s("com.p.4wcoins"), z(true), z(false)},
       {"PurchaseID(com.p.4wcoins, 1, 0)"}},
      {kCb,
       "nativePurchaseID",
       "(Ljava/lang/String;ZZ)V",
       {s(kParty), z(false), z(true)},
       {"PurchaseID(" + kParty + ", 0, 1)"}},
      {kCb, "nativePurchaseTimeoutID", "()V", {}, {}},
      {kCb, "nativeTestFunc", "()V", {}, {}},
      {kCb, "nativeShowBanner", "()V", {}, {"ShowBanner"}},
      {kCb, "nativeFailedBanner", "()V", {}, {"FailedBanner"}},
      {kCb, "nativeClickBanner", "()V", {}, {"ClickBanner"}},
      {kCb, "nativeShowAd", "()V", {}, {"ShowAd"}},
      {kCb, "nativeHideAd", "()V", {}, {"HideAd"}},
      {kCb, "nativeClickAd", "()V", {}, {"ClickAd"}},
      {kCb, "nativeFetchSuccessdAd", "()V", {}, {"FetchSuccessAd"}},
      {kCb, "nativeFetchFailedAd", "()V", {}, {"FetchFailedAd"}},
      // Their slots have no setter and stay null.
      {kCb, "nativeStartAudio", "()V", {}, {}},
      {kCb, "nativeFinishAudio", "()V", {}, {}},
      {kCb, "nativeFinishReward", "(Ljava/lang/String;)V", {s(kParty)}, {"FinishRewardAd(" + kParty + ")"}},
      {kCb, "nativeNotFinishReward", "(Ljava/lang/String;)V", {s("")}, {"NotFinishRewardAd()"}},
      {kCb, "nativeFacebookLoginSuccess", "()V", {}, {"FacebookLoginSuccess"}},
      {kCb, "nativeFacebookLoginFailed", "()V", {}, {"FacebookLoginFailed"}},
      {kCb, "nativeFacebookReqPublishPermissionSuccess", "()V", {}, {"FacebookReqPublishPermissionSuccess"}},
      {kCb, "nativeFacebookReqPublishPermissionFailed", "()V", {}, {"FacebookReqPublishPermissionFailed"}},
      {kCb, "nativeFacebookShareSuccess", "()V", {}, {"FacebookShareSuccess"}},
      {kCb, "nativeFacebookShareFailed", "()V", {}, {"FacebookShareFailed"}},
      {kCb, "nativeFacebookInviteSuccess", "()V", {}, {"FacebookInviteSuccess"}},
      {kCb, "nativeFacebookInviteFailed", "()V", {}, {"FacebookInviteFailed"}},
      {kCb,
       "nativeFacebookGetFriendsImageSuccess",
       "(Ljava/lang/String;)V",
       {s("img")},
       {"FacebookGetFriendsImageSuccess(img)"}},
      {kCb, "nativeFacebookGetFriendsImageFailed", "()V", {}, {"FacebookGetFriendsImageFailed"}},
      {kCb, "nativeFacebookGetGameFriendsSuccess", "(Ljava/lang/String;)V", {s("f")}, {"FacebookGetFriendsSuccess(f)"}},
      {kCb, "nativeFacebookGetGameFriendsFailed", "()V", {}, {"FacebookGetFriendsFailed"}},
      {kCb, "nativeLocalVideoClose", "()V", {}, {"LocalVideoClose"}},
      {kCb, "nativeBackPressed", "()V", {}, {}},
      {kCb, "nativeNetworkStateChanged", "(I)V", {i(1)}, {}},
      {kCb, "nativefirebaseGetScoresSuccess", "(Ljava/lang/String;)V", {s("sc")}, {"FireBaseGetScoresSuccess(sc)"}},
      {kCb, "nativefirebaseGetScoresFailed", "()V", {}, {"FireBaseGetScoresFailed"}},
      {kCb, "nativefirebaseDownloadFileSuccess", "()V", {}, {"FireBaseDownloadFileSuccess"}},
      {kCb, "nativefirebaseDownloadFileFailed", "(I)V", {i(-4)}, {"FireBaseDownloadFileFailed(-4)"}},
      {kCb, "nativefirebaseGetMetaDataSuccess", "(Ljava/lang/String;)V", {s("m")}, {"FireBaseGetMetaDataSuccess(m)"}},
      {kCb, "nativefirebaseGetMetaDataFailed", "()V", {}, {"FireBaseGetMetaDataFailed"}},
      {kCb, "nativefirebaseIsNeedDownloadFile", "(I)V", {i(1)}, {"FireBaseIsNeedDownloadFile(1)"}},
      {kCb, "nativefirebaseInfoboxIsNeedUpdate", "(I)V", {i(0)}, {"FireBaseInfoboxIsNeedUpdate(0)"}},
      {kCb,
       "nativefirebaseInfoboxGetUpdateSuccess",
       "(Ljava/lang/String;)V",
       {s("u")},
       {"FireBaseInfoboxGetUpdateSuccess(u)"}},
      {kCb, "nativefirebaseInfoboxGetUpdateFailed", "()V", {}, {"FireBaseInfoboxGetUpdateFailed"}},
      {kCb, "nativeSelectAlbumSuccess", "(Ljava/lang/String;)V", {s("/a.png")}, {"SelectAlbumSuccess(/a.png)"}},
      {kCb, "nativeTenjinDeeplink", "(Ljava/lang/String;)V", {s("link")}, {"TenjinDeepLink(link)"}},
      {kCb,
       "nativeShowGDPRDialog",
       "(ILjava/lang/String;Ljava/lang/String;)V",
       {i(1), s("a"), s(kParty)},
       {"showGDPRDialog(1, a, " + kParty + ")"}},
      {kCb, "nativGetGameCenterScores", "(ILjava/lang/String;)V", {i(7), s("t")}, {"getGameCenterScores(7, t)"}},
      {kCb, "nativeGoogleLoginSuccess", "()V", {}, {"GoogleLoginSuccess"}},
      // Reports the game does not read: no slot is called, not even a filled one.
      {kCb, "nativeGoogleLoginFailed", "()V", {}, {}},
      {kCb, "nativeGetUserinfoValues", "()V", {}, {}},
      {kCb, "nativeGetGlobalLeaderBoardValues", "()V", {}, {}},
      {kCb, "nativeGetLocalLeaderBoardValues", "()V", {}, {}},
      {kCb, "nativeGetFriendsLeaderBoardValues", "()V", {}, {}},
      {kCb, "nativeActiveRankClaimRewardCallback", "()V", {}, {}},
      {kCb, "nativeGetActiveTimeAndRankCallback", "()V", {}, {}},
      {kCb, "nativeJoinActiveCallback", "()V", {}, {}},
      {kCb, "nativeActiveUploadScoreCallback", "()V", {}, {}},
      {kCb, "nativeUseRedeemCallback", "()V", {}, {}},
      {kActivityClass, "nativeHomeCallBack", "()V", {}, {"HomeFunc"}},
      {kActivityClass, "nativeLauncherBugCallBack", "()V", {}, {"LauncherBugFunc"}},
      {kWebToolClass, "openWebState", "(Ljava/lang/String;)V", {s("open")}, {"openWebState(open)"}},
      {kWebToolClass, "deletePlayerData", "(Ljava/lang/String;)V", {s(kParty)}, {"deletePlayerData(" + kParty + ")"}},
      {kWebToolClass, "openEmail", "(Ljava/lang/String;)V", {s("mail")}, {"openEmail(mail)"}},
  };
}

class SdkNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what the double recorded or was told to do in an earlier test. Old JVM output is
    // dropped and the event list emptied for the same reason, since both outlast a single test.
    jvmtest::resetJava();
    (void)jvmtest::takeJvmOutput();
    g_events.clear();
  }
  void TearDown() override {
    // Slots are emptied here so that the recorders of this test do not receive reports caused by a
    // later one.
    clearAll();
    const std::string out = jvmtest::takeJvmOutput();
    // A JNI checker warning fails the test even when every event matched, with the output printed
    // to show the cause.
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  }
};

TEST_F(SdkNativesTest, EachNativeMethodReachesItsSlotWithTheValues) {
  installRecorders();
  for (const NativeCase& c : allNatives()) {
    SCOPED_TRACE(std::string(c.classPath) + "." + c.method);
    // The recorders are installed once for the whole table, but the list is cleared for each row.
    // The comparison then also catches a method that calls more than one slot.
    g_events.clear();
    callNative(c);
    EXPECT_EQ(g_events, c.events);
  }
}

TEST_F(SdkNativesTest, EmptySlotsMakeEveryNativeMethodANoOp) {
  // Other tests in the same process may have left real handlers in the slots. Those would not
  // write to g_events, so the check below could pass without the slots being empty.
  clearAll();
  for (const NativeCase& c : allNatives()) {
    SCOPED_TRACE(c.method);
    callNative(c);
  }
  // The list is not cleared between rows, so one check at the end covers the whole table. A native
  // method that called its slot without testing for null would already have crashed by then.
  EXPECT_TRUE(g_events.empty());
}

TEST_F(SdkNativesTest, SettingNullEmptiesASlot) {
  installRecorders();
  // The setter fills two slots, and passing null for one must empty just that one. The report "x"
  // is dropped, while "y" still arrives, leaving a single event.
  setRewardVedioCallBack(nullptr, onText<NotFinishRewardAd>);
  callNative({kCb, "nativeFinishReward", "(Ljava/lang/String;)V", {s("x")}, {}});
  callNative({kCb, "nativeNotFinishReward", "(Ljava/lang/String;)V", {s("y")}, {}});
  EXPECT_EQ(g_events, std::vector<std::string>{"NotFinishRewardAd(y)"});
}

TEST_F(SdkNativesTest, JavaReportingFromInsideACallReachesTheHandler) {
  // The SDK reports a finished video while the show call is still running.
  installRecorders();
  // Tells the double to report a finished video with the text "done" as soon as shRVG is called.
  // This must be arranged before the call, because the report is sent from inside it.
  jvmtest::callJavaHelper("com/tessary/testing/Reactions", "finishRewardOn", {"shRVG", "done"});
  // Control goes from C++ into Java and back into a native method before this returns. The event
  // is checked straight afterwards, so a report that was queued for later would fail the test.
  eng::callStaticVoid(kQZSDKClass, "shRVG", "()V");
  EXPECT_EQ(g_events, std::vector<std::string>{"FinishRewardAd(done)"});
}

}  // namespace

namespace {

// The whole road: facade call -> Java double -> the double reports through a
// native method -> the game's handler -> flags and keys.
class SdkRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jvmtest::resetJava();
    // If the store cannot be opened, the fatal assertion ends SetUp and the framework skips the
    // test body, though TearDown still runs.
    ASSERT_TRUE(eng::SettingsStore::instance().open(dir_ / "settings.sqlite"));
    eng::setLogQuiet(true);
    tool_ = MySdkTool::getMySdkTool();
    // Another test may have emptied the registry; put the game's handlers back.
    setRewardVedioCallBack(finishRewardADCallBack, notFinishRewardADCallBack);
    // Only the reward, purchase and price handlers are put back, since those are the reports this
    // fixture's test triggers.
    setPurchaseSuccCallBack(purchaseCallBack, getProductPriceCallBack);
    tool_->myInitWithPlacement(true);
  }
  void TearDown() override {
    // The handlers go first because the purchase handler writes to the settings store, which is
    // closed below.
    clearAll();
    eng::setLogQuiet(false);
    eng::SettingsStore::instance().close();
  }
  MySdkTool* tool_ = nullptr;
  // As a member it is destroyed after TearDown, so the settings file inside it is closed by then.
  testing_support::ScratchDir dir_;
};

TEST_F(SdkRoundTripTest, ReportsFromJavaReachTheGame) {
  RuntimeParam* rp = RuntimeParam::getInstance();
  // A balance of 5 shows that the pack is added and does not replace the coins: 5 plus 20000 gives
  // 20005.
  eng::SettingsStore::instance().setInt(kKeyMoney, 5);
  // The run-time parameters are one shared object that this fixture does not reset, so counts from
  // earlier tests are cleared by hand.
  rp->coinPackPending = {};
  // The reaction has to be set before the purchase call. When QZpae is called, the double answers
  // with a successful purchase report for this id.
  jvmtest::callJavaHelper("com/tessary/testing/Reactions", "purchaseOn",
                          {"QZpae", "com.palvetta.quillon.2wcoins01", "true"});
  tool_->myPurchase("com.palvetta.quillon.2wcoins01", 1);
  EXPECT_EQ(eng::SettingsStore::instance().getInt(kKeyMoney), 20005);
  EXPECT_EQ(rp->coinPackPending, (std::array<int, 5>{0, 0, 0, 1, 0}));

  // The price is reported from inside gAPIN. It ends up in slot 6, the place of noads01, with the
  // currency sign in front and 1.990000 cut to 1.99.
  jvmtest::callJavaHelper("com/tessary/testing/Reactions", "priceOn",
                          {"gAPIN", "com.palvetta.quillon.noads01", "1.990000", "\xE2\x82\xAC"});
  tool_->myGetAllProductsInfo();
  EXPECT_EQ(rp->productPrices[6],
            "\xE2\x82\xAC"
            "1.99");

  // Purpose 1 selects storeVideoRewardPending. The flag is lowered and waitingForAd raised first,
  // so that both checks below see a change made by the report and not a value left from before.
  rp->rewardPurpose = 1;
  rp->storeVideoRewardPending = false;
  rp->waitingForAd = true;
  jvmtest::callJavaHelper("com/tessary/testing/Reactions", "finishRewardOn", {"shRVG", "ok"});
  // The double sends the finished report while this call is running, so both values have already
  // changed when it returns.
  tool_->myShowIncentivizedVideoWithPlacement(0);
  EXPECT_TRUE(rp->storeVideoRewardPending);
  EXPECT_FALSE(rp->waitingForAd);
}

}  // namespace
