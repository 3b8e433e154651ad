#pragma once

// The Java classes of the app's Java part that this library talks to, in one
// place. The exported native methods are found by the VM through symbol names
// that spell the same classes (JNI mangling: '/' becomes '_'), so each path
// and the macro under it change together.

// Static methods called by the library.
inline constexpr const char* kQZSDKClass = "com/vexa/sdk/base/QZSDK";

// Reports the SDK's outcomes through its native methods.
inline constexpr const char* kSdkCallbackClass = "com/vexa/sdk/base/QZSDKCallback";
#define TESSARY_SDK_CALLBACK_NATIVE(method) Java_com_vexa_sdk_base_QZSDKCallback_##method

// The app's activity; two native methods.
inline constexpr const char* kActivityClass = "com/palvetta/quillon/AppActivity";
#define TESSARY_ACTIVITY_NATIVE(method) Java_com_palvetta_quillon_AppActivity_##method

// The privacy web view: two static methods, three native methods.
inline constexpr const char* kWebToolClass = "com/lumiroq/privacywebtoolsC/WebViewToolsWrapper";
#define TESSARY_WEBTOOL_NATIVE(method) Java_com_lumiroq_privacywebtoolsC_WebViewToolsWrapper_##method
