#pragma once

// The callback registry: one plain function-pointer slot per report of the
// SDK, each null until its setter fills it (setting null empties it again).
// The exported native methods (SdkNatives.cpp) and the desktop stand-in call
// a slot through callSdkSlot, which does nothing while the slot is null.
// A text handed to a handler is zero-terminated UTF-8, valid only during the
// call. Main thread only; the slots live for the whole process.

using SdkVoidCallBack = void (*)();
using SdkTextCallBack = void (*)(const char* text);
using SdkIntCallBack = void (*)(int value);
using SdkPurchaseCallBack = void (*)(const char* productId, bool success, bool flag);
using SdkPriceCallBack = void (*)(const char* productId, const char* a, const char* b, bool success);
using SdkGDPRDialogCallBack = void (*)(int callBack, const char* a, const char* b);
using SdkGameCenterScoresCallBack = void (*)(int value, const char* text);

extern SdkVoidCallBack g_ShowBanner, g_FailedBanner, g_ClickBanner;
extern SdkVoidCallBack g_ShowAd, g_HideAd, g_ClickAd;
extern SdkVoidCallBack g_FetchSuccessAd, g_FetchFailedAd;
// No setter: these stay null.
extern SdkVoidCallBack g_StartAudio, g_FinishAudio;
extern SdkTextCallBack g_FinishRewardAd, g_NotFinishRewardAd;
extern SdkPurchaseCallBack g_PurchaseID;
extern SdkPriceCallBack g_GetProductsPrice;
extern SdkVoidCallBack g_FacebookLoginSuccess, g_FacebookLoginFailed;
extern SdkVoidCallBack g_FacebookReqPublishPermissionSuccess, g_FacebookReqPublishPermissionFailed;
extern SdkTextCallBack g_FacebookGetFriendsImageSuccess;
extern SdkVoidCallBack g_FacebookGetFriendsImageFailed;
extern SdkVoidCallBack g_FacebookShareSuccess, g_FacebookShareFailed;
extern SdkVoidCallBack g_FacebookInviteSuccess, g_FacebookInviteFailed;
extern SdkTextCallBack g_FacebookGetFriendsSuccess;
extern SdkVoidCallBack g_FacebookGetFriendsFailed;
extern SdkVoidCallBack g_LocalVideoClose;
extern SdkTextCallBack g_FireBaseGetScoresSuccess;
extern SdkVoidCallBack g_FireBaseGetScoresFailed;
extern SdkVoidCallBack g_FireBaseDownloadFileSuccess;
extern SdkIntCallBack g_FireBaseDownloadFileFailed;
extern SdkTextCallBack g_FireBaseGetMetaDataSuccess;
extern SdkVoidCallBack g_FireBaseGetMetaDataFailed;
extern SdkIntCallBack g_FireBaseIsNeedDownloadFile;
extern SdkIntCallBack g_FireBaseInfoboxIsNeedUpdate;
extern SdkTextCallBack g_FireBaseInfoboxGetUpdateSuccess;
extern SdkVoidCallBack g_FireBaseInfoboxGetUpdateFailed;
extern SdkVoidCallBack g_GoogleLoginSuccess, g_GoogleLoginFailed;
extern SdkVoidCallBack g_HomeFunc;
extern SdkVoidCallBack g_LauncherBugFunc;
// No setter: these stay null.
extern SdkVoidCallBack g_backPressed;
extern SdkIntCallBack g_NetworkStateChanged;
extern SdkTextCallBack g_SelectAlbumSuccess;
extern SdkTextCallBack g_TenjinDeepLink;
extern SdkGDPRDialogCallBack g_showGDPRDialog;
extern SdkGameCenterScoresCallBack g_getGameCenterScores;

void setBannerShowCallBack(SdkVoidCallBack show);
void setBannerFailedCallBack(SdkVoidCallBack failed);
void setBannerClickCallBack(SdkVoidCallBack click);
void setAdShowCloseClickCallBack(SdkVoidCallBack show, SdkVoidCallBack hide, SdkVoidCallBack click);
void setAdFetchCallBack(SdkVoidCallBack success, SdkVoidCallBack failure);
void setRewardVedioCallBack(SdkTextCallBack finished, SdkTextCallBack notFinished);
void setPurchaseSuccCallBack(SdkPurchaseCallBack purchased, SdkPriceCallBack price);
void setFacebookLoginCallBack(SdkVoidCallBack success, SdkVoidCallBack failed);
void setFacebookReqPublishPermissionCallBack(SdkVoidCallBack success, SdkVoidCallBack failed);
void setFacebookGetFriendsImageCallBack(SdkTextCallBack success, SdkVoidCallBack failed);
void setFacebookShareCallBack(SdkVoidCallBack success, SdkVoidCallBack failed);
void setFacebookInviteCallBack(SdkVoidCallBack success, SdkVoidCallBack failed);
void setFacebookGetGameFriendsCallBack(SdkTextCallBack success, SdkVoidCallBack failed);
void setLocalVideoCallBack(SdkVoidCallBack closed);
void setFireBaseGetScoresCallBack(SdkTextCallBack success, SdkVoidCallBack failed);
void setFireBaseDownloadFileCallBack(SdkVoidCallBack success, SdkIntCallBack failed);
void setFireBaseGetMetaDataCallBack(SdkTextCallBack success, SdkVoidCallBack failed);
void setFireBaseIsNeedDownloadFileCallBack(SdkIntCallBack handler);
void setFireBaseInfoboxIsNeedUpdateCallBack(SdkIntCallBack handler);
void setFireBaseInfoboxGetUpdateCallBack(SdkTextCallBack success, SdkVoidCallBack failed);
void setGoogleLoginCallBack(SdkVoidCallBack success, SdkVoidCallBack failed);
void setHomeCallBack(SdkVoidCallBack handler);
void setLauncherBugCallBack(SdkVoidCallBack handler);
void setSelectAlbumCallBack(SdkTextCallBack handler);
void setTenjinDeepLinkCallBack(SdkTextCallBack handler);
void setShowGDPRDialogCallBack(SdkGDPRDialogCallBack handler);
void setGetGameCenterScoresCallBack(SdkGameCenterScoresCallBack handler);

// Empties every slot (tests; a data reset does not need it).
void clearSdkCallBacks();

// Calls the handler in `slot` with `args`, or does nothing while it is null.
template <typename Fn, typename... Args>
void callSdkSlot(Fn slot, Args... args) {
  if (slot) slot(args...);
}
