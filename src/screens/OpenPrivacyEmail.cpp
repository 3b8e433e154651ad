/*
 * Passes the privacy e-mail request on to the SDK tool singleton.
 */
#include "screens/OpenPrivacyEmail.h"

#include "sdk/MySdkTool.h"

void OpenPrivacyEmail(const char*) {
  MySdkTool::getMySdkTool()->myPricyEmail();
}
