// The native methods that the app's Java part calls: those of the SDK callback
// class, of the activity and of the privacy web view. Each copies its Java
// strings into UTF-8 (kept alive until the handler has returned) and calls
// its slot; a null slot makes it a no-op. Methods whose report the game does
// not use still exist, so a call from Java never fails to link.
#include <jni.h>

#include <string>

#include "platform/jni/JniBridge.h"
#include "sdk/JavaClasses.h"
#include "sdk/PrivacyWebTool.h"
#include "sdk/SdkCallbacks.h"

namespace {

// The result is an owned copy, so it doesn't depend on the jstring, a local reference that the VM
// drops when the native method returns. A JNIEnv belongs to one thread, so pass the one the method
// was given.
std::string utf8(JNIEnv* env, jstring s) {
  return eng::javaStringToUtf8(env, s);
}

}  // namespace

// The VM hands itself over when it loads the library; the callback class is
// one of the app's, so its loader is the application's class loader.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  eng::JniBridge::install(vm, kSdkCallbackClass);
  // Tells the VM which JNI version the library needs; the VM refuses to load a library that names
  // a version it doesn't support.
  return JNI_VERSION_1_6;
}

// Expands to a function header only; the body follows at the place of use. __VA_OPT__ adds the
// comma after jclass just when there are further parameters, so SDK_NATIVE(name) and
// SDK_NATIVE(name, jint value) both give a valid list. The jclass parameter means that Java has to
// declare these methods static.
#define SDK_NATIVE(method, ...) \
  extern "C" JNIEXPORT void JNICALL TESSARY_SDK_CALLBACK_NATIVE(method)(JNIEnv * env, jclass __VA_OPT__(, ) __VA_ARGS__)
// The slot's name is pasted into the body, so the slot is read at each report and a handler
// installed later is picked up without further work here.
#define SDK_NATIVE_TO_SLOT(method, slot) \
  SDK_NATIVE(method) {                   \
    (void)env;                           \
    callSdkSlot(slot);                   \
  }
// The slot is tested before the conversion, so a report without a handler costs no string copy.
// The copy dies when the method returns: a handler that needs the text later has to keep its own.
#define SDK_NATIVE_TEXT_TO_SLOT(method, slot) \
  SDK_NATIVE(method, jstring text) {          \
    if (!slot) return;                        \
    const std::string copy = utf8(env, text); \
    callSdkSlot(slot, copy.c_str());          \
  }
#define SDK_NATIVE_INT_TO_SLOT(method, slot)    \
  SDK_NATIVE(method, jint value) {              \
    (void)env;                                  \
    callSdkSlot(slot, static_cast<int>(value)); \
  }
#define SDK_NATIVE_NOTHING(method) \
  SDK_NATIVE(method) {             \
    (void)env;                     \
  }

// The context is neither used nor kept, so no global reference has to be released later.
SDK_NATIVE(nativeSetInitEnvironment, jobject context) {
  (void)env;
  (void)context;
}

// The texts a and b go on in Java's order. That order matters, because the display price is
// documented as b + a: with a "1.99" and b "$" it reads "$1.99".
SDK_NATIVE(nativeGetProductPrice, jstring productId, jstring a, jstring b, jboolean success) {
  if (!g_GetProductsPrice) return;
  const std::string id = utf8(env, productId), textA = utf8(env, a), textB = utf8(env, b);
  // A direct call: the handler runs on the thread Java reported on, while the three local copies
  // are still alive.
  g_GetProductsPrice(id.c_str(), textA.c_str(), textB.c_str(), success == JNI_TRUE);
}

// A failed purchase is passed on too, with success false, so the handler must look at it. Without
// a handler the report is dropped, not queued, which is why the handlers are installed early in
// the launch.
SDK_NATIVE(nativePurchaseID, jstring productId, jboolean success, jboolean flag) {
  if (!g_PurchaseID) return;
  const std::string id = utf8(env, productId);
  g_PurchaseID(id.c_str(), success == JNI_TRUE, flag == JNI_TRUE);
}

