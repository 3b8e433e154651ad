/*
 * Defines the storage for the SDK's handler slots and the setters that fill them. A setter only
 * stores the pointers it is given; nothing is called or queued, so a report that arrives before
 * its setter has run is lost, not delivered later. Each slot holds a single handler, and a later
 * call replaces the earlier one. Setters that take several handlers overwrite all of their slots
 * together, and clearSdkCallBacks returns the whole set to null.
 */
#include "sdk/SdkCallbacks.h"

// Every slot starts null; only its setter fills it.
SdkVoidCallBack g_ShowBanner = nullptr;
// A null pointer is a constant initialiser, so the slots are null before the constructors of
// global objects run, and a setter called that early is not undone afterwards.
SdkVoidCallBack g_FailedBanner = nullptr;
SdkVoidCallBack g_ClickBanner = nullptr;
SdkVoidCallBack g_ShowAd = nullptr;
SdkVoidCallBack g_HideAd = nullptr;
SdkVoidCallBack g_ClickAd = nullptr;
SdkVoidCallBack g_FetchSuccessAd = nullptr;
SdkVoidCallBack g_FetchFailedAd = nullptr;
SdkVoidCallBack g_StartAudio = nullptr;
SdkVoidCallBack g_FinishAudio = nullptr;
SdkTextCallBack g_FinishRewardAd = nullptr;
SdkTextCallBack g_NotFinishRewardAd = nullptr;
// The purchase and price slots have function types of their own, so the compiler rejects a handler
// meant for the other one.
SdkPurchaseCallBack g_PurchaseID = nullptr;
SdkPriceCallBack g_GetProductsPrice = nullptr;
SdkVoidCallBack g_FacebookLoginSuccess = nullptr;
SdkVoidCallBack g_FacebookLoginFailed = nullptr;
SdkVoidCallBack g_FacebookReqPublishPermissionSuccess = nullptr;
SdkVoidCallBack g_FacebookReqPublishPermissionFailed = nullptr;
// Pairs such as this one mix types: success hands over a text, failure only reports that it
// happened.
SdkTextCallBack g_FacebookGetFriendsImageSuccess = nullptr;
SdkVoidCallBack g_FacebookGetFriendsImageFailed = nullptr;
SdkVoidCallBack g_FacebookShareSuccess = nullptr;
SdkVoidCallBack g_FacebookShareFailed = nullptr;
SdkVoidCallBack g_FacebookInviteSuccess = nullptr;
SdkVoidCallBack g_FacebookInviteFailed = nullptr;
SdkTextCallBack g_FacebookGetFriendsSuccess = nullptr;
SdkVoidCallBack g_FacebookGetFriendsFailed = nullptr;
SdkVoidCallBack g_LocalVideoClose = nullptr;
SdkTextCallBack g_FireBaseGetScoresSuccess = nullptr;
SdkVoidCallBack g_FireBaseGetScoresFailed = nullptr;
SdkVoidCallBack g_FireBaseDownloadFileSuccess = nullptr;
// The reverse of the text pairs: here the failure carries a value, an int, and the success carries
// none.
SdkIntCallBack g_FireBaseDownloadFileFailed = nullptr;
SdkTextCallBack g_FireBaseGetMetaDataSuccess = nullptr;
SdkVoidCallBack g_FireBaseGetMetaDataFailed = nullptr;
SdkIntCallBack g_FireBaseIsNeedDownloadFile = nullptr;
SdkIntCallBack g_FireBaseInfoboxIsNeedUpdate = nullptr;
SdkTextCallBack g_FireBaseInfoboxGetUpdateSuccess = nullptr;
SdkVoidCallBack g_FireBaseInfoboxGetUpdateFailed = nullptr;
SdkVoidCallBack g_GoogleLoginSuccess = nullptr;
SdkVoidCallBack g_GoogleLoginFailed = nullptr;
SdkVoidCallBack g_HomeFunc = nullptr;
SdkVoidCallBack g_LauncherBugFunc = nullptr;
SdkVoidCallBack g_backPressed = nullptr;
SdkIntCallBack g_NetworkStateChanged = nullptr;
SdkTextCallBack g_SelectAlbumSuccess = nullptr;
SdkTextCallBack g_TenjinDeepLink = nullptr;
SdkGDPRDialogCallBack g_showGDPRDialog = nullptr;
SdkGameCenterScoresCallBack g_getGameCenterScores = nullptr;

