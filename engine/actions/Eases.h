#pragma once

namespace eng::ease {

// Pure easing curves: progress t in [0, 1] -> eased progress. Every curve
// maps 0 to exactly 0 and 1 to exactly 1, so an eased action still ends on
// its exact end value. The back curves overshoot (leave [0, 1]) on the way.
using Function = float (*)(float t);

[[nodiscard]] float linear(float t);
[[nodiscard]] float sineIn(float t);
[[nodiscard]] float sineOut(float t);
[[nodiscard]] float sineInOut(float t);
// Overshoots past 1 and settles back (overshoot 1.70158).
[[nodiscard]] float backOut(float t);
// Pulls back below 0, then overshoots past 1 (overshoot 1.70158 * 1.525).
[[nodiscard]] float backInOut(float t);

}  // namespace eng::ease
