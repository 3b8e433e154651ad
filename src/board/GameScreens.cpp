/*
 * Creates the shared set of screen openers on first use.
 */
#include "board/GameScreens.h"

GameScreens& GameScreens::instance() {
  static GameScreens screens;
  return screens;
}
