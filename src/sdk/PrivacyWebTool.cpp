/*
 * Passes the privacy page's requests to Java through kWebToolClass and holds the three handler
 * slots, which the setters below overwrite without calling them.
 */
#include "sdk/PrivacyWebTool.h"

#include <string>

#include "platform/jni/JavaBridge.h"
#include "sdk/JavaClasses.h"

WebToolTextCallBack openWebStateCallBack = nullptr;
WebToolTextCallBack deletePlayerDataCallBack = nullptr;
WebToolTextCallBack openEmailCallBack = nullptr;

void setOpenWebStateCallBack(WebToolTextCallBack handler) {
  openWebStateCallBack = handler;
}
void setDeletePlayerDataCallBack(WebToolTextCallBack handler) {
  deletePlayerDataCallBack = handler;
}
void setOpenEmailCallBack(WebToolTextCallBack handler) {
  openEmailCallBack = handler;
}

namespace {
// Turns null into an empty string, since std::string cannot be built from a null pointer.
std::string text(const char* s) {
  return s ? std::string(s) : std::string();
}
}  // namespace

// The four string types in the signature must match the four arguments in number and order.
void openPrivacyWeb(const char* a, const char* consent, const char* b, const char* pageUrl) {
  eng::callStaticVoid(kWebToolClass, "openPrivacyWeb",
                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                      {text(a), text(consent), text(b), text(pageUrl)});
}

void closeHtml() {
  eng::callStaticVoid(kWebToolClass, "closeHtml", "()V");
}
