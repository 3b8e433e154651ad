#pragma once

// What follows at game over when an end-of-game screen cannot be built (its
// layout is damaged, say): the player must be left neither in front of a
// full board nor on an empty stage, and the game's coins must not be lost.
// The screen catalog's openers call these when their screen fails to build,
// before the opener gives null.
//
// Main thread only.

// No offer before the game-over screen: the game screen is asked to leave
// (`closeGameLayer`) and the game-over screen opens in its place, as when no
// video is ready.
void beforeGameOverNotBuilt();
// No game-over screen: the game's coins are paid, the finished game's state
// is cleared as the game-over screen would clear it, and the home screen
// opens. Logged.
void gameOverNotBuilt();
