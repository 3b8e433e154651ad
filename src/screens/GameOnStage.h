#pragma once

namespace eng {
class Node;
}

// The game screen on stage (classic or second mode), for the screens that
// end it from outside. Main thread only.

// The game screen anywhere under the running scene, or null.
[[nodiscard]] eng::Node* gameOnStage();
// Stops everything of the game screen and its pieces (actions, timers,
// per-frame updates) while it stays in view: nothing of it runs again.
void stopGameOnStage();
// Takes the game screen off the stage and clears its running flag.
void removeGameOnStage();
