/*
 * Answers the Java calls that the game would make to its mobile SDK, with simulated ads,
 * purchases, prices, consent and a privacy tool on the desktop. A call enters through callStatic,
 * which records it and hands it to a dispatcher by class; the handler changes a little state or
 * puts an overlay on the running scene. Results for the game do not come back inside the call:
 * they are queued with later() and fired by pump() on a following tick, driven by a node kept
 * outside any scene. The consent answer is the one piece of state kept on disk.
 */
#include "sdk/DesktopSdk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "base/Clock.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/Json.h"
#include "platform/UrlOpener.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "sdk/JavaClasses.h"
#include "sdk/MySdkTool.h"
#include "sdk/PrivacyWebTool.h"
#include "sdk/SdkCallbacks.h"
#include "sdk/SdkConfig.h"

namespace {

// The font the stand-in's overlays write with.
constexpr const char* kFont = "Font/ARIALNB_1.TTF";

// Java method -> the native function that calls it, for readable dumps.
struct MethodName {
  // Views on string literals, so nativeNameOf can hand them out without a copy.
  std::string_view java, native;
};
// The lookup goes by method name alone, whatever the class, so the last two entries, which belong
// to the web tool, share the table with the SDK's methods. An entry missing here affects nothing
// but the readable name in the dump.
constexpr MethodName kMethodNames[] = {
    {"iBNav", "initBannerNav"},
    {"iIG", "initInterstitialGroup"},
    {"iRVG", "initRewardVideoGroup"},
    {"shIG", "showInterstitialGroup"},
    {"shIGI", "showInterstitialGroupInterval"},
    {"iCSIG", "isCanShowInterstitialGroup"},
    {"iCSIGI", "isCanShowInterstitialGroupInterval"},
    {"iCSRVG", "isCanShowRewardVideoGroup"},
    {"shRVG", "showRewardVideoGroup"},
    {"shB", "showBanner"},
    {"rvB", "removeBanner"},
    {"sbScTC", "submitScoreToCatagory"},
    {"shLb", "showLeaderboard"},
    {"shGC", "showGameCenter"},
    {"gcahLP", "authenticateLocalPlayer"},
    {"rtAm", "reportAchievement"},
    {"shAm", "showAchievements"},
    {"QZpae", "purchase"},
    {"dcNCP", "declareNoneConsumableProducts"},
    {"gAPIN", "getAllProductsInfo"},
    {"sRaAp", "rateAppSystem"},
    {"saAAU", "shareAppAllUrl"},
    {"sdMaU", "sendMailUrl"},
    {"QZgVeN", "getVersionName"},
    {"QZFB", "faceBook"},
    {"QZIg", "instagram"},
    {"QZTt", "twitter"},
    {"cFFATSDC", "copyFileFromAssetsToSDCard"},
    {"aDStLl", "addDayStartLevel"},
    {"aDClLl", "addDayCompleteLevel"},
    {"SPLl", "sucPassLevel"},
    {"sGRRlt", "setGDPRResult"},
    {"isGDPRRegion", "isGDPRRegion"},
    {"crAlDt", "clearQZSDKAllData"},
    {"itLlV", "initLocalVideo"},
    {"iScLV", "ifSucFetchLocalVideo"},
    {"swLV", "showLocalVideo"},
    {"gBHPx", "getBannerHeightPx"},
    {"iIneX", "isIphoneX"},
    {"QZOpSo", "openStore"},
    {"openPrivacyWeb", "openPrivacyWeb"},
    {"closeHtml", "closeHtml"},
};

// An unlisted method gives an empty view, and takeCallsJson then leaves out the "name" field.
std::string_view nativeNameOf(std::string_view method) {
  for (const MethodName& m : kMethodNames)
    if (m.java == method) return m.native;
  return {};
}

// What the store shows for each product, by product id.
struct Product {
  // Compared with the id the game passes to purchase and price calls.
  const char* id;
  const char* label;
  // The number alone, as text. The currency comes from the options: the dialog puts it in front,
  // while price reports send the two separately.
  const char* amount;
};
// Ids are taken from MySdkTool by index, so reordering kProductIds would attach these labels and
// amounts to other products.
constexpr Product kProducts[] = {
    {MySdkTool::kProductIds[0], "No ads", "1.99"},       {MySdkTool::kProductIds[1], "Double coins", "2.99"},
    {MySdkTool::kProductIds[2], "1000 coins", "0.99"},   {MySdkTool::kProductIds[3], "4000 coins", "2.99"},
    {MySdkTool::kProductIds[4], "8000 coins", "4.99"},   {MySdkTool::kProductIds[5], "20000 coins", "9.99"},
    {MySdkTool::kProductIds[6], "40000 coins", "16.99"},
};

// Null means the store does not sell the id: the dialog then says "Unknown product", a yes to it
// still counts as failed, and a price request for it is reported as failed. A found pointer leads
// into the constant table and stays valid.
const Product* productOf(const std::string& id) {
  for (const Product& p : kProducts)
    if (id == p.id) return &p;
  return nullptr;
}

// A missing argument or one of another type reads as an empty string. The result is a reference
// into `call` or to the static empty string, so it must not be kept longer than the call itself.
const std::string& stringArg(const eng::JavaCall& call, std::size_t i) {
  static const std::string empty;
  if (i >= call.args.size()) return empty;
  const auto* s = std::get_if<std::string>(&call.args[i]);
  return s ? *s : empty;
}

// Falls back to 0, which the callers read as "no minimum interval" and "no consent".
int intArg(const eng::JavaCall& call, std::size_t i) {
  if (i >= call.args.size()) return 0;
  const auto* v = std::get_if<std::int32_t>(&call.args[i]);
  return v ? *v : 0;
}

// Returns a copy, and an empty list when the argument is missing or not a list of strings.
std::vector<std::string> listArg(const eng::JavaCall& call, std::size_t i) {
  if (i >= call.args.size()) return {};
  const auto* v = std::get_if<std::vector<std::string>>(&call.args[i]);
  return v ? *v : std::vector<std::string>{};
}

// Turns a recorded argument of whatever type it holds into JSON for the dump. The visitor is
// instantiated for each alternative of JavaValue, so a new alternative must be convertible to JSON
// or get a branch of its own.
nlohmann::json toJson(const eng::JavaValue& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::json {
        using T = std::decay_t<decltype(x)>;
        // The empty alternative has no value to convert, so it becomes null.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, float>) {
          // JSON has no form for NaN or infinity.
          return std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(nullptr);
        } else {
          return nlohmann::json(x);
        }
      },
      v);
}

