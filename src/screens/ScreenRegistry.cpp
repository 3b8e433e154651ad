/*
 * Holds the fixed table of screens and turns a ScreenId into a live node on the stage. The table
 * is constant and checked while compiling: its order lets row() index it directly, and its
 * back-key places are unfolded into a separate list of flags. Only the opener slots change at run
 * time. open() joins the two: the slot builds the screen, and the row supplies the default parent
 * and z-order.
 */
#include "screens/ScreenRegistry.h"

#include <algorithm>
#include <cstdio>

#include "base/Log.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/ZOrder.h"
#include "shell/RuntimeParam.h"

namespace {

using P = ScreenParent;
using R = RuntimeParam;

// In ScreenId order. The back key's places are those of the game: settings
// first, the game-over screen last.
constexpr ScreenRow kRows[] = {
    {ScreenId::Consent, "gdprLayer", "consent", nullptr, 0, ZOrder::kConsent, P::Host},
    {ScreenId::Tracking, "AttLayer", "tracking", nullptr, 0, ZOrder::kTracking, P::Host},
    {ScreenId::Home, "homeLayer", "home", &R::homeOpen, 0, ZOrder::kScreen, P::RunningScene},
    {ScreenId::Classic, "gameLayer", "classic game", nullptr, 0, ZOrder::kScreen, P::RunningScene},
    {ScreenId::SecondMode, "gameLayer_single", "second mode", nullptr, 0, ZOrder::kScreen, P::RunningScene},
    {ScreenId::Tutorial, "jiaochengLayer", "tutorial", &R::tutorialOpen, 0, ZOrder::kScreen, P::RunningScene},
    {ScreenId::Pause, "pauseLayer", "pause", &R::pauseOpen, 4, ZOrder::kPopup, P::RunningScene},
    {ScreenId::Settings, "setLayer", "settings", &R::setOpen, 1, ZOrder::kPopup, P::RunningScene},
    {ScreenId::HelpPages, "helpPageLayer", "help pages", &R::helpPageOpen, 3, ZOrder::kHelp, P::RunningScene},
    {ScreenId::GameServices, "GameCenterLayer", "game services", &R::gameCenterOpen, 9, ZOrder::kScreen, P::Host},
    {ScreenId::BeforeGameOver, "beforeOverLayer", "before-game-over", &R::beforeOverOpen, 0, ZOrder::kScreen,
     P::RunningScene},
    {ScreenId::GameOver, "overLayer", "game-over", &R::overOpen, 12, ZOrder::kPopup, P::RunningScene},
    {ScreenId::RatePrompt, "RateLayer", "rate prompt", &R::rateOpen, 11, ZOrder::kRatePrompt, P::RunningScene},
    {ScreenId::Store, "storeLayer", "store", &R::storeOpen, 10, ZOrder::kStore, P::RunningScene},
    {ScreenId::CoinGift1, "CoinGift1Layer", "gift box", &R::coinGift1Open, 5, ZOrder::kGiftBox, P::Host},
    {ScreenId::CoinGift2, "CoinGift2Layer", "gift box reward", &R::coinGift2Open, 6, ZOrder::kScreen, P::RunningScene},
    {ScreenId::TimedCoinGift, "coinsLayer", "timed coin gift", &R::coinsGiftOpen, 7, ZOrder::kTimedGift,
     P::RunningScene},
    {ScreenId::DailyReward, "dailyLayer", "daily reward", &R::dailyOpen, 8, ZOrder::kScreen, P::RunningScene},
    {ScreenId::ModeLock, "LockLayer", "mode lock", &R::lockOpen, 2, ZOrder::kScreen, P::Host},
    {ScreenId::WaitingOverlay, "waitAdLayer", "waiting overlay", &R::waitAdOpen, 0, ZOrder::kWaitingOverlay,
     P::RunningScene},
};
// kScreenCount is worked out from WaitingOverlay, so a new ScreenId must go before that one to be
// counted, and its row must go in the same position here.
static_assert(std::size(kRows) == kScreenCount, "one row per screen");

// Swapping the Home and Classic rows, for example, would put id 3 at index 2 and stop the build
// here, instead of letting row() return the wrong screen.
constexpr bool rowsInIdOrder() {
  for (std::size_t k = 0; k < std::size(kRows); ++k)
    if (kRows[k].id != static_cast<ScreenId>(k)) return false;
  return true;
}
static_assert(rowsInIdOrder(), "row(id) indexes the rows by id");

// Counts the rows with a place above 0, 12 in this table. It sizes kBackOrder and is also the
// highest place allowed.
constexpr std::size_t kBackPlaces = [] {
  std::size_t n = 0;
  for (const ScreenRow& r : kRows) n += r.backOrder > 0 ? 1 : 0;
  return n;
}();

// The back key's places run 1, 2, ... without gaps or repeats, and each
// belongs to a screen with an open flag.
constexpr bool backPlacesValid() {
  // One counter per place. With n places in use, all within 1..n and none repeated, there can be
  // no gap. Places 1, 2 and 4 give n = 3 and fail because 4 is above 3; places 1, 2 and 2 fail on
  // the second use of 2.
  std::array<int, kBackPlaces> uses{};
  for (const ScreenRow& r : kRows) {
    if (r.backOrder <= 0) continue;
    // The range test must come first, since the place is used as an index just below. A null flag
    // is refused because the back key closes a screen by clearing its flag.
    if (static_cast<std::size_t>(r.backOrder) > kBackPlaces || !r.openFlag) return false;
    if (++uses[static_cast<std::size_t>(r.backOrder - 1)] > 1) return false;
  }
  return true;
}
static_assert(backPlacesValid(), "the back key's places must run 1..n, once each, on screens with an open flag");

// Place p goes to index p - 1: settings, place 1, is at index 0, and game-over, place 12, at index
// 11. The check above guarantees that no slot stays null.
constexpr std::array<OpenFlag::Field, kBackPlaces> kBackOrder = [] {
  std::array<OpenFlag::Field, kBackPlaces> order{};
  for (const ScreenRow& r : kRows)
    if (r.backOrder > 0) order[static_cast<std::size_t>(r.backOrder - 1)] = r.openFlag;
  return order;
}();

// The enumerators have no explicit values, so they count up from 0 and serve as indexes into both
// kRows and openers_.
constexpr std::size_t indexOf(ScreenId id) {
  return static_cast<std::size_t>(id);
}

}  // namespace

