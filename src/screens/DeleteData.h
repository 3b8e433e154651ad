#pragma once

// The data reset the privacy web tool asks for when the player wants their
// data deleted (the settings screen registers it with the tool). It closes
// the web view, deletes every persistent key in the order of kAllKeys and
// both saved boards, has the SDK clear its own data, and ends the app 0.5 s
// later. From the reset to the end nothing else of the game runs: every
// timer, per-frame update, action and touch or key listener is dropped, so
// nothing can write a key or a board back in those 0.5 s. The next start is
// a fresh install. `text` is the tool's report and is not used.
// Main thread only; a second call before the end changes nothing more.
void DeleteData(const char* text);

// How long the app lives on after the reset.
inline constexpr float kDataResetEndDelay = 0.5f;
