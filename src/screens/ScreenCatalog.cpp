#include "screens/ScreenCatalog.h"

#include "base/Log.h"
#include "board/gameLayer.h"
#include "modes/gameLayer_single.h"
#include "modes/jiaochengLayer.h"
#include "screens/GameCenterLayer.h"
#include "screens/GameOverHandOff.h"
#include "screens/RateLayer.h"
#include "screens/beforeOverLayer.h"
#include "screens/coinsLayer.h"
#include "screens/dailyLayer.h"
#include "screens/helpPageLayer.h"
#include "screens/homeLayer.h"
#include "screens/overLayer.h"
#include "screens/pauseLayer.h"
#include "screens/setLayer.h"
#include "sdk/AttLayer.h"
#include "sdk/gdprLayer.h"
#include "shell/RuntimeParam.h"
#include "store/CoinGift1Layer.h"
#include "store/CoinGift2Layer.h"
#include "store/LockLayer.h"
#include "store/storeLayer.h"
#include "store/waitAdLayer.h"

namespace {

template <class T>
ScreenRegistry::Opener plain() {
  return [](const OpenArgs&, eng::Node*) -> eng::Node* { return T::create(); };
}

// One gift box at a time: a second tap on a game screen's gift, or a gift
// opened while the last one is still up, opens nothing.
template <class T>
ScreenRegistry::Opener giftBoxStep() {
  return [](const OpenArgs&, eng::Node*) -> eng::Node* {
    const RuntimeParam* rp = RuntimeParam::getInstance();
    if (rp->coinGift1Open || rp->coinGift2Open) {
      eng::logLine("screens: a gift box is open already; no second one opens");
      return nullptr;
    }
    return T::create();
  };
}

// The end-of-game screens: when one cannot be built, the hand-off goes on
// without it (GameOverHandOff.h), so the player is never left in front of a
// full board or an empty stage.
eng::Node* beforeGameOverOrOn() {
  if (eng::Node* offer = beforeOverLayer::create()) return offer;
  beforeGameOverNotBuilt();
  return nullptr;
}

eng::Node* gameOverOrHome() {
  if (eng::Node* over = overLayer::create()) return over;
  gameOverNotBuilt();
  return nullptr;
}

}  // namespace

void ScreenCatalog::install() {
  ScreenRegistry& registry = ScreenRegistry::instance();
  registry.install(ScreenId::Consent, plain<gdprLayer>());
  registry.install(ScreenId::Tracking, plain<AttLayer>());
  registry.install(ScreenId::Classic, plain<gameLayer>());
  registry.install(ScreenId::SecondMode, plain<gameLayer_single>());
  registry.install(ScreenId::Home, plain<homeLayer>());
  registry.install(ScreenId::Tutorial, plain<jiaochengLayer>());
  registry.install(ScreenId::Pause, plain<pauseLayer>());
  registry.install(ScreenId::Settings, plain<setLayer>());
  registry.install(ScreenId::HelpPages,
                   [](const OpenArgs& args, eng::Node*) -> eng::Node* { return helpPageLayer::create(args.page); });
  registry.install(ScreenId::GameServices, plain<GameCenterLayer>());
  registry.install(ScreenId::DailyReward, plain<dailyLayer>());
  registry.install(ScreenId::TimedCoinGift, plain<coinsLayer>());
  registry.install(ScreenId::CoinGift1, giftBoxStep<CoinGift1Layer>());
  registry.install(ScreenId::CoinGift2, giftBoxStep<CoinGift2Layer>());
  registry.install(ScreenId::BeforeGameOver, [](const OpenArgs&, eng::Node*) { return beforeGameOverOrOn(); });
  registry.install(ScreenId::GameOver, [](const OpenArgs&, eng::Node*) { return gameOverOrHome(); });
  registry.install(ScreenId::RatePrompt, plain<RateLayer>());
  registry.install(ScreenId::Store, plain<storeLayer>());
  registry.install(ScreenId::ModeLock, plain<LockLayer>());
  registry.install(ScreenId::WaitingOverlay, plain<waitAdLayer>());
}

std::span<const ScreenCatalog::Table> ScreenCatalog::tables() {
  // Made on the first call, so a screen may build its table in a function
  // (names numbered 1 to 7, say) rather than spell it out.
  static const Table tables[] = {
      {ScreenId::Consent, gdprLayer::kLayout},
      {ScreenId::Tracking, AttLayer::kLayout},
      {ScreenId::Classic, gameLayer::kLayout},
      {ScreenId::SecondMode, gameLayer_single::kLayout},
      {ScreenId::Home, homeLayer::kLayout},
      // The tutorial loads its closing screen only at its end.
      {ScreenId::Tutorial, jiaochengLayer::kClosingLayout},
      {ScreenId::Pause, pauseLayer::kLayout},
      {ScreenId::Settings, setLayer::kLayout},
      {ScreenId::HelpPages, helpPageLayer::kLayout},
      {ScreenId::GameServices, GameCenterLayer::kLayout},
      {ScreenId::DailyReward, dailyLayer::layout()},
      {ScreenId::TimedCoinGift, coinsLayer::kLayout},
      {ScreenId::CoinGift1, CoinGift1Layer::kLayout},
      {ScreenId::CoinGift2, CoinGift2Layer::kLayout},
      {ScreenId::BeforeGameOver, beforeOverLayer::kLayout},
      {ScreenId::GameOver, overLayer::kLayout},
      {ScreenId::RatePrompt, RateLayer::kLayout},
      {ScreenId::Store, storeLayer::kLayout},
      {ScreenId::ModeLock, LockLayer::kLayout},
      {ScreenId::WaitingOverlay, waitAdLayer::kLayout},
  };
  return tables;
}