ScreenRegistry& ScreenRegistry::instance() {
  // Made on the first call, so it does not depend on the order in which other statics are
  // initialised.
  static ScreenRegistry registry;
  return registry;
}

const ScreenRow& ScreenRegistry::row(ScreenId id) {
  // No bounds check: `id` must be one of the enumerators, not a number cast from elsewhere.
  return kRows[indexOf(id)];
}

std::span<const ScreenRow> ScreenRegistry::rows() {
  return kRows;
}

std::span<const OpenFlag::Field> ScreenRegistry::backKeyOrder() {
  return kBackOrder;
}

void ScreenRegistry::install(ScreenId id, Opener opener) {
  // Replaces whatever the slot held; an empty opener makes isBuilt() false again.
  openers_[indexOf(id)] = std::move(opener);
}

bool ScreenRegistry::isBuilt(ScreenId id) const {
  // Says only that an opener is installed; that opener can still give null when called.
  return static_cast<bool>(openers_[indexOf(id)]);
}

const ScreenRegistry::Opener& ScreenRegistry::opener(ScreenId id) const {
  return openers_[indexOf(id)];
}

eng::Node* ScreenRegistry::open(ScreenId id, eng::Node* host, const OpenArgs& args) {
  const ScreenRow& r = row(id);
  // A copy: the opener may install another one in its own slot.
  const Opener opener = openers_[indexOf(id)];
  if (!opener) {
    eng::logf("screens: the %.*s screen (%.*s) is not part of this build", static_cast<int>(r.what.size()),
              r.what.data(), static_cast<int>(r.className.size()), r.className.data());
    return nullptr;
  }
  // A given host wins for both kinds of parent; the row's kind matters only when there is none.
  eng::Node* parent = host;
  if (!parent && r.parent == ScreenParent::RunningScene) parent = eng::Director::instance().getRunningScene();
  // Reached by a Host screen opened without a host, and also by a RunningScene one when no scene
  // is running. The opener has not run yet, so nothing has been built.
  if (!parent) {
    eng::logf("screens: the %.*s screen (%.*s) opens only on a given node; none was given",
              static_cast<int>(r.what.size()), r.what.data(), static_cast<int>(r.className.size()), r.className.data());
    return nullptr;
  }
  // The screen is built before it has a parent, so its init() cannot rely on being on the stage.
  eng::Node* screen = opener(args, parent);
  // The optional keeps "not given" apart from 0: a caller passing z 0 gets 0, not the row's value.
  if (screen) parent->addChild(screen, args.z.value_or(r.z));
  return screen;
}