// The banner handlers are installed one by one, so replacing one leaves the other two as they
// were.
void setBannerShowCallBack(SdkVoidCallBack show) {
  g_ShowBanner = show;
}
void setBannerFailedCallBack(SdkVoidCallBack failed) {
  g_FailedBanner = failed;
}
void setBannerClickCallBack(SdkVoidCallBack click) {
  g_ClickBanner = click;
}
// The three parameters share one type, so swapped arguments would compile and answer the wrong
// report. A null argument empties its slot even if a handler was there.
void setAdShowCloseClickCallBack(SdkVoidCallBack show, SdkVoidCallBack hide, SdkVoidCallBack click) {
  g_ShowAd = show;
  g_HideAd = hide;
  g_ClickAd = click;
}
// Both halves of the pair are replaced on each call: passing f and null installs f for success and
// drops an earlier failure handler. The other two-handler setters work the same way.
void setAdFetchCallBack(SdkVoidCallBack success, SdkVoidCallBack failure) {
  g_FetchSuccessAd = success;
  g_FetchFailedAd = failure;
}
// Both handlers take a text, so the compiler cannot tell them apart; in the wrong order, an
// unfinished video would run the finished handler.
void setRewardVedioCallBack(SdkTextCallBack finished, SdkTextCallBack notFinished) {
  g_FinishRewardAd = finished;
  g_NotFinishRewardAd = notFinished;
}
// Sets the price handler as well, although the name speaks only of purchases; to change just one
// of them, pass the other again.
void setPurchaseSuccCallBack(SdkPurchaseCallBack purchased, SdkPriceCallBack price) {
  g_PurchaseID = purchased;
  g_GetProductsPrice = price;
}
void setFacebookLoginCallBack(SdkVoidCallBack success, SdkVoidCallBack failed) {
  g_FacebookLoginSuccess = success;
  g_FacebookLoginFailed = failed;
}
void setFacebookReqPublishPermissionCallBack(SdkVoidCallBack success, SdkVoidCallBack failed) {
  g_FacebookReqPublishPermissionSuccess = success;
  g_FacebookReqPublishPermissionFailed = failed;
}
void setFacebookGetFriendsImageCallBack(SdkTextCallBack success, SdkVoidCallBack failed) {
  g_FacebookGetFriendsImageSuccess = success;
  g_FacebookGetFriendsImageFailed = failed;
}
void setFacebookShareCallBack(SdkVoidCallBack success, SdkVoidCallBack failed) {
  g_FacebookShareSuccess = success;
  g_FacebookShareFailed = failed;
}
void setFacebookInviteCallBack(SdkVoidCallBack success, SdkVoidCallBack failed) {
  g_FacebookInviteSuccess = success;
  g_FacebookInviteFailed = failed;
}
// The slots behind this setter are g_FacebookGetFriendsSuccess and g_FacebookGetFriendsFailed,
// whose names lack the word Game.
void setFacebookGetGameFriendsCallBack(SdkTextCallBack success, SdkVoidCallBack failed) {
  g_FacebookGetFriendsSuccess = success;
  g_FacebookGetFriendsFailed = failed;
}
void setLocalVideoCallBack(SdkVoidCallBack closed) {
  g_LocalVideoClose = closed;
}
void setFireBaseGetScoresCallBack(SdkTextCallBack success, SdkVoidCallBack failed) {
  g_FireBaseGetScoresSuccess = success;
  g_FireBaseGetScoresFailed = failed;
}
// Unlike in most pairs, the two types differ with the int on the failure side, so swapped handlers
// do not compile.
void setFireBaseDownloadFileCallBack(SdkVoidCallBack success, SdkIntCallBack failed) {
  g_FireBaseDownloadFileSuccess = success;
  g_FireBaseDownloadFileFailed = failed;
}
void setFireBaseGetMetaDataCallBack(SdkTextCallBack success, SdkVoidCallBack failed) {
  g_FireBaseGetMetaDataSuccess = success;
  g_FireBaseGetMetaDataFailed = failed;
}
// One handler receives the answer as an int, so there is no separate failure slot.
void setFireBaseIsNeedDownloadFileCallBack(SdkIntCallBack handler) {
  g_FireBaseIsNeedDownloadFile = handler;
}
void setFireBaseInfoboxIsNeedUpdateCallBack(SdkIntCallBack handler) {
  g_FireBaseInfoboxIsNeedUpdate = handler;
}
void setFireBaseInfoboxGetUpdateCallBack(SdkTextCallBack success, SdkVoidCallBack failed) {
  g_FireBaseInfoboxGetUpdateSuccess = success;
  g_FireBaseInfoboxGetUpdateFailed = failed;
}
void setGoogleLoginCallBack(SdkVoidCallBack success, SdkVoidCallBack failed) {
  g_GoogleLoginSuccess = success;
  g_GoogleLoginFailed = failed;
}
void setHomeCallBack(SdkVoidCallBack handler) {
  g_HomeFunc = handler;
}
void setLauncherBugCallBack(SdkVoidCallBack handler) {
  g_LauncherBugFunc = handler;
}
void setSelectAlbumCallBack(SdkTextCallBack handler) {
  g_SelectAlbumSuccess = handler;
}
void setTenjinDeepLinkCallBack(SdkTextCallBack handler) {
  g_TenjinDeepLink = handler;
}
void setShowGDPRDialogCallBack(SdkGDPRDialogCallBack handler) {
  g_showGDPRDialog = handler;
}
void setGetGameCenterScoresCallBack(SdkGameCenterScoresCallBack handler) {
  g_getGameCenterScores = handler;
}

