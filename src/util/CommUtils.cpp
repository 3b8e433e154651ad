/*
 * Converts between numbers, clock readings and text, builds cached frame animations and runs two
 * timed effects on scene nodes. The helpers lean on one another: the time texts are padded by
 * paddingLeft(), and convertSecondToMinute() reads its input through stringToInt(), so malformed
 * or oversized text is settled there. addNumberAction() takes its values from numberRollSteps()
 * and turns them into a sequence of writes and delays. Both effects just start actions and return;
 * the visible work happens in later frames.
 */
#include "util/CommUtils.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "actions/Actions.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "shell/RuntimeParam.h"
#include "ui/Text.h"

namespace {

// Stops at the nearer end of the int range, where a plain cast would give an unrelated number.
int clampToInt(std::int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Pads but never cuts: 5 gives "05" and 100 stays "100".
std::string twoDigits(long long v) {
  return CommUtils::paddingLeft(std::to_string(v), "0", 2);
}

// The coin is a frame of the loaded sheets in the game; a loose file serves
// when no sheet has it (tools, tests).
eng::Sprite* makeCoin() {
  if (eng::SpriteFrameCache::instance().getSpriteFrameByName(CommUtils::kCoinPicture)) {
    return eng::Sprite::createWithSpriteFrameName(CommUtils::kCoinPicture);
  }
  return eng::Sprite::create(CommUtils::kCoinPicture);
}

}  // namespace

// --- conversions and text -------------------------------------------------

std::string CommUtils::intToString(int value) {
  return std::to_string(value);
}

std::string CommUtils::floatToString(float value) {
  std::ostringstream out;
  // The global locale could bring a decimal comma or digit grouping into the text.
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

int CommUtils::stringToInt(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  // strtoll already stops at its own range on overflow; the int range is
  // narrower.
  return clampToInt(v);
}

float CommUtils::stringToFloat(const std::string& text) {
  // strtof sets errno on a range error but does not clear it. A leftover ERANGE would make the
  // text "inf" read as FLT_MAX below instead of 0.
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return 0;
  // Tested before errno, so a number too small for a float, which may also set ERANGE, keeps the
  // tiny value or zero that strtof returned.
  if (std::isfinite(v)) return v;
  if (errno == ERANGE) return v > 0 ? FLT_MAX : -FLT_MAX;
  return 0;  // "inf" or "nan" spelled out: not a number the game writes
}

std::string CommUtils::insertString(const std::string& text, const std::string& insert, int position) {
  // The size is compared as a signed number; as an unsigned one, -1 would count as huge and be
  // refused. Position 0 in "abc" cuts after the "a", and -1 works on an empty text too.
  if (position < -1 || position >= static_cast<long long>(text.size())) return text;
  const auto cut = static_cast<std::size_t>(position + 1);
  return text.substr(0, cut) + insert + text.substr(cut);
}

std::string CommUtils::replaceString(const std::string& text, const std::string& from, const std::string& to) {
  // An empty text is found at every position, so the loop below would never end.
  if (from.empty()) return text;
  std::string out = text;
  std::size_t pos = 0;
  while ((pos = out.find(from, pos)) != std::string::npos) {
    out.replace(pos, from.size(), to);
    // Go on behind what was put in, so a `to` holding `from` cannot loop.
    pos += to.size();
  }
  return out;
}

std::string CommUtils::paddingLeft(const std::string& text, const std::string& pad, int width) {
  if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return text;
  std::string out;
  // Counts missing characters, not the length of `pad`, so a longer pad overshoots the width: "7"
  // padded with "ab" to 3 gives "abab7".
  for (std::size_t k = text.size(); k < static_cast<std::size_t>(width); ++k) out += pad;
  return out + text;
}

std::string CommUtils::paddingRight(const std::string& text, const std::string& pad, int width) {
  if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return text;
  std::string out = text;
  for (std::size_t k = text.size(); k < static_cast<std::size_t>(width); ++k) out += pad;
  return out;
}

std::vector<std::string> CommUtils::split(const std::string& text, const std::string& separators) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  // "a,,b" split at "," yields "a" from 0 to 1, skips the empty piece at 2 and yields "b" from 3
  // to 4. begin then becomes 5, past the size of 4, which ends the loop. With no separators given,
  // the whole text is one piece.
  while (begin <= text.size()) {
    std::size_t end = text.find_first_of(separators, begin);
    if (end == std::string::npos) end = text.size();
    if (end > begin) pieces.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return pieces;
}

// --- time -------------------------------------------------------------------

std::string CommUtils::getTime(int seconds) {
  const long long s = seconds < 0 ? 0 : seconds;
  // 3599 still gives "59:59", while 3600 goes on to "01:00:00".
  if (s < 3600) return twoDigits(s / 60) + ":" + twoDigits(s % 60);
  return twoDigits(s / 3600) + ":" + twoDigits(s % 3600 / 60) + ":" + twoDigits(s % 60);
}

std::string CommUtils::convertSecondToMinute(const std::string& seconds) {
  // Held as long long, so adding 59 to a count that was clamped to INT_MAX cannot overflow. 61
  // gives 120 / 60 = 2, and 60 gives 119 / 60 = 1.
  const long long s = stringToInt(seconds);
  // Division truncates towards zero, which already rounds a negative count up.
  const long long minutes = s > 0 ? (s + 59) / 60 : s / 60;
  return std::to_string(minutes);
}

std::string CommUtils::getcurrTime() {
  const eng::LocalDateTime t = eng::Clock::instance().now();
  eng::logf("year = %d", t.year);
  eng::logf("month = %d", t.month);
  eng::logf("day = %d", t.day);
  eng::logf("hour = %d", t.hour);
  eng::logf("min = %d", t.minute);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  eng::logf("%s", text);
  return text;
}

int CommUtils::getcurrTime_ymd() {
  const eng::LocalDateTime t = eng::Clock::instance().now();
  // 23 December 2026 becomes 20261223, so later dates compare as larger numbers.
  return t.year * 10000 + t.month * 100 + t.day;
}

int CommUtils::getcurrTime_hms() {
  const eng::LocalDateTime t = eng::Clock::instance().now();
  // Leading zeros are lost: 09:05:07 becomes 90507.
  return t.hour * 10000 + t.minute * 100 + t.second;
}

// --- animation --------------------------------------------------------------

eng::Animation* CommUtils::initAnimation(const std::string& prefix, int first, int count, const std::string& name,
                                         float delay) {
  eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
  eng::RefVector<eng::SpriteFrame> frames;
  // Counts in long long because first + count may pass the int range. A count of 0 or less finds
  // no frames and so ends in null.
  for (long long k = first; k < static_cast<long long>(first) + count; ++k) {
    const std::string frameName = prefix + std::to_string(k) + ".png";
    if (eng::SpriteFrame* frame = cache.getSpriteFrameByName(frameName)) {
      frames.pushBack(frame);
    } else {
      eng::logf("initAnimation %s: no frame %s", name.c_str(), frameName.c_str());
    }
  }
  if (frames.empty()) return nullptr;
  eng::Animation* animation = eng::Animation::create(frames, delay, 1);
  if (!animation) return nullptr;
  eng::AnimationCache::instance().addAnimation(animation, name);
  return animation;
}

// --- effects ----------------------------------------------------------------

void CommUtils::moneyMoveAction(const eng::Vec2& target, eng::Node* host, std::function<void()> afterSounds) {
  eng::Director& director = eng::Director::instance();
  if (!host) host = director.getRunningScene();
  if (!host) return;
  const eng::Size visible = director.getVisibleSize();
  const eng::Vec2 origin = director.getVisibleOrigin();
  // The coins are children of the host and MoveTo works in the parent's space, so the world point
  // is converted once here.
  const eng::Vec2 goal = host->convertToNodeSpace(target);
  for (int c = 0; c < kMoneyCoins; ++c) {
    // The draws come in this order whether or not the coin can be shown, so
    // a seeded game draws the same numbers afterwards.
    const int x0 = std::rand() % 800 - 400;
    const int y0 = std::rand() % 800 - 400;
    const int r = std::rand() % 90 - 45;
    // The flight lasts 0.25 to 0.449 s and the wait before it 0.001 to 0.2 s, so the coins arrive
    // spread out.
    const float d = static_cast<float>(std::rand() % 200) / 1000.0f + 0.25f;
    const float w = static_cast<float>(std::rand() % 200 + 1) / 1000.0f;
    eng::Sprite* coin = makeCoin();
    if (!coin) continue;
    const eng::Vec2 start(origin.x + visible.width / 2 + static_cast<float>(x0),
                          origin.y + visible.height / 2 + static_cast<float>(y0) + 100);
    coin->setPosition(host->convertToNodeSpace(start));
    // Starts turned by -r, and the flight turns it by r, so the coin arrives upright.
    coin->setRotation(static_cast<float>(-r));
    coin->setScale(0.3f);
    host->addChild(coin);
    coin->runAction(eng::Sequence::create({
        eng::EaseBackOut::create(eng::ScaleTo::create(0.25f, 1.2f)),
        eng::DelayTime::create(w),
        eng::Spawn::create({eng::EaseSineIn::create(eng::ScaleTo::create(d, 0.7f)),
                            eng::EaseSineIn::create(eng::MoveTo::create(d, goal)),
                            eng::RotateBy::create(d, static_cast<float>(r))}),
        eng::FadeOut::create(0.1f),
        eng::RemoveSelf::create(),
    }));
  }
  // These actions run on the host, since a coin removes itself at the end. `afterSounds` comes 0.5
  // + 6 * 0.1 = 1.1 s after the start, as the last sound is followed by a gap too.
  std::vector<eng::FiniteTimeAction*> sounds{eng::DelayTime::create(0.5f)};
  for (int k = 0; k < kAddCoinSounds; ++k) {
    sounds.push_back(eng::CallFunc::create([] { RuntimeParam::playAddCoinEffect(); }));
    sounds.push_back(eng::DelayTime::create(0.1f));
  }
  if (afterSounds) sounds.push_back(eng::CallFunc::create(std::move(afterSounds)));
  host->runAction(eng::Sequence::create(sounds));
}

std::vector<int> CommUtils::numberRollSteps(int start, int count) {
  std::vector<int> values;
  if (count >= 1) {
    const int n = count < kMaxRollSteps ? count : kMaxRollSteps;
    // A count of 120 gives 50 steps of 2, which reach start + 100; the exact end is added after
    // the loop. A count of 3 gives three steps of 1 and then the end value once more.
    const std::int64_t stride = n < count ? count / n : 1;
    for (int k = 0; k < n; ++k) values.push_back(clampToInt(start + (k + 1) * stride));
  }
  values.push_back(clampToInt(static_cast<std::int64_t>(start) + count));
  return values;
}

eng::Action* CommUtils::addNumberAction(int start, int count, float duration, eng::ui::Text* text, eng::Node* host) {
  if (!text) return nullptr;
  if (!host) host = text;
  const std::vector<int> values = numberRollSteps(start, count);
  // The last value has no delay after it, so there is one gap fewer than values. 120 over 2 s
  // makes 50 gaps of 0.04 s.
  const int n = static_cast<int>(values.size()) - 1;
  const float gap = n > 0 && std::isfinite(duration) && duration > 0 ? duration / static_cast<float>(n) : 0.0f;
  // A roll on the text itself dies with it; on another host it keeps the
  // text alive instead, so a text taken off early is never written freed.
  std::function<void(int)> write;
  if (host == text) {
    write = [text](int v) { text->setString(std::to_string(v)); };
  } else {
    write = [keep = eng::RefPtr<eng::ui::Text>(text)](int v) { keep->setString(std::to_string(v)); };
  }
  std::vector<eng::FiniteTimeAction*> steps;
  for (int k = 0; k < n; ++k) {
    // Copies the writer and the number, because `values` is gone by the time the action runs.
    steps.push_back(eng::CallFunc::create([write, v = values[static_cast<std::size_t>(k)]] { write(v); }));
    steps.push_back(eng::DelayTime::create(gap));
  }
  steps.push_back(eng::CallFunc::create([write, v = values.back()] { write(v); }));
  return host->runAction(eng::Sequence::create(steps));
}
