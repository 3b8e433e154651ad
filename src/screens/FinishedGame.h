#pragma once

// The game that has just ended, as the end-of-game screens read it from the
// run-time parameters: its mode, its highest tile and its final score
// (the classic figures in mode 0, the second mode's in mode 1; nothing for
// any other mode).
struct FinishedGame {
  int mode = 0;
  int maxNumber = 0;
  int score = 0;

  [[nodiscard]] static FinishedGame current();
  // Its coins by the game's reward formula.
  [[nodiscard]] int coins() const;
};
