#pragma once
#include <functional>
#include <string>
#include <vector>

#include "base/Math.h"

namespace eng {
class Action;
class Animation;
class Node;
namespace ui {
class Text;
}
}  // namespace eng

// Small shared helpers: number and text conversions, padding and splitting,
// the local date and time as the game stores them, building a frame
// animation, and the two effects several screens share: coins flying to a
// coin counter and a number rolling up in a text.
//
// Everything is static; nothing is kept between calls except what the
// engine's caches hold. Main thread only. Times come from eng::Clock, so
// tests and the runner's --clock see the same values.
class CommUtils {
 public:
  CommUtils() = delete;  // a namespace of functions, never an object

  // --- conversions and text ---------------------------------------------
  [[nodiscard]] static std::string intToString(int value);
  // A default-formatted stream write: six significant digits
  // (0.5 -> "0.5", 1234567 -> "1.23457e+06"), whatever the locale.
  [[nodiscard]] static std::string floatToString(float value);
  // The decimal integer at the start of the text, leading blanks skipped.
  // No number there reads 0; a number beyond the int range stops at its end.
  [[nodiscard]] static int stringToInt(const std::string& text);
  // The same for a float. No number (or "inf", "nan") reads 0; a number too
  // large for a float stops at the largest float of its sign.
  [[nodiscard]] static float stringToFloat(const std::string& text);
  // `insert` goes right after the character at `position`, so -1 puts it in
  // front and size() - 1 at the end. Any other position returns the text
  // unchanged.
  [[nodiscard]] static std::string insertString(const std::string& text, const std::string& insert, int position);
  // Every occurrence of `from` becomes `to`. The search goes on after each
  // replacement, so a `to` that contains `from` is fine; an empty `from`
  // changes nothing.
  [[nodiscard]] static std::string replaceString(const std::string& text, const std::string& from,
                                                 const std::string& to);
  // Text shorter than `width` characters gets `pad` in front (Left) or
  // behind (Right) once per missing character; otherwise it is unchanged.
  [[nodiscard]] static std::string paddingLeft(const std::string& text, const std::string& pad, int width);
  [[nodiscard]] static std::string paddingRight(const std::string& text, const std::string& pad, int width);
  // The pieces between any of the separator characters; empty pieces go.
  [[nodiscard]] static std::vector<std::string> split(const std::string& text, const std::string& separators);

  // --- time ---------------------------------------------------------------
  // "MM:SS" below an hour, "HH:MM:SS" from an hour on, every field at least
  // two digits (hours may have more). A negative count reads as 0.
  [[nodiscard]] static std::string getTime(int seconds);
  // Whole minutes, rounded up, of a text of seconds: "61" -> "2".
  [[nodiscard]] static std::string convertSecondToMinute(const std::string& seconds);
  // Local time as "YYYYMMDDhhmmss"; writes its fields to the log first.
  [[nodiscard]] static std::string getcurrTime();
  // Local date as year * 10000 + month * 100 + day.
  [[nodiscard]] static int getcurrTime_ymd();
  // Local time of day as hour * 10000 + minute * 100 + second.
  [[nodiscard]] static int getcurrTime_hms();

  // --- animation ----------------------------------------------------------
  // Builds the animation of the frames prefix + k + ".png" for k = first ..
  // first + count - 1 from the sprite-frame cache, `delay` seconds each, one
  // loop, and stores it in the animation cache under `name`. Frames missing
  // from the cache are left out (logged); with none found nothing is stored
  // and null is returned.
  static eng::Animation* initAnimation(const std::string& prefix, int first, int count, const std::string& name,
                                       float delay);

  // --- effects ------------------------------------------------------------
  // Ten coins burst around the middle of the screen and fly to `target`
  // (a world point); 0.5 s after the start six add-coin sounds play 0.1 s
  // apart, however the coins fare, then `afterSounds` runs. The coins and
  // the actions belong to `host` (the running scene when null), so a screen
  // that passes itself takes them along when it goes.
  static void moneyMoveAction(const eng::Vec2& target, eng::Node* host = nullptr,
                              std::function<void()> afterSounds = {});
  // Rolls `text` from `start` up by `count` over `duration` seconds in
  // min(count, 50) steps and always ends on exactly start + count (a count
  // of 0 or less only writes that). The roll runs on `host`, by default the
  // text itself; a host should own the text, so that the roll stops when the
  // screen showing it goes. Returns the roll's action, null without a text.
  static eng::Action* addNumberAction(int start, int count, float duration, eng::ui::Text* text,
                                      eng::Node* host = nullptr);

  // The values the roll writes, in order (the last is start + count).
  [[nodiscard]] static std::vector<int> numberRollSteps(int start, int count);

  static constexpr int kMoneyCoins = 10;
  static constexpr int kAddCoinSounds = 6;
  static constexpr int kMaxRollSteps = 50;
  static constexpr const char* kCoinPicture = "UIWood/Money.png";
};
