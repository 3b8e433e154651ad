#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "screens/OpenFlag.h"

namespace eng {
class Node;
}

// Every screen the game has or will have. Screens open one another only
// through the registry, by id, so no screen includes another.
enum class ScreenId {
  Consent,         // gdprLayer
  Tracking,        // AttLayer
  Home,            // homeLayer
  Classic,         // gameLayer
  SecondMode,      // gameLayer_single
  Tutorial,        // jiaochengLayer
  Pause,           // pauseLayer
  Settings,        // setLayer
  HelpPages,       // helpPageLayer (OpenArgs::page: the page it opens at)
  GameServices,    // GameCenterLayer
  BeforeGameOver,  // beforeOverLayer
  GameOver,        // overLayer
  RatePrompt,      // RateLayer
  Store,           // storeLayer
  CoinGift1,       // CoinGift1Layer: the gift box's three boxes
  CoinGift2,       // CoinGift2Layer: the chosen box's reward
  TimedCoinGift,   // coinsLayer
  DailyReward,     // dailyLayer
  ModeLock,        // LockLayer
  WaitingOverlay,  // waitAdLayer
};
inline constexpr std::size_t kScreenCount = static_cast<std::size_t>(ScreenId::WaitingOverlay) + 1;

// Where a screen is added when its opener is given no host.
enum class ScreenParent {
  RunningScene,  // the running scene (a host, when given, wins)
  Host,          // always the caller's node: the main layer, a game screen ...
};

// One screen as the rest of the game knows it.
struct ScreenRow {
  ScreenId id;
  std::string_view className;
  std::string_view what;  // "game-over", for log lines
  // Set while the screen is open, cleared when it goes; null for screens
  // without one (the consent notice, the game screens, whose running flags
  // follow rules of their own).
  OpenFlag::Field openFlag;
  // Place in the back key's order: 1 is cleared first; 0 means the back key
  // leaves this screen alone.
  int backOrder;
  int z;  // from ZOrder
  ScreenParent parent;
};

// What a caller may pass to the screen it opens.
struct OpenArgs {
  int page = 0;            // the help pages' first page
  std::optional<int> z{};  // instead of the row's z-order
};

// The one registry of screens: a row per ScreenId (fixed, built into the
// game) and an opener slot per row, which the screens that exist fill in at
// launch (see ScreenCatalog). A screen whose slot is empty is not part of
// this build: opening it logs one line and gives null, and the caller
// carries on.
//
// One instance per process; main thread only. Openers may be replaced at any
// time (tests install recording ones); open() copies the opener it calls, so
// an opener may replace itself.
class ScreenRegistry {
 public:
  // Builds the screen (autoreleased) or gives null when it cannot be built
  // (the screen logs why). `parent` is where open() will add it.
  using Opener = std::function<eng::Node*(const OpenArgs& args, eng::Node* parent)>;
  using Openers = std::array<Opener, kScreenCount>;

  static ScreenRegistry& instance();

  [[nodiscard]] static const ScreenRow& row(ScreenId id);
  [[nodiscard]] static std::span<const ScreenRow> rows();
  // The open flags the back key clears, first one first: every row with a
  // place in the order, whether that screen is built or not.
  [[nodiscard]] static std::span<const OpenFlag::Field> backKeyOrder();

  // Empty: the screen is not part of this build.
  void install(ScreenId id, Opener opener);
  [[nodiscard]] bool isBuilt(ScreenId id) const;
  [[nodiscard]] const Opener& opener(ScreenId id) const;
  // Every slot at once (tests save and put back the game's openers).
  [[nodiscard]] const Openers& openers() const { return openers_; }
  void setOpeners(Openers openers) { openers_ = std::move(openers); }

  // Builds the screen and adds it to `host` (null: the row's parent) at the
  // row's z-order or `args.z`. Gives the screen, or null when it is not part
  // of this build (logged here), has nowhere to go (logged here) or failed to
  // build (logged by the screen).
  eng::Node* open(ScreenId id, eng::Node* host = nullptr, const OpenArgs& args = {});

 private:
  ScreenRegistry() = default;
  Openers openers_;
};
