/*
 * Keeps the end of a game moving when one of its screens fails to build, by setting the run-time
 * parameters and opening the next screen directly.
 */
#include "screens/GameOverHandOff.h"

#include "base/Log.h"
#include "screens/FinishedGame.h"
#include "screens/ScreenRegistry.h"
#include "screens/ZOrder.h"
#include "shell/Money.h"
#include "shell/RuntimeParam.h"

void beforeGameOverNotBuilt() {
  eng::logLine("game over: the before-game-over screen cannot be built; the game-over screen follows at once");
  RuntimeParam::getInstance()->closeGameLayer = true;
  OpenArgs args;
  args.z = ZOrder::kPopup;
  (void)ScreenRegistry::instance().open(ScreenId::GameOver, nullptr, args);
}

void gameOverNotBuilt() {
  RuntimeParam* rp = RuntimeParam::getInstance();
  // Coins already counted are paid as they stand; otherwise they are worked out here, before
  // overRefreshParam() clears the finished game's state.
  if (!rp->gameCoinsCounted) rp->gameCoins = FinishedGame::current().coins();
  rp->gameCoinsCounted = false;
  Money::credit(rp->gameCoins);
  rp->overRefreshParam();
  eng::logf("game over: the game-over screen cannot be built; %d coins paid, on to the home screen", rp->gameCoins);
  (void)ScreenRegistry::instance().open(ScreenId::Home);
}
