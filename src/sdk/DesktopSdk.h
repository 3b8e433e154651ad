#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "platform/desktop/StandInOverlay.h"
#include "platform/jni/JavaBridge.h"
#include "scene/Node.h"

// How the desktop stand-in behaves; the runner's `--sdk KEY=VALUE` switches.
struct DesktopSdkOptions {
  // video=ready|none: whether rewarded videos ever become ready.
  bool videos = true;
  // video-delay=SECONDS: a video becomes ready this long after the start and
  // after each use.
  float videoDelay = 3.0f;
  // interstitial=ready|none.
  bool interstitials = true;
  // ad-seconds=SECONDS: how long a simulated ad plays.
  float adSeconds = 2.0f;
  // purchase=ask|ok|fail: ask in a dialog, or report at once.
  enum class Purchase { Ask, Ok, Fail } purchase = Purchase::Ask;
  // consent=auto|ask|skip: auto asks until the player has answered once (a
  // fresh data directory); ask asks at every start; skip never asks (the
  // player is outside the consent region).
  enum class Consent { Auto, Ask, Skip } consent = Consent::Auto;
  // price=ok|fail: whether price requests are answered.
  bool prices = true;
  // currency=TEXT: the currency text sent with every price.
  std::string currency = "$";
  // version=TEXT: the app's version name.
  std::string versionName = "1.0";
  // Headless runs: addresses are recorded only, never handed to the desktop.
  bool recordUrlsOnly = false;
};

// Applies one "KEY=VALUE" switch; false with a message for an unknown key or
// a bad value.
bool applyDesktopSdkSetting(const std::string& keyValue, DesktopSdkOptions* options, std::string* error);
// The switches, one per line, for the runner's --help.
[[nodiscard]] const char* desktopSdkSettingsHelp();

// The desktop stand-in for the app's Java part: a JavaBridge that plays the
// SDK classes for the desktop game, so every feature is playable.
//
// It copies the resource package out of the resources, shows rewarded videos
// and interstitials as a short simulated ad over the running scene (with a
// skip control), confirms purchases in a small dialog, answers price
// requests with localised prices, asks for consent on a fresh data
// directory, and hands share, e-mail, rating, social and web addresses to
// eng::openUrl (as one argument, never through a shell).
//
// Its reports go through the same callback slots the Java side calls
// (SdkCallbacks.h), so the game's handlers run as they do on the phone. Like
// the phone, it never reports from inside the call that caused the report:
// every report is delivered on the main thread from a later frame.
//
// While a driver asks (keepCalls: the runner's scripts, tests), every call it
// receives is kept for the runner's dump ("platformCalls"), the newest
// kMaxRecorded of them; otherwise none is.
// Main thread only. Install it with eng::setJavaBridge; it must outlive that.
class DesktopSdk final : public eng::JavaBridge {
 public:
  static constexpr int kOverlayZ = 10000000;  // above every screen of the game
  static constexpr std::size_t kMaxRecorded = 4096;
  // The stand-in's own record in the writable directory (the consent answer).
  static constexpr const char* kStateFile = "desktop_sdk.json";
  // The record holds one value; anything far larger is not ours.
  static constexpr std::size_t kMaxStateFileBytes = 4096;

  explicit DesktopSdk(DesktopSdkOptions options = {});
  ~DesktopSdk() override;
  DesktopSdk(const DesktopSdk&) = delete;
  DesktopSdk& operator=(const DesktopSdk&) = delete;

  eng::JavaValue callStatic(const eng::JavaCall& call) override;

  // Delivers the reports that are due; run once per frame (its own per-frame
  // update does this while frames run).
  void pump();

  // The reports are the stand-in's answers to the game, the one input of a
  // run that comes from neither the player nor the clock; replays record and
  // give them by their description ("purchase made ID", "rewarded video
  // skipped", ...).
  // Sees every report as it is given, just before the game's handler runs.
  void setReportObserver(std::function<void(const std::string& what)> observer) {
    reportObserver_ = std::move(observer);
  }
  // Replays: reports are given when the recording says, never because they
  // fell due here. Each pump asks `source` which reports to give now, in
  // order; each is the oldest pending report of that description queued
  // before this pump. One that is not pending is handed to `missing` and
  // nothing is given for it. An empty source goes back to giving reports as
  // they fall due.
  void setReportSource(std::function<std::vector<std::string>()> source,
                       std::function<void(const std::string& what)> missing) {
    reportSource_ = std::move(source);
    reportMissing_ = std::move(missing);
  }