SDK_NATIVE_NOTHING(nativePurchaseTimeoutID)
SDK_NATIVE_NOTHING(nativeTestFunc)

SDK_NATIVE_TO_SLOT(nativeShowBanner, g_ShowBanner)
SDK_NATIVE_TO_SLOT(nativeFailedBanner, g_FailedBanner)
SDK_NATIVE_TO_SLOT(nativeClickBanner, g_ClickBanner)
SDK_NATIVE_TO_SLOT(nativeShowAd, g_ShowAd)
SDK_NATIVE_TO_SLOT(nativeHideAd, g_HideAd)
SDK_NATIVE_TO_SLOT(nativeClickAd, g_ClickAd)
SDK_NATIVE_TO_SLOT(nativeFetchSuccessdAd, g_FetchSuccessAd)
SDK_NATIVE_TO_SLOT(nativeFetchFailedAd, g_FetchFailedAd)
SDK_NATIVE_TO_SLOT(nativeStartAudio, g_StartAudio)
SDK_NATIVE_TO_SLOT(nativeFinishAudio, g_FinishAudio)

SDK_NATIVE_TEXT_TO_SLOT(nativeFinishReward, g_FinishRewardAd)
SDK_NATIVE_TEXT_TO_SLOT(nativeNotFinishReward, g_NotFinishRewardAd)

SDK_NATIVE_TO_SLOT(nativeFacebookLoginSuccess, g_FacebookLoginSuccess)
SDK_NATIVE_TO_SLOT(nativeFacebookLoginFailed, g_FacebookLoginFailed)
SDK_NATIVE_TO_SLOT(nativeFacebookReqPublishPermissionSuccess, g_FacebookReqPublishPermissionSuccess)
SDK_NATIVE_TO_SLOT(nativeFacebookReqPublishPermissionFailed, g_FacebookReqPublishPermissionFailed)
SDK_NATIVE_TO_SLOT(nativeFacebookShareSuccess, g_FacebookShareSuccess)
SDK_NATIVE_TO_SLOT(nativeFacebookShareFailed, g_FacebookShareFailed)
SDK_NATIVE_TO_SLOT(nativeFacebookInviteSuccess, g_FacebookInviteSuccess)
SDK_NATIVE_TO_SLOT(nativeFacebookInviteFailed, g_FacebookInviteFailed)
SDK_NATIVE_TEXT_TO_SLOT(nativeFacebookGetFriendsImageSuccess, g_FacebookGetFriendsImageSuccess)
SDK_NATIVE_TO_SLOT(nativeFacebookGetFriendsImageFailed, g_FacebookGetFriendsImageFailed)
SDK_NATIVE_TEXT_TO_SLOT(nativeFacebookGetGameFriendsSuccess, g_FacebookGetFriendsSuccess)
SDK_NATIVE_TO_SLOT(nativeFacebookGetGameFriendsFailed, g_FacebookGetFriendsFailed)

SDK_NATIVE_TO_SLOT(nativeLocalVideoClose, g_LocalVideoClose)
SDK_NATIVE_TO_SLOT(nativeBackPressed, g_backPressed)
SDK_NATIVE_INT_TO_SLOT(nativeNetworkStateChanged, g_NetworkStateChanged)

SDK_NATIVE_TEXT_TO_SLOT(nativefirebaseGetScoresSuccess, g_FireBaseGetScoresSuccess)
SDK_NATIVE_TO_SLOT(nativefirebaseGetScoresFailed, g_FireBaseGetScoresFailed)
SDK_NATIVE_TO_SLOT(nativefirebaseDownloadFileSuccess, g_FireBaseDownloadFileSuccess)
SDK_NATIVE_INT_TO_SLOT(nativefirebaseDownloadFileFailed, g_FireBaseDownloadFileFailed)
SDK_NATIVE_TEXT_TO_SLOT(nativefirebaseGetMetaDataSuccess, g_FireBaseGetMetaDataSuccess)
SDK_NATIVE_TO_SLOT(nativefirebaseGetMetaDataFailed, g_FireBaseGetMetaDataFailed)
SDK_NATIVE_INT_TO_SLOT(nativefirebaseIsNeedDownloadFile, g_FireBaseIsNeedDownloadFile)
SDK_NATIVE_INT_TO_SLOT(nativefirebaseInfoboxIsNeedUpdate, g_FireBaseInfoboxIsNeedUpdate)
SDK_NATIVE_TEXT_TO_SLOT(nativefirebaseInfoboxGetUpdateSuccess, g_FireBaseInfoboxGetUpdateSuccess)
SDK_NATIVE_TO_SLOT(nativefirebaseInfoboxGetUpdateFailed, g_FireBaseInfoboxGetUpdateFailed)

