#pragma once

namespace board {

// The coins a finished game pays, from the highest tile number of the game
// and its final score, for game mode 0 (classic) or 1 (second mode); any
// other mode pays 0.
//
//   S = 1 + (0 + 1 + ... + (maxNumber - 8))   (1 while maxNumber <= 8)
//   A = 1 + 0.1 S
//   B = 0.2  + 0.08 s / 1000              for s <= 5000
//       1.0  + 0.05 (s - 5000) / 1000     for 5000 < s <= 10000
//       1.25 + 0.08 (s - 10000) / 1000    for 10000 < s <= 15000
//       1.65 + 0.1  (s - 15000) / 1000    above
//   coins = A B 50, truncated towards zero
//
// Worked in single precision in exactly this order: players' balances have
// always been paid this way, and double precision or another grouping gives
// a coin less on some games (max tile 10 with score 0 pays 14, not 13). The
// jump at 5000 (0.6 just below, 1.0 just above) is part of the reward.
//
// Figures from a damaged store stay in range: a negative result pays 0 and
// one beyond the int range pays the largest int. A plain function of its
// arguments, shared by the game-over screens and the balance simulator.
[[nodiscard]] int coinReward(int gameMode, int maxNumber, int score);

}  // namespace board