// Names each slot in turn, so a slot added above must be added here too or it would keep its
// handler through the clear. Afterwards callSdkSlot does nothing for these reports until the
// setters run again.
void clearSdkCallBacks() {
  g_ShowBanner = nullptr;
  g_FailedBanner = nullptr;
  g_ClickBanner = nullptr;
  g_ShowAd = nullptr;
  g_HideAd = nullptr;
  g_ClickAd = nullptr;
  g_FetchSuccessAd = nullptr;
  g_FetchFailedAd = nullptr;
  // The slots without a setter are cleared too: they are extern, so other code can assign them
  // directly.
  g_StartAudio = nullptr;
  g_FinishAudio = nullptr;
  g_FinishRewardAd = nullptr;
  g_NotFinishRewardAd = nullptr;
  g_PurchaseID = nullptr;
  g_GetProductsPrice = nullptr;
  g_FacebookLoginSuccess = nullptr;
  g_FacebookLoginFailed = nullptr;
  g_FacebookReqPublishPermissionSuccess = nullptr;
  g_FacebookReqPublishPermissionFailed = nullptr;
  g_FacebookGetFriendsImageSuccess = nullptr;
  g_FacebookGetFriendsImageFailed = nullptr;
  g_FacebookShareSuccess = nullptr;
  g_FacebookShareFailed = nullptr;
  g_FacebookInviteSuccess = nullptr;
  g_FacebookInviteFailed = nullptr;
  g_FacebookGetFriendsSuccess = nullptr;
  g_FacebookGetFriendsFailed = nullptr;
  g_LocalVideoClose = nullptr;
  g_FireBaseGetScoresSuccess = nullptr;
  g_FireBaseGetScoresFailed = nullptr;
  g_FireBaseDownloadFileSuccess = nullptr;
  g_FireBaseDownloadFileFailed = nullptr;
  g_FireBaseGetMetaDataSuccess = nullptr;
  g_FireBaseGetMetaDataFailed = nullptr;
  g_FireBaseIsNeedDownloadFile = nullptr;
  g_FireBaseInfoboxIsNeedUpdate = nullptr;
  g_FireBaseInfoboxGetUpdateSuccess = nullptr;
  g_FireBaseInfoboxGetUpdateFailed = nullptr;
  g_GoogleLoginSuccess = nullptr;
  g_GoogleLoginFailed = nullptr;
  g_HomeFunc = nullptr;
  g_LauncherBugFunc = nullptr;
  g_backPressed = nullptr;
  g_NetworkStateChanged = nullptr;
  g_SelectAlbumSuccess = nullptr;
  g_TenjinDeepLink = nullptr;
  g_showGDPRDialog = nullptr;
  g_getGameCenterScores = nullptr;
}