SDK_NATIVE_TEXT_TO_SLOT(nativeSelectAlbumSuccess, g_SelectAlbumSuccess)
SDK_NATIVE_TEXT_TO_SLOT(nativeTenjinDeeplink, g_TenjinDeepLink)

SDK_NATIVE(nativeShowGDPRDialog, jint callBack, jstring a, jstring b) {
  // The number is handed on unchanged, zero included, since zero is an answer of its own and not a
  // missing report.
  if (!g_showGDPRDialog) return;
  const std::string textA = utf8(env, a), textB = utf8(env, b);
  g_showGDPRDialog(static_cast<int>(callBack), textA.c_str(), textB.c_str());
}

// The method's spelling becomes part of the exported symbol that the VM looks up, so changing it
// here alone would break the link with Java.
SDK_NATIVE(nativGetGameCenterScores, jint value, jstring text) {
  if (!g_getGameCenterScores) return;
  const std::string copy = utf8(env, text);
  g_getGameCenterScores(static_cast<int>(value), copy.c_str());
}

// Just the success of this login reaches a slot; its failure ends in an empty method, so the game
// gets no report of it.
SDK_NATIVE_TO_SLOT(nativeGoogleLoginSuccess, g_GoogleLoginSuccess)
SDK_NATIVE_NOTHING(nativeGoogleLoginFailed)
SDK_NATIVE_NOTHING(nativeGetUserinfoValues)
SDK_NATIVE_NOTHING(nativeGetGlobalLeaderBoardValues)
SDK_NATIVE_NOTHING(nativeGetLocalLeaderBoardValues)
SDK_NATIVE_NOTHING(nativeGetFriendsLeaderBoardValues)
SDK_NATIVE_NOTHING(nativeActiveRankClaimRewardCallback)
SDK_NATIVE_NOTHING(nativeGetActiveTimeAndRankCallback)
SDK_NATIVE_NOTHING(nativeJoinActiveCallback)
SDK_NATIVE_NOTHING(nativeActiveUploadScoreCallback)
SDK_NATIVE_NOTHING(nativeUseRedeemCallback)

// The activity's two reports.
extern "C" JNIEXPORT void JNICALL TESSARY_ACTIVITY_NATIVE(nativeHomeCallBack)(JNIEnv*, jclass) {
  // The activity's methods need their own name macro because a JNI symbol contains the Java
  // class's name.
  callSdkSlot(g_HomeFunc);
}
extern "C" JNIEXPORT void JNICALL TESSARY_ACTIVITY_NATIVE(nativeLauncherBugCallBack)(JNIEnv*, jclass) {
  callSdkSlot(g_LauncherBugFunc);
}

// The privacy web view's three reports.
#define WEBTOOL_NATIVE_TEXT_TO_SLOT(method, slot)                                                        \
  extern "C" JNIEXPORT void JNICALL TESSARY_WEBTOOL_NATIVE(method)(JNIEnv * env, jclass, jstring text) { \
    if (!slot) return;                                                                                   \
    const std::string copy = utf8(env, text);                                                            \
    slot(copy.c_str());                                                                                  \
  }
// These slots are called directly instead of through callSdkSlot, so the macro's own null test is
// what protects the call.
WEBTOOL_NATIVE_TEXT_TO_SLOT(openWebState, openWebStateCallBack)
WEBTOOL_NATIVE_TEXT_TO_SLOT(deletePlayerData, deletePlayerDataCallBack)
WEBTOOL_NATIVE_TEXT_TO_SLOT(openEmail, openEmailCallBack)