// Percent-encodes everything but the unreserved characters and `keep`, so a
// text can never end the address part it is put into.
std::string encode(std::string_view text, std::string_view keep = "") {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Plain char may be signed, and a UTF-8 byte above 127 would then be negative; unsigned keeps
    // c >> 4 within 0 to 15 as an index into `hex`.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || keep.find(ch) != std::string_view::npos;
    if (plain) {
      out += ch;
    } else {
      // High half first, then low half: a space (0x20) becomes %20, and the two bytes C3 A9 of an
      // accented e become %C3%A9.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// An asset name is a relative path inside the app's assets: no absolute
// path, no way out through "..".
bool isSafeAssetName(const std::string& asset) {
  // The backslash is refused as a whole because the loop below splits at '/' alone, and some
  // platforms also take a backslash as a separator.
  if (asset.empty() || asset[0] == '/' || asset.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  // Checks one part between slashes at a time: "a/../b" gives "a", ".." and "b" and fails at the
  // second, while "a..b" is a single part and passes. The <= lets the empty part after a closing
  // slash be looked at too; it ends the loop.
  while (start <= asset.size()) {
    std::size_t end = asset.find('/', start);
    if (end == std::string::npos) end = asset.size();
    if (asset.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

// Accepts the text only if the whole of it is a number from 0 to 600: "2.5" passes, "2.5s" does
// not, because strtof stops at the s. On failure *out keeps its old value, so an option keeps its
// default.
bool parseSeconds(const std::string& text, float* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // strtof also reads "nan" and "inf"; NaN would slip through both range comparisons, hence the
  // finite test.
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > 600) return false;
  *out = v;
  return true;
}

// The per-frame tick of the stand-in. It is not part of any scene: it is
// put on stage by hand so the director's scheduler runs its update.
class PumpNode : public eng::Node {
 public:
  // The owner is held as a plain pointer, so it must call detach() before it goes.
  explicit PumpNode(DesktopSdk* owner) : owner_(owner) {}
  void update(float) override {
    if (owner_) owner_->pump();
  }
  // Turns later updates into no-ops, in case something still holds the node after its owner is
  // gone.
  void detach() { owner_ = nullptr; }
  [[nodiscard]] const char* typeName() const override { return "DesktopSdkPump"; }

 private:
  DesktopSdk* owner_;
};

}  // namespace

// ---------------------------------------------------------------- switches

bool applyDesktopSdkSetting(const std::string& keyValue, DesktopSdkOptions* o, std::string* error) {
  // Lets each branch report and return in one statement; `error` may be null.
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  const std::size_t eq = keyValue.find('=');
  // An empty key is refused here, while an empty value goes on to the checks of its own key:
  // "currency=" is accepted, "price=" is not.
  if (eq == std::string::npos || eq == 0) return fail("--sdk needs KEY=VALUE: " + keyValue);
  // Only the first '=' splits, so a value may itself contain one.
  const std::string key = keyValue.substr(0, eq);
  const std::string value = keyValue.substr(eq + 1);
  // Gives the position of the value in the list, or -1 if it is not there. The two-way switches
  // below put the enabling word first and test for 0.
  auto choose = [&](std::initializer_list<const char*> allowed) -> int {
    int i = 0;
    for (const char* a : allowed) {
      if (value == a) return i;
      ++i;
    }
    return -1;
  };
  int pick = -1;
  if (key == "video") {
    if ((pick = choose({"ready", "none"})) < 0) return fail("--sdk video=ready|none: " + value);
    o->videos = pick == 0;
  } else if (key == "video-delay") {
    if (!parseSeconds(value, &o->videoDelay)) return fail("--sdk video-delay needs seconds from 0 to 600: " + value);
  } else if (key == "interstitial") {
    if ((pick = choose({"ready", "none"})) < 0) return fail("--sdk interstitial=ready|none: " + value);
    o->interstitials = pick == 0;
  } else if (key == "ad-seconds") {
    if (!parseSeconds(value, &o->adSeconds)) return fail("--sdk ad-seconds needs seconds from 0 to 600: " + value);
  } else if (key == "purchase") {
    if ((pick = choose({"ask", "ok", "fail"})) < 0) return fail("--sdk purchase=ask|ok|fail: " + value);
    // The position is cast straight to the enum, so the words passed to choose() must stand in the
    // order in which Purchase declares its values. The same holds for Consent below.
    o->purchase = static_cast<DesktopSdkOptions::Purchase>(pick);
  } else if (key == "consent") {
    if ((pick = choose({"auto", "ask", "skip"})) < 0) return fail("--sdk consent=auto|ask|skip: " + value);
    o->consent = static_cast<DesktopSdkOptions::Consent>(pick);
  } else if (key == "price") {
    if ((pick = choose({"ok", "fail"})) < 0) return fail("--sdk price=ok|fail: " + value);
    o->prices = pick == 0;
  } else if (key == "currency") {
    // The limit counts bytes, so one currency sign outside ASCII uses up several of the 16.
    if (value.size() > 16) return fail("--sdk currency: at most 16 bytes");
    o->currency = value;
  } else if (key == "version") {
    if (value.size() > 32) return fail("--sdk version: at most 32 bytes");
    o->versionName = value;
  } else {
    return fail("--sdk: unknown switch " + key + " (see --help)");
  }
  return true;
}

// Written by hand: a switch added to applyDesktopSdkSetting, or a changed default in the options,
// has to be repeated here.
const char* desktopSdkSettingsHelp() {
  return "                          video=ready|none       rewarded videos become ready (default) or never\n"
         "                          video-delay=SECONDS    until a video is ready after start and each use (3)\n"
         "                          interstitial=ready|none\n"
         "                          ad-seconds=SECONDS     how long a simulated ad plays (2)\n"
         "                          purchase=ask|ok|fail   confirm in a dialog (default), succeed or fail at once\n"
         "                          consent=auto|ask|skip  ask until answered (default), at every start, never\n"
         "                          price=ok|fail          price requests answered or failed\n"
         "                          currency=TEXT          currency sent with the prices ($)\n"
         "                          version=TEXT           the app's version name (1.0)\n";
}

// ---------------------------------------------------------------- life

DesktopSdk::DesktopSdk(DesktopSdkOptions options) : options_(std::move(options)) {
  pump_ = eng::RefPtr<eng::Node>(eng::adopt, new PumpNode(this));
  // No parent will ever enter this node, so it is done by hand; the destructor makes the matching
  // onExit call.
  pump_->onEnter();
  if (options_.recordUrlsOnly) {
    // Headless: the addresses the game opens itself (the consent screen's
    // pages) are recorded like the stand-in's own.
    eng::setUrlOpenerHook([this](const std::string& url) {
      // Two lists get each address: takeStateJson empties the second one, so it holds what came
      // since the last dump, while the first keeps the earlier ones too.
      urls_.push_back(url);
      urlsSinceTake_.push_back(url);
      return true;
    });
  }
}

// Cuts the ways back into this object first, then takes down what is still on stage. The URL hook,
// the pump node and the overlay callbacks hold a pointer to it and could otherwise be used after
// it is gone.
DesktopSdk::~DesktopSdk() {
  if (options_.recordUrlsOnly) eng::setUrlOpenerHook({});
  static_cast<PumpNode*>(pump_.get())->detach();
  pump_->unscheduleUpdate();
  pump_->onExit();
  if (ad_) {
    // Cleared before the removal, so that nothing that follows from taking the overlay off can
    // report an outcome to an object being destroyed. Dialogs and the privacy tool are treated the
    // same way.
    ad_->setOutcomeCallback({});
    ad_->removeFromParent();
  }
  for (eng::StandInDialog* d : dialogs_) {
    d->setAnswerCallback({});
    d->removeFromParent();
  }
  if (privacy_) {
    privacy_->setChoiceCallback({});
    privacy_->removeFromParent();
  }
}

// Report deadlines, video readiness and the gap between interstitials are all measured on this one
// clock, so their times can be compared with each other.
double DesktopSdk::now() const {
  return eng::Clock::instance().frameTime();
}

// Called for each Java call and each queued report, so a schedule lost in a reset comes back with
// the next activity.
void DesktopSdk::ensurePumping() {
  // The director's reset drops every schedule; asking again is harmless.
  pump_->scheduleUpdate();
}

// Queues a report instead of calling the game back at once, so the call that caused it has
// returned before its result arrives. `what` is more than log text: a report source picks reports
// by exactly this string, so changing the wording breaks whoever names it.
void DesktopSdk::later(std::string what, std::function<void()> fire, float delay) {
  pending_.push_back(Pending{tick_, now() + delay, std::move(what), std::move(fire)});
  ensurePumping();
}

void DesktopSdk::pump() {
  // Counting first separates old from new: a report queued at tick 7 fires in the pump that makes
  // it 8, and one queued by that report is stamped 8 and waits for 9.
  ++tick_;
  // Reports queued during this tick (also by the reports fired below) wait
  // for the next one.
  std::vector<Pending> due;
  // With a report source, the names it gives decide what fires in this tick and in which order;
  // the due times are not looked at. Of several waiting reports with the same name, each mention
  // takes the oldest.
  if (reportSource_) {
    for (const std::string& what : reportSource_()) {
      auto it = std::find_if(pending_.begin(), pending_.end(),
                             [&](const Pending& p) { return p.tick < tick_ && p.what == what; });
      // A name with no waiting report is passed on and skipped; the remaining names are still
      // handled.
      if (it == pending_.end()) {
        if (reportMissing_) reportMissing_(what);
        continue;
      }
      due.push_back(std::move(*it));
      pending_.erase(it);
    }
  } else {
    // Without a source the clock decides. Reports that are due together fire in the order in which
    // they were queued.
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->tick < tick_ && it->due <= now()) {
        due.push_back(std::move(*it));
        // erase() returns the next entry, so the iterator moves on in the other branch alone.
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Firing waits until the walk over pending_ is over: a report may lead the game to make new
  // calls, and those append to pending_, which could invalidate an iterator still in use.
  for (Pending& p : due) {
    eng::logf("desktop sdk: report %s", p.what.c_str());
    if (reportObserver_) reportObserver_(p.what);
    p.fire();
  }
}

// ---------------------------------------------------------------- calls

eng::JavaValue DesktopSdk::callStatic(const eng::JavaCall& call) {
  if (keepCalls_) {
    // Drops the oldest entry at the limit, so a long run without a dump cannot grow the record
    // without end.
    if (calls_.size() >= kMaxRecorded) calls_.pop_front();
    // Class, method and arguments are copied, since the record is read by takeCallsJson long after
    // the caller's data may be gone.
    calls_.push_back(Recorded{std::string(call.classPath), std::string(call.method),
                              std::vector<eng::JavaValue>(call.args.begin(), call.args.end())});
  }
  ensurePumping();
  // The declared result type decides what the caller gets; a signature that cannot be parsed is
  // treated as returning nothing.
  const std::optional<eng::JavaSignature> sig = eng::parseJavaSignature(call.signature);
  const eng::JavaType result = sig ? sig->result : eng::JavaType::Void;
  eng::JavaValue out;
  if (call.classPath == kQZSDKClass) {
    out = dispatchSdk(call, result);
  } else if (call.classPath == kWebToolClass) {
    out = dispatchWebTool(call);
  } else {
    eng::logf("desktop sdk: no such class %.*s", static_cast<int>(call.classPath.size()), call.classPath.data());
  }
  // A handler's value goes through only if its type is the declared one; otherwise the default of
  // the declared type replaces it. Handlers therefore need not care about the signature, and the
  // caller can read the result as the type it asked for.
  return eng::javaTypeOf(out) == result ? out : eng::defaultJavaValue(result);
}

// Branches with a real answer return it directly; the others fall through to the default value at
// the end.
eng::JavaValue DesktopSdk::dispatchSdk(const eng::JavaCall& call, eng::JavaType result) {
  const std::string_view m = call.method;
  if (m == "iRVG") {
    // The request for the rewarded-video group doubles as the start of the SDK: it loads the
    // consent record and queues the consent report.
    start();
  } else if (m == "iBNav") {
    bannerPlacement_ = true;
  } else if (m == "iIG") {
    // Until this call has been made, canShowInterstitial answers no.
    interstitialPlacement_ = true;
  } else if (m == "cFFATSDC") {
    copyAsset(stringArg(call, 0), stringArg(call, 1));
  } else if (m == "iCSRVG") {
    // The answer is a 32-bit integer because the value's type is compared with the signature
    // afterwards; a bare bool would be a different type.
    return static_cast<std::int32_t>(isVideoReady() ? 1 : 0);
  } else if (m == "shRVG") {
    if (!showAd(AdKind::Video)) {
      // Nothing to show: the SDK reports the video as not watched.
      later("rewarded video not available", [] { callSdkSlot(g_NotFinishRewardAd, ""); });
    }
  } else if (m == "iCSIG") {
    return static_cast<std::int32_t>(canShowInterstitial(0) ? 1 : 0);
  } else if (m == "iCSIGI") {
    return static_cast<std::int32_t>(canShowInterstitial(intArg(call, 0)) ? 1 : 0);
  } else if (m == "shIG" || m == "shIGI") {
    // The call without an interval passes 0, which switches the waiting time off.
    const int interval = m == "shIGI" ? intArg(call, 0) : 0;
    // The string tells the caller whether an ad went up: showAd can still fail after the check,
    // for instance when no scene is running.
    const bool shown = canShowInterstitial(interval) && showAd(AdKind::Interstitial);
    return std::string(shown ? "shown" : "");
  } else if (m == "shB") {
    if (bannerPlacement_ && !bannerRemoved_) bannerShown_ = true;
  } else if (m == "rvB") {
    bannerShown_ = false;
    // Removal is lasting: a later shB finds this flag set and shows nothing.
    bannerRemoved_ = true;
  } else if (m == "QZpae") {
    purchase(stringArg(call, 0));
  } else if (m == "gAPIN") {
    prices(listArg(call, 0));
  } else if (m == "sRaAp") {
    open("rating", "https://play.google.com/store/apps/details?id=" + encode(stringArg(call, 0)));
  } else if (m == "saAAU") {
    // The desktop's share sheet is a new e-mail with the text.
    open("share", "mailto:?subject=Tessary&body=" + encode(stringArg(call, 0)));
  } else if (m == "sdMaU") {
    // The '@' is kept as it is, since it separates the two halves of the mail address; the subject
    // gets the full encoding.
    open("e-mail", "mailto:" + encode(stringArg(call, 0), "@") + "?subject=" + encode(stringArg(call, 2)));
  } else if (m == "QZFB") {
    open("social page", "https://www.facebook.com/" + encode(stringArg(call, 0)));
  } else if (m == "QZIg") {
    open("photo account", "https://www.instagram.com/" + encode(stringArg(call, 0)) + "/");
  } else if (m == "QZTt") {
    open("micro-blog account", "https://twitter.com/" + encode(stringArg(call, 0)));
  } else if (m == "QZOpSo") {
    open("store page",
         std::string("https://play.google.com/store/apps/details?id=") + encode(sdkconfig::kStorePackageName));
  } else if (m == "QZgVeN") {
    return options_.versionName;
  } else if (m == "sGRRlt") {
    // Only 1 counts as consent; a missing argument reads as 0. Saving at once makes the answer
    // hold at the next start.
    consent_ = intArg(call, 0) == 1;
    saveState();
  } else if (m == "isGDPRRegion") {
    // Agrees with start(): only the setting that never asks reports a region without consent
    // rules.
    return static_cast<std::int32_t>(options_.consent == DesktopSdkOptions::Consent::Skip ? 0 : 1);
  } else if (m == "crAlDt") {
    consent_ = false;
    eng::FileUtils::instance().removeFile(kStateFile);
  } else if (m == "swLV") {
    // There is no local video on the desktop: it closes at once.
    later("local video closed", [] { callSdkSlot(g_LocalVideoClose); });
  } else if (m == "gBHPx") {
    // Follows bannerShown_, so the height is 0 before the banner is shown and again once it has
    // been removed.
    return static_cast<std::int32_t>(bannerShown_ ? 150 : 0);
  } else {
    // Game services, analytics and the rest: there is nothing to show on the
    // desktop; the call is in the record and the log.
    eng::logf("desktop sdk: %s", eng::describeJavaCall(call).c_str());
  }
  return eng::defaultJavaValue(result);
}

// The empty result is turned into the default of the declared type by callStatic.
eng::JavaValue DesktopSdk::dispatchWebTool(const eng::JavaCall& call) {
  if (call.method == "openPrivacyWeb") {
    showPrivacyTool(stringArg(call, 3));
  } else if (call.method == "closeHtml") {
    closePrivacyTool();
  }
  return {};
}

// ---------------------------------------------------------------- privacy tool

void DesktopSdk::showPrivacyTool(const std::string& pageUrl) {
  eng::logf("desktop sdk: privacy web tool: %s", pageUrl.substr(0, 300).c_str());
  // One web view at a time, as on the phone: opening again shows the same.
  if (privacy_ && privacy_->getParent()) return;
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  const std::vector<eng::StandInChoices::Choice> choices{
      {"btn_deleteData", "Delete my data", {170, 70, 60}},
      {"btn_privacyEmail", "E-mail about privacy", {70, 120, 150}},
      {"btn_cancel", "Close", {120, 110, 100}},
  };
  // Without a running scene there is no tool; the method then leaves quietly and queues no report.
  eng::StandInChoices* tool =
      scene ? eng::StandInChoices::create("Privacy", pageUrl.substr(0, 60), choices, kFont) : nullptr;
  if (!tool) return;
  tool->setName("platformPrivacy");
  // The web page's links report through the tool's native methods, which
  // the phone calls from a later frame; the page stays open until the player
  // closes it or the game calls closeHtml.
  tool->setChoiceCallback([this](const std::string& name) {
    // The names compared here are the first fields of the choices above, so the two places must
    // change together.
    if (name == "btn_deleteData") {
      later("privacy tool: delete data", [] {
        // The callback is looked up when the report fires, not when the button is pressed, so one
        // set or cleared in between is respected.
        if (deletePlayerDataCallBack) deletePlayerDataCallBack("");
      });
    } else if (name == "btn_privacyEmail") {
      later("privacy tool: e-mail", [] {
        if (openEmailCallBack) openEmailCallBack("");
      });
    } else {
      closePrivacyTool();
    }
  });
  scene->addChild(tool, kOverlayZ);
  // An earlier tool that no longer has a parent does not block a new one; it is replaced here.
  privacy_ = tool;
}

void DesktopSdk::closePrivacyTool() {
  if (!privacy_) return;
  // This can run from inside the tool's own choice callback. The extra reference keeps the tool
  // alive until the method ends, even if privacy_ and the scene held the last ones.
  eng::RefPtr<eng::StandInChoices> keep = privacy_;
  privacy_.reset();
  keep->removeFromParent();
}

// ---------------------------------------------------------------- start and copy

void DesktopSdk::start() {
  if (started_) return;
  started_ = true;
  // The first video becomes ready one delay after the start: with a delay of 3 and a start at
  // second 10, isVideoReady turns true at 13.
  videoReadyAt_ = now() + options_.videoDelay;
  // Has to come before the switch, because Auto decides by the consent_ that this loads.
  loadState();
  bool ask = false;
  switch (options_.consent) {
    case DesktopSdkOptions::Consent::Auto:
      ask = !consent_;
      break;
    case DesktopSdkOptions::Consent::Ask:
      // Asks even when the record already holds a consent.
      ask = true;
      break;
    case DesktopSdkOptions::Consent::Skip:
      ask = false;
      break;
  }
  // A report goes out in both cases, with 1 or 0, so the game hears that no dialog is wanted as
  // well. Its name differs too, which lets a report source tell the cases apart.
  later(ask ? "consent dialog wanted" : "no consent dialog",
        [ask] { callSdkSlot(g_showGDPRDialog, ask ? 1 : 0, "", ""); });
}

// Each failure is logged and ends the copy without a result, so the caller learns nothing from the
// return. The source is read completely before the target is touched.
void DesktopSdk::copyAsset(const std::string& asset, const std::string& dest) {
  if (!isSafeAssetName(asset)) {
    eng::logf("desktop sdk: refused to copy asset \"%s\": not a name inside the assets", asset.substr(0, 200).c_str());
    return;
  }
  if (dest.empty()) {
    eng::logf("desktop sdk: no target to copy asset %s to", asset.c_str());
    return;
  }
  eng::FileUtils& files = eng::FileUtils::instance();
  const std::string source = files.fullPathForFilename(asset);
  if (source.empty()) {
    eng::logf("desktop sdk: asset %s not found; nothing copied", asset.c_str());
    return;
  }
  const std::optional<std::string> bytes = files.readFile(source);
  if (!bytes) {
    eng::logf("desktop sdk: cannot read asset %s", source.c_str());
    return;
  }
  // The copy made at an earlier start is usually the same package: keep it
  // rather than write it again, which needs room for a second copy and
  // fails on a full disk although nothing is missing.
  using Status = eng::FileUtils::ReadStatus;
  // The limit is the size of the new content: a longer file differs anyway, so there is no need to
  // read it whole.
  const eng::FileUtils::ReadResult present = files.readFileChecked(dest, bytes->size());
  if (present.ok() && present.data == *bytes) return;
  // Something other than a plain file in the target's place is moved aside, so that the write
  // below can have the path.
  if (present.status == Status::NotRegular) {
    std::string why;
    const std::string aside = files.setAside(dest, "damaged", &why);
    eng::logf("desktop sdk: %s is %s; %s", dest.c_str(), present.reason.c_str(),
              aside.empty() ? ("it cannot be moved aside: " + why).c_str() : ("moved it to " + aside).c_str());
  }
  // Written whole or not at all: a package cut short would be read later,
  // and an older copy stays in place when the new one cannot be written.
  std::string why;
  if (!files.writeFileAtomic(dest, *bytes, &why)) {
    eng::logf("desktop sdk: cannot copy asset %s to %s: %s%s", asset.c_str(), dest.c_str(), why.c_str(),
              present.status == Status::Missing ? "" : "; the copy already there is kept");
  }
}

// ---------------------------------------------------------------- ads

bool DesktopSdk::isVideoReady() const {
  // The adKind_ test makes a video unready while an ad of either kind is on screen, and started_
  // keeps videoReadyAt_ from being used before start() has set it.
  return options_.videos && started_ && adKind_ == AdKind::None && now() >= videoReadyAt_;
}

bool DesktopSdk::canShowInterstitial(int interval) const {
  if (!options_.interstitials || !interstitialPlacement_ || adKind_ != AdKind::None) return false;
  // With an interval of 30 and the last interstitial closed at second 100, the answer is no at 120
  // and yes from 130 on.
  return interval <= 0 || now() - lastInterstitialEnd_ >= interval;
}

// The pointer is borrowed and null when no ad is showing; it should not be kept past the ad's
// outcome.
eng::SimulatedAdOverlay* DesktopSdk::currentAd() const {
  return ad_.get();
}

// State changes only after the overlay exists, so a false return leaves the ad state as it was and
// a later call can try again.
bool DesktopSdk::showAd(AdKind kind) {
  if (kind == AdKind::Video && !isVideoReady()) return false;
  if (adKind_ != AdKind::None) return false;
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  if (!scene) return false;
  eng::SimulatedAdOverlay* ad = eng::SimulatedAdOverlay::create(
      kind == AdKind::Video ? "Rewarded video" : "Advertisement", kFont, options_.adSeconds);
  if (!ad) return false;
  ad->setName(kind == AdKind::Video ? "platformRewardedVideo" : "platformInterstitial");
  // `kind` is captured by value because the outcome comes long after this method has returned.
  ad->setOutcomeCallback([this, kind](eng::SimulatedAdOverlay::Outcome outcome) {
    onAdOutcome(kind, outcome == eng::SimulatedAdOverlay::Outcome::Finished);
  });
  scene->addChild(ad, kOverlayZ);
  ad_ = ad;
  adKind_ = kind;
  eng::logf("desktop sdk: showing a simulated %s", kind == AdKind::Video ? "rewarded video" : "interstitial");
  // Only interstitials announce that they are shown; a rewarded video reports nothing but its end.
  if (kind == AdKind::Interstitial) later("interstitial shown", [] { callSdkSlot(g_ShowAd); });
  return true;
}

void DesktopSdk::onAdOutcome(AdKind kind, bool finished) {
  if (ad_) ad_->removeFromParent();
  ad_.reset();
  // Set back before the result is queued, so by the time the game hears of it, another ad is no
  // longer ruled out by this one.
  adKind_ = AdKind::None;
  if (kind == AdKind::Video) {
    // The waiting time starts over after a skipped video just as after a finished one.
    videoReadyAt_ = now() + options_.videoDelay;
    if (finished) {
      later("rewarded video finished", [] { callSdkSlot(g_FinishRewardAd, ""); });
    } else {
      later("rewarded video skipped", [] { callSdkSlot(g_NotFinishRewardAd, ""); });
    }
  } else {
    // The gap counts from the closing of the ad, so the time it was on screen is not part of it.
    lastInterstitialEnd_ = now();
    later("interstitial closed", [] { callSdkSlot(g_HideAd); });
  }
}

// ---------------------------------------------------------------- store

std::vector<eng::StandInDialog*> DesktopSdk::purchaseDialogs() const {
  // A copy of the list, so a caller can answer dialogs, which erases them from dialogs_, while
  // going through it.
  std::vector<eng::StandInDialog*> out;
  for (eng::StandInDialog* d : dialogs_) out.push_back(d);
  return out;
}

// Each way a purchase can end comes through here, so names and slot arguments stay uniform. The id
// is copied into the report, because the caller's string may be gone by the next tick.
void DesktopSdk::reportPurchase(const std::string& productId, bool made) {
  later(std::string("purchase ") + (made ? "made " : "failed ") + productId,
        [productId, made] { callSdkSlot(g_PurchaseID, productId.c_str(), made, false); });
}

void DesktopSdk::purchase(const std::string& productId) {
  // With ok or fail the switch alone decides; no dialog is made and the product table is not
  // consulted.
  if (options_.purchase != DesktopSdkOptions::Purchase::Ask) {
    reportPurchase(productId, options_.purchase == DesktopSdkOptions::Purchase::Ok);
    return;
  }
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  const Product* product = productOf(productId);
  // With "$" as the currency, the second product reads "Double coins for $2.99".
  std::string message =
      product ? std::string(product->label) + " for " + options_.currency + product->amount : "Unknown product";
  eng::StandInDialog* dialog =
      scene ? eng::StandInDialog::create("Confirm your purchase", message, "Buy", "Cancel", kFont) : nullptr;
  // Without a scene or dialog nobody could answer, so the purchase is reported as failed rather
  // than left open.
  if (!dialog) {
    reportPurchase(productId, false);
    return;
  }
  dialog->setName("platformPurchase");
  // Several dialogs can be open at once; the captured pointer tells answerPurchase which of them
  // to take down.
  dialog->setAnswerCallback([this, dialog, productId](bool ok) { answerPurchase(dialog, productId, ok); });
  scene->addChild(dialog, kOverlayZ);
  dialogs_.pushBack(dialog);
}

void DesktopSdk::answerPurchase(eng::StandInDialog* dialog, const std::string& productId, bool ok) {
  // A product the store does not sell cannot be bought.
  const bool made = ok && productOf(productId) != nullptr;
  // Called from the dialog's own answer callback. Removal and erasing may drop the last other
  // references, and with the dialog would go the callback that holds the string `productId` refers
  // to, which is still needed for the report below.
  eng::RefPtr<eng::StandInDialog> keep(dialog);
  dialog->removeFromParent();
  dialogs_.erase(dialog);
  reportPurchase(productId, made);
}

// Answers each id with a report of its own, so an unknown product fails alone without spoiling the
// others.
void DesktopSdk::prices(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    const Product* product = productOf(id);
    if (!options_.prices || !product) {
      later("price failed " + id, [id] { callSdkSlot(g_GetProductsPrice, id.c_str(), "", "", false); });
      continue;
    }
    // Own strings for the report: it fires on a later tick and passes c_str() pointers, so the
    // text has to live inside the lambda.
    const std::string amount = product->amount;
    const std::string currency = options_.currency;
    later("price " + id, [id, amount, currency] {
      callSdkSlot(g_GetProductsPrice, id.c_str(), amount.c_str(), currency.c_str(), true);
    });
  }
}

// ---------------------------------------------------------------- addresses

void DesktopSdk::open(const std::string& what, const std::string& url) {
  eng::logf("desktop sdk: %s: %s", what.c_str(), url.substr(0, 300).c_str());
  // Adding the address here as well would record it twice, because the constructor's hook already
  // does so in this mode.
  if (options_.recordUrlsOnly) {
    // The hook records it (when openUrl accepts it).
    eng::openUrl(url);
    return;
  }
  urls_.push_back(url);
  urlsSinceTake_.push_back(url);
  eng::openUrl(url);
}

// ---------------------------------------------------------------- own record

void DesktopSdk::loadState() {
  eng::FileUtils& files = eng::FileUtils::instance();
  const std::string path = files.writablePath() + kStateFile;
  // A record of a few bytes; a pipe in its place must not hang the start.
  using Status = eng::FileUtils::ReadStatus;
  const eng::FileUtils::ReadResult read = files.readFileChecked(path, kMaxStateFileBytes);
  // The normal case at a first start, so it is not logged; consent_ keeps its value.
  if (read.status == Status::Missing) return;
  if (read.status == Status::NotRegular || read.status == Status::TooLarge) {
    std::string why;
    // Moving it away frees the name, so the next saveState can write a proper record.
    const std::string aside = files.setAside(path, "damaged", &why);
    eng::logf("desktop sdk: %s is %s; %s; consent will be asked again", kStateFile, read.reason.c_str(),
              aside.empty() ? ("it cannot be moved aside: " + why).c_str() : ("moved it to " + aside).c_str());
    return;
  }
  // Starts with the reason of a failed read; after a good read, parseJson gets the chance to fill
  // in its own.
  std::string error = read.reason;
  const std::optional<nlohmann::json> state =
      read.ok() ? eng::parseJson(read.data, &error) : std::optional<nlohmann::json>();
  // Empty if the read, the parsing or the lookup of the number failed, so a single test below
  // covers the three.
  const std::optional<std::int64_t> consent = state ? eng::jsonInt(*state, "consent") : std::nullopt;
  if (!consent) {
    // A damaged record only means the player is asked again.
    eng::logf("desktop sdk: %s is damaged (%s); consent will be asked again", kStateFile,
              state ? "no consent value" : error.c_str());
    return;
  }
  consent_ = *consent == 1;
}

void DesktopSdk::saveState() {
  // Stored as a number because loadState reads it back with jsonInt.
  const nlohmann::json state = {{"consent", consent_ ? 1 : 0}};
  // A failed write is only logged: the answer still holds for this run but is not remembered for
  // the next start.
  if (!eng::FileUtils::instance().writeFileAtomic(kStateFile, eng::dumpJson(state))) {
    eng::logf("desktop sdk: cannot write %s", kStateFile);
  }
}

// ---------------------------------------------------------------- dump

nlohmann::json DesktopSdk::takeCallsJson() {
  nlohmann::json out = nlohmann::json::array();
  for (const Recorded& r : calls_) {
    nlohmann::json entry;
    // Keeps the part after the last slash, so "a/b/Tool" is listed as "Tool"; a path without a
    // slash stays whole.
    const std::size_t slash = r.classPath.rfind('/');
    entry["class"] = slash == std::string::npos ? r.classPath : r.classPath.substr(slash + 1);
    entry["method"] = r.method;
    const std::string_view name = nativeNameOf(r.method);
    if (!name.empty()) entry["name"] = std::string(name);
    nlohmann::json args = nlohmann::json::array();
    for (const eng::JavaValue& v : r.args) args.push_back(toJson(v));
    entry["args"] = std::move(args);
    out.push_back(std::move(entry));
  }
  // Emptied with each take, so a dump lists only the calls made since the one before.
  calls_.clear();
  return out;
}

// The addresses are handed over once and then cleared; the other fields are a snapshot that
// reading does not change.
nlohmann::json DesktopSdk::takeStateJson() {
  nlohmann::json out;
  out["videoReady"] = isVideoReady();
  out["bannerShown"] = bannerShown_;
  out["consent"] = consent_;
  out["showing"] = adKind_ == AdKind::Video ? "rewardedVideo" : adKind_ == AdKind::Interstitial ? "interstitial" : "";
  out["purchaseDialogs"] = dialogs_.size();
  out["privacyTool"] = privacyTool() != nullptr;
  // Counts reports still waiting, including those whose due time has passed but which a report
  // source has not named yet.
  out["pendingReports"] = pending_.size();
  out["urls"] = urlsSinceTake_;
  urlsSinceTake_.clear();
  return out;
}
