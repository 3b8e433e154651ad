/*
 * Forwards the game's requests to static methods of the Java class kQZSDKClass. C strings first
 * pass through text or textList, which turn them into owned std::string values; then callVoid,
 * callInt or callString adds the class name and fixes the return type. Each method name and
 * signature must match the Java side exactly, because JNI finds a static method by both. A change
 * to a parameter therefore has to be made in the signature, the argument list and the Java method
 * together.
 */
#include "sdk/QZSDK.h"

#include <vector>

#include "platform/jni/JavaBridge.h"
#include "sdk/JavaClasses.h"

namespace {

// The null check comes first because building a std::string from a null pointer is undefined.
std::string text(const char* s) {
  return s ? std::string(s) : std::string();
}

// Null entries stay in the list as empty strings, so positions hold: {"a", null, "b"} with count 3
// gives "a", "", "b". A non-null ids must have at least count entries.
std::vector<std::string> textList(const char* const* ids, int count) {
  std::vector<std::string> out;
  if (!ids || count <= 0) return out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(text(ids[i]));
  return out;
}

void callVoid(const char* method, const char* signature, std::initializer_list<eng::JavaValue> args = {}) {
  eng::callStaticVoid(kQZSDKClass, method, signature, args);
}
int callInt(const char* method, const char* signature, std::initializer_list<eng::JavaValue> args = {}) {
  return eng::callStaticInt(kQZSDKClass, method, signature, args);
}
std::string callString(const char* method, const char* signature, std::initializer_list<eng::JavaValue> args = {}) {
  return eng::callStaticString(kQZSDKClass, method, signature, args);
}

}  // namespace

void initBannerNav(const char* const* ids, int count, int a, int b) {
  callVoid("iBNav", "([Ljava/lang/String;III)V", {textList(ids, count), count, a, b});
}
// Here count only sizes the list and is not sent; Java receives just the array, which carries its
// own length.
void initInterstitialGroup(const char* const* ids, int count) {
  callVoid("iIG", "([Ljava/lang/String;)V", {textList(ids, count)});
}
void initRewardVideoGroup(const char* const* ids, int count) {
  callVoid("iRVG", "([Ljava/lang/String;)V", {textList(ids, count)});
}
std::string showInterstitialGroup() {
  return callString("shIG", "()Ljava/lang/String;");
}
// No timing is kept here; the interval goes to Java unchanged with each call.
std::string showInterstitialGroupInterval(int interval) {
  return callString("shIGI", "(I)Ljava/lang/String;", {interval});
}
int isCanShowInterstitialGroup() {
  return callInt("iCSIG", "()I");
}
int isCanShowInterstitialGroupInterval(int interval) {
  return callInt("iCSIGI", "(I)I", {interval});
}
int isCanShowRewardVideoGroup() {
  return callInt("iCSRVG", "()I");
}
void showRewardVideoGroup() {
  callVoid("shRVG", "()V");
}
void showBanner() {
  callVoid("shB", "()V");
}
void removeBanner() {
  callVoid("rvB", "()V");
}

void submitScoreToCatagory(int score, const char* board) {
  callVoid("sbScTC", "(ILjava/lang/String;)V", {score, text(board)});
}
void showLeaderboard(const char* board) {
  callVoid("shLb", "(Ljava/lang/String;)V", {text(board)});
}
void showGameCenter() {
  callVoid("shGC", "()V");
}
void authenticateLocalPlayer() {
  callVoid("gcahLP", "()V");
}
void reportAchievement(const char* id) {
  callVoid("rtAm", "(Ljava/lang/String;)V", {text(id)});
}
void showAchievements() {
  callVoid("shAm", "()V");
}

void purchase(const char* productId, int n) {
  callVoid("QZpae", "(Ljava/lang/String;I)V", {text(productId), n});
}
void declareNoneConsumableProducts(const char* const* ids, int count) {
  callVoid("dcNCP", "([Ljava/lang/String;I)V", {textList(ids, count), count});
}
// Two independent lists, each followed by its own count; either one can be empty while the other
// is filled.
void getAllProductsInfo(const char* const* ids, int count, const char* const* ids2, int count2) {
  callVoid("gAPIN", "([Ljava/lang/String;I[Ljava/lang/String;I)V",
           {textList(ids, count), count, textList(ids2, count2), count2});
}

void rateAppSystem(const char* packageName, const char* storeId) {
  callVoid("sRaAp", "(Ljava/lang/String;Ljava/lang/String;)V", {text(packageName), text(storeId)});
}
void shareAppAllUrl(const char* shareText, const char* extra, const char* packageName, const char* storeId) {
  callVoid("saAAU", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
           {text(shareText), text(extra), text(packageName), text(storeId)});
}
// All four parameters are strings, so swapping two of them would still match the signature and
// raise no error.
void sendMailUrl(const char* to, const char* a, const char* subject, const char* b) {
  callVoid("sdMaU", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
           {text(to), text(a), text(subject), text(b)});
}
std::string getVersionName() {
  return callString("QZgVeN", "()Ljava/lang/String;");
}
void faceBook(const char* page, const char* pageId) {
  callVoid("QZFB", "(Ljava/lang/String;Ljava/lang/String;)V", {text(page), text(pageId)});
}
void instagram(const char* account) {
  callVoid("QZIg", "(Ljava/lang/String;)V", {text(account)});
}
void twitter(const char* account) {
  callVoid("QZTt", "(Ljava/lang/String;)V", {text(account)});
}

void copyFileFromAssetsToSDCard(const char* asset, const char* dest) {
  callVoid("cFFATSDC", "(Ljava/lang/String;Ljava/lang/String;)V", {text(asset), text(dest)});
}

void addDayStartLevel() {
  callVoid("aDStLl", "()V");
}
void addDayCompleteLevel() {
  callVoid("aDClLl", "()V");
}
void sucPassLevel() {
  callVoid("SPLl", "()V");
}

void setGDPRResult(int result) {
  callVoid("sGRRlt", "(I)V", {result});
}
int isGDPRRegion() {
  return callInt("isGDPRRegion", "()I");
}
void clearQZSDKAllData() {
  callVoid("crAlDt", "()V");
}

void initLocalVideo(const char* name, int a, int b) {
  callVoid("itLlV", "(Ljava/lang/String;II)V", {text(name), a, b});
}
int ifSucFetchLocalVideo() {
  return callInt("iScLV", "()I");
}
void showLocalVideo() {
  callVoid("swLV", "()V");
}
// A result of 0 can also mean that the call failed, so it does not prove a height of zero.
int getBannerHeightPx() {
  return callInt("gBHPx", "()I");
}
int isIphoneX() {
  return callInt("iIneX", "()I");
}
void openStore() {
  callVoid("QZOpSo", "()V");
}
