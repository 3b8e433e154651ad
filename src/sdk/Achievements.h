#pragma once

// Achievements are not stored: each call evaluates rows 1 to 38 of the
// achievement table against the persistent keys and RuntimeParam and reports
// every row whose condition holds, in row order, again and again (the game
// services ignore repeats). Rows 39 to 43 (combo levels) are reported by the
// game screens with achievementId().
void submitAchievements();

// The id of achievement row 1..43; empty for any other row.
[[nodiscard]] const char* achievementId(int row);
