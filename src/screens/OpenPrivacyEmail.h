#pragma once

// The privacy web tool's e-mail link (the settings screen registers it with
// the tool): opens a privacy e-mail to the game's privacy address. `text` is
// the tool's report and is not used. Main thread only.
void OpenPrivacyEmail(const char* text);
