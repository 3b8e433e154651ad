#pragma once
#include <functional>

namespace eng {
class Node;
}

// The screens a game screen opens but does not own: the pause screen, the
// store, the help pages, the gift-box screen and the two end-of-game screens.
// They are built elsewhere and install their openers here; an opener left
// empty means that screen does not exist in this build, and the game screen
// logs the request and carries on. Each opener adds its screen to the running
// scene (or to `host`) at the z-order the game screen passes.
// One instance per process; main thread only.
struct GameScreens {
  std::function<void(int zOrder)> openPause;
  std::function<void(int zOrder)> openStore;
  // `page` 1: hammer help, 2: undo help.
  std::function<void(int page, int zOrder)> openHelp;
  // Added to the game screen itself.
  std::function<void(eng::Node* host, int zOrder)> openGiftBox;
  std::function<void()> openBeforeOver;
  std::function<void(int zOrder)> openOver;

  static GameScreens& instance();
};
