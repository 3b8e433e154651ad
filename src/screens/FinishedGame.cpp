/*
 * Copies the ended game's figures out of the shared run-time parameters, so that coins() works
 * from the copy and not from whatever the parameters hold later.
 */
#include "screens/FinishedGame.h"

#include "board/rules/Coins.h"
#include "shell/RuntimeParam.h"

FinishedGame FinishedGame::current() {
  const RuntimeParam* rp = RuntimeParam::getInstance();
  FinishedGame game;
  game.mode = rp->gameMode;
  if (rp->gameMode == 0) {
    game.maxNumber = rp->classicMaxNumber;
    game.score = rp->classicFinalScore;
  } else if (rp->gameMode == 1) {
    game.maxNumber = rp->singleMaxNumber;
    game.score = rp->singleFinalScore;
  }
  return game;
}

int FinishedGame::coins() const {
  return board::coinReward(mode, maxNumber, score);
}
