#pragma once

// When the rate prompt follows a finished game: the classic count of
// finished games ("overgame_count") is 2 modulo 5 (the 2nd, 7th, 12th ...)
// and the player has not rated yet ("clickRate"). The classic count decides
// whatever mode was just played, as players have always seen it.
[[nodiscard]] bool ratePromptDue(int overgameCount, bool clickRate);
// The rule over the keys as they are now.
[[nodiscard]] bool ratePromptDueNow();