  // The calls received since the last take, as the dump shows them:
  // {"class", "method", "name" (the native function), "args"}.
  [[nodiscard]] nlohmann::json takeCallsJson();
  // Keeps the calls from now on (true), or stops and forgets them (false).
  void keepCalls(bool on) {
    keepCalls_ = on;
    if (!on) calls_.clear();
  }
  // The stand-in's visible state, and the addresses opened since the last take.
  [[nodiscard]] nlohmann::json takeStateJson();

  [[nodiscard]] bool isVideoReady() const;
  [[nodiscard]] bool isBannerShown() const { return bannerShown_; }
  [[nodiscard]] bool hasConsent() const { return consent_; }
  // The ad on screen, or null.
  [[nodiscard]] eng::SimulatedAdOverlay* currentAd() const;
  // The purchase dialogs on screen, oldest first.
  [[nodiscard]] std::vector<eng::StandInDialog*> purchaseDialogs() const;
  // The privacy web tool on screen ("platformPrivacy"), or null.
  [[nodiscard]] eng::StandInChoices* privacyTool() const {
    return privacy_ && privacy_->getParent() ? privacy_.get() : nullptr;
  }
  [[nodiscard]] const std::vector<std::string>& openedUrls() const { return urls_; }
  [[nodiscard]] std::size_t pendingReports() const { return pending_.size(); }
  [[nodiscard]] const DesktopSdkOptions& options() const { return options_; }

 private:
  struct Recorded {
    std::string classPath, method;
    std::vector<eng::JavaValue> args;
  };
  struct Pending {
    unsigned long tick;  // the pump tick it was queued in
    double due;          // frame time it is due at
    std::string what;
    std::function<void()> fire;
  };
  enum class AdKind { None, Video, Interstitial };

  eng::JavaValue dispatchSdk(const eng::JavaCall& call, eng::JavaType result);
  eng::JavaValue dispatchWebTool(const eng::JavaCall& call);
  void later(std::string what, std::function<void()> fire, float delay = 0);
  void ensurePumping();
  [[nodiscard]] double now() const;

  void start();
  void copyAsset(const std::string& asset, const std::string& dest);
  bool showAd(AdKind kind);
  void onAdOutcome(AdKind kind, bool finished);
  [[nodiscard]] bool canShowInterstitial(int interval) const;
  void purchase(const std::string& productId);
  void answerPurchase(eng::StandInDialog* dialog, const std::string& productId, bool ok);
  void reportPurchase(const std::string& productId, bool made);
  void prices(const std::vector<std::string>& ids);
  void open(const std::string& what, const std::string& url);
  void showPrivacyTool(const std::string& pageUrl);
  void closePrivacyTool();
  void loadState();
  void saveState();

  DesktopSdkOptions options_;
  std::deque<Recorded> calls_;
  bool keepCalls_ = false;
  std::vector<Pending> pending_;
  unsigned long tick_ = 0;
  eng::RefPtr<eng::Node> pump_;
  eng::RefPtr<eng::SimulatedAdOverlay> ad_;
  AdKind adKind_ = AdKind::None;
  eng::RefVector<eng::StandInDialog> dialogs_;
  eng::RefPtr<eng::StandInChoices> privacy_;
  std::vector<std::string> urls_;
  std::vector<std::string> urlsSinceTake_;
  bool started_ = false;
  bool interstitialPlacement_ = false;
  bool bannerPlacement_ = false;
  bool bannerShown_ = false;
  bool bannerRemoved_ = false;
  bool consent_ = false;
  double videoReadyAt_ = 0;
  double lastInterstitialEnd_ = -1e9;
  std::function<void(const std::string&)> reportObserver_;
  std::function<std::vector<std::string>()> reportSource_;
  std::function<void(const std::string&)> reportMissing_;
};
