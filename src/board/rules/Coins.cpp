#include "board/rules/Coins.h"

#include <climits>
#include <cstdint>

namespace board {

int coinReward(int gameMode, int maxNumber, int score) {
  if (gameMode != 0 && gameMode != 1) return 0;
  // The closed form of the sum is exact in 64 bits for any int; for every
  // tile the game can reach it is also exact as a float.
  const std::int64_t steps = maxNumber > 8 ? static_cast<std::int64_t>(maxNumber) - 8 : -1;
  const std::int64_t sum = steps >= 0 ? steps * (steps + 1) / 2 : 0;
  const float S = 1.0f + static_cast<float>(sum);
  const float A = 1.0f + 0.1f * S;
  const float s = static_cast<float>(score);
  float B;
  if (score <= 5000) {
    B = 0.2f + 0.08f * s / 1000.0f;
  } else if (score <= 10000) {
    B = 1.0f + 0.05f * (s - 5000.0f) / 1000.0f;
  } else if (score <= 15000) {
    B = 1.25f + 0.08f * (s - 10000.0f) / 1000.0f;
  } else {
    B = 1.65f + 0.1f * (s - 15000.0f) / 1000.0f;
  }
  const float coins = A * B * 50.0f;
  // Converting a float outside the int range is undefined; INT_MAX itself
  // is not a float, 2^31 is the first one past it.
  if (!(coins > 0.0f)) return 0;
  if (coins >= 2147483648.0f) return INT_MAX;
  return static_cast<int>(coins);
}

}  // namespace board
