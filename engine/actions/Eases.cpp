#include "actions/Eases.h"

#include <cmath>

namespace eng::ease {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kBackOvershoot = 1.70158;
constexpr double kBackInOutOvershoot = 1.70158 * 1.525;
}  // namespace

// The curves are evaluated in double and the ends pinned, so single-precision
// round-off of cos/sin never leaves an action a hair short of its end value.

float linear(float t) {
  return t;
}

float sineIn(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return static_cast<float>(1.0 - std::cos(t * kPi / 2));
}

float sineOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return static_cast<float>(std::sin(t * kPi / 2));
}

float sineInOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return static_cast<float>(-0.5 * (std::cos(kPi * t) - 1.0));
}

float backOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double s = kBackOvershoot;
  const double u = static_cast<double>(t) - 1.0;
  return static_cast<float>(u * u * ((s + 1) * u + s) + 1.0);
}

float backInOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double s = kBackInOutOvershoot;
  double u = static_cast<double>(t) * 2;
  if (u < 1) return static_cast<float>(u * u * ((s + 1) * u - s) / 2);
  u -= 2;
  return static_cast<float>(u * u * ((s + 1) * u + s) / 2 + 1.0);
}

}  // namespace eng::ease
