// The shared helpers: conversions and text, local time from the clock seam,
// frame animations from the frame cache, and the coin and number effects
// with their timings.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "common/EngineFixture.h"
#include "common/ScratchDir.h"
#include "io/SettingsStore.h"
#include "render/Texture.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "ui/Text.h"
#include "util/CommUtils.h"

namespace {

// --- conversions and text ---------------------------------------------------

TEST(CommUtilsText, IntAndFloatToString) {
  // INT_MIN has no positive counterpart in int, so a conversion that negated first would overflow;
  // the text must still be exact.
  EXPECT_EQ(CommUtils::intToString(-5), "-5");
  EXPECT_EQ(CommUtils::intToString(0), "0");
  EXPECT_EQ(CommUtils::intToString(INT_MIN), "-2147483648");
  // Floats show six significant digits. 123456 just fits and stays plain, while 1234567 is rounded
  // and takes an exponent, and trailing zeros are dropped.
  const struct {
    float value;
    const char* text;
  } floats[] = {{0.5f, "0.5"}, {1234567.0f, "1.23457e+06"}, {-2.0f, "-2"}, {0.1f, "0.1"}, {123456.0f, "123456"}};
  for (const auto& c : floats) EXPECT_EQ(CommUtils::floatToString(c.value), c.text) << c.value;
}

// Leading white space and one sign are accepted and reading stops at the first character that is
// no digit, so "  42abc" gives 42. Text without a leading number gives 0, and a number beyond int
// is clamped to the nearer limit instead of wrapping.
TEST(CommUtilsText, StringToIntAndFloatReadTheLeadingNumber) {
  const struct {
    const char* text;
    int value;
  } ints[] = {{"42", 42},
              {"  42abc", 42},
              {"\t\n-7", -7},
              {"+3", 3},
              {"abc", 0},
              {"", 0},
              {"99999999999", INT_MAX},
              {"-99999999999", INT_MIN},
              {"2147483647", INT_MAX},
              {"999999999999999999999999", INT_MAX}};
  for (const auto& c : ints) EXPECT_EQ(CommUtils::stringToInt(c.text), c.value) << '"' << c.text << '"';

  // A number too large for float becomes the largest finite one, not infinity, and the words "nan"
  // and "inf" count as no number. Callers therefore get a finite value for each of these inputs.
  const struct {
    const char* text;
    float value;
  } floats[] = {{" 2.5x", 2.5f},     {"-0.25", -0.25f}, {"abc", 0.0f}, {"1e60", FLT_MAX},
                {"-1e60", -FLT_MAX}, {"nan", 0.0f},     {"inf", 0.0f}};
  for (const auto& c : floats) EXPECT_EQ(CommUtils::stringToFloat(c.text), c.value) << '"' << c.text << '"';
}

// Position p puts the new text at index p + 1: with p = 2 the dash lands at index 3 of "abcdef".
// The accepted range is -1 to length - 1, so an empty text takes only -1, and a position outside
// it changes nothing.
TEST(CommUtilsText, InsertStringGoesAfterTheCharacterAtThePosition) {
  const struct {
    const char* text;
    int position;
    const char* result;
  } cases[] = {
      {"abcdef", 2, "abc-def"},
      {"abcdef", 0, "a-bcdef"},
      {"abcdef", 5, "abcdef-"},
      {"abcdef", 6, "abcdef"},  // past the end: unchanged
      {"abcdef", 99, "abcdef"},
      {"abcdef", -1, "-abcdef"},  // -1: in front
      {"abcdef", -2, "abcdef"},
      {"abcdef", INT_MIN, "abcdef"},
      {"", -1, "-"},
      {"", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommUtils::insertString(c.text, "-", c.position), c.result) << c.text << " at " << c.position;
}

// The search goes on behind the text just inserted. In "aaa" with "a" to "aa" the three original
// letters are each replaced once, giving six; searching the inserted text again would never
// finish. An empty search text leaves the input as it is.
TEST(CommUtilsText, ReplaceStringEndsWhenTheReplacementHoldsTheSearchedText) {
  const struct {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  } cases[] = {
      {"a.b.c", ".", "-", "a-b-c"}, {"aaa", "a", "aa", "aaaaaa"}, {"x_y", "_", "", "xy"},
      {"abc", "", "x", "abc"},      {"", "a", "b", ""},           {"abab", "ab", "b", "bb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommUtils::replaceString(c.text, c.from, c.to), c.result) << c.text << " " << c.from << "->" << c.to;
}

// The pad text is added once for each missing character, whatever its own length. An empty text
// with width 2 therefore takes "ab" twice and ends up four characters long. A width at or below
// the length, even a negative one, adds nothing.
TEST(CommUtilsText, PaddingFillsToTheWidthOnlyWhenShorter) {
  const struct {
    const char* text;
    const char* pad;
    int width;
    const char* left;
    const char* right;
  } cases[] = {
      {"7", "0", 2, "07", "70"},     {"123", "0", 2, "123", "123"}, {"12", "0", 2, "12", "12"},
      {"", "ab", 2, "abab", "abab"}, {"5", "0", 4, "0005", "5000"}, {"5", "0", -3, "5", "5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommUtils::paddingLeft(c.text, c.pad, c.width), c.left) << c.text << " " << c.width;
    EXPECT_EQ(CommUtils::paddingRight(c.text, c.pad, c.width), c.right) << c.text << " " << c.width;
  }
}

// The second argument is a set of single separators, so ";," cuts at either character. Without
// separators the whole text is one piece, while an empty text gives no piece at all.
TEST(CommUtilsText, SplitDropsEmptyPieces) {
  using Pieces = std::vector<std::string>;
  const struct {
    const char* text;
    const char* separators;
    Pieces pieces;
  } cases[] = {
      {",a,,b,", ",", {"a", "b"}}, {"a;b,c", ";,", {"a", "b", "c"}}, {"", ",", {}}, {",,,", ",", {}},
      {"abc", "", {"abc"}},        {"one two", " ", {"one", "two"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommUtils::split(c.text, c.separators), c.pieces) << '"' << c.text << '"';
}

// --- time --------------------------------------------------------------------

TEST(CommUtilsTime, GetTimeShowsMinutesBelowAnHourAndHoursFromThere) {
  // Hours are not wrapped into days and may grow past two digits. INT_MAX is 596523 hours
  // (2147482800 s) plus 847 s, which is 14:07. Negative input shows as zero.
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{59, "00:59"},      {61, "01:01"},         {0, "00:00"},  {3599, "59:59"},          {3600, "01:00:00"},
               {3661, "01:01:01"}, {360000, "100:00:00"}, {-5, "00:00"}, {INT_MAX, "596523:14:07"}};
  for (const auto& c : cases) EXPECT_EQ(CommUtils::getTime(c.seconds), c.text) << c.seconds;
}

// Any started minute counts as a whole one: 61 s gives 2 and 120 s stays 2. Rounding goes towards
// positive infinity, so -61 gives -1. The INT_MAX case fails if the rounding is done by adding 59
// in int, since that sum overflows.
TEST(CommUtilsTime, ConvertSecondToMinuteRoundsUp) {
  const struct {
    const char* seconds;
    const char* minutes;
  } cases[] = {{"61", "2"},  {"120", "2"}, {"0", "0"},   {"1", "1"},
               {"59", "1"},  {"60", "1"},  {"abc", "0"}, {"2147483647", "35791395"},
               {"-61", "-1"}};
  for (const auto& c : cases) EXPECT_EQ(CommUtils::convertSecondToMinute(c.seconds), c.minutes) << c.seconds;
}

// The clock fixed at a known local time, the log captured.
class CommUtilsClock : public ::testing::Test {
 protected:
  // The sink writes into this fixture's log_, so it must not stay installed once the test is over.
  // The sink it replaces is kept for TearDown.
  void SetUp() override {
    eng::setLogQuiet(true);
    previous_ = eng::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
  }
  // Log and clock are shared by the whole process. Without this a later test would log into a
  // destroyed fixture and see the fixed time.
  void TearDown() override {
    eng::setLogSink(previous_);
    eng::setLogQuiet(false);
    eng::Clock::instance().useSystem();
  }
  // The parsed time is dereferenced at once, so `when` must be a valid "YYYY-MM-DD hh:mm:ss" text.
  static void at(const char* when) { eng::Clock::instance().setFixed(*eng::Clock::parse(when)); }

  std::vector<std::string> log_;
  eng::LogSink previous_;
};

// The logged fields are plain numbers, while the returned text pads each field to two digits:
// month 1 becomes "01". The whole vector is compared, so the order of the lines and the absence of
// a line for the seconds are fixed too.
TEST_F(CommUtilsClock, CurrentTimeTextLogsItsFieldsThenTheText) {
  at("2024-01-31 09:05:07");
  EXPECT_EQ(CommUtils::getcurrTime(), "20240131090507");
  const std::vector<std::string> expected{"year = 2024", "month = 1", "day = 31",
                                          "hour = 9",    "min = 5",   "20240131090507"};
  EXPECT_EQ(log_, expected);
}

// Fields are packed as decimal digits: 9 * 10000 + 5 * 100 + 7 = 90507. Leading zeros vanish in an
// integer, so midnight is plain 0 and a morning hour gives only five digits.
TEST_F(CommUtilsClock, DateAndTimeOfDayAsIntegers) {
  const struct {
    const char* when;
    int ymd;
    int hms;
  } cases[] = {{"2024-01-31 09:05:07", 20240131, 90507},
               {"1999-12-31 23:59:59", 19991231, 235959},
               {"2025-03-01 00:00:00", 20250301, 0}};
  for (const auto& c : cases) {
    at(c.when);
    EXPECT_EQ(CommUtils::getcurrTime_ymd(), c.ymd) << c.when;
    EXPECT_EQ(CommUtils::getcurrTime_hms(), c.hms) << c.when;
  }
}

// --- animation and effects ----------------------------------------------------

// A running scene with the engine fixture's recorded sound, store (the
// effects read "shengyin") and captured log, and a texture for frames.
class CommUtilsStage : public testkit::EngineFixture {
 protected:
  // The texture is an opaque white strip eight pixels wide and one high, so the columns passed to
  // addFrame must lie in 0 to 7.
  void SetUp() override {
    EngineFixture::SetUp();
    texture_ = eng::Texture::createWithRgba(8, 1, std::vector<uint8_t>(8 * 4, 255), "strip");
  }
  // The animation cache is a singleton; entries left in it would be found by the next test under
  // the same names.
  void TearDown() override {
    texture_.reset();
    eng::AnimationCache::instance().removeAll();
    EngineFixture::TearDown();
  }
  void addFrame(const std::string& name, int x) {
    eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(texture_.get(), eng::Rect(x, 0, 1, 1)),
                                                     name);
  }
  // Add-coin sounds requested since the last call.
  static int addCoinSounds() {
    // Taking the requests empties the record, so each call counts afresh and requests of other
    // kinds are dropped with it.
    int n = 0;
    for (const auto& r : eng::AudioEngine::instance().takeRequests())
      if (r.kind == "effect" && r.path == "Ogg/add_coin.ogg") ++n;
    return n;
  }
  // Only direct children count, and a sprite is told apart by its texture name. Coins that have
  // removed themselves are no longer seen, which lets the tests check that they clean up.
  [[nodiscard]] std::size_t coinsOn(const eng::Node* host) const {
    std::size_t n = 0;
    for (const eng::Node* c : host->getChildren()) {
      const auto* s = dynamic_cast<const eng::Sprite*>(c);
      if (s && s->getTextureName() == CommUtils::kCoinPicture) ++n;
    }
    return n;
  }

  eng::RefPtr<eng::Texture> texture_;
};

TEST_F(CommUtilsStage, InitAnimationStoresTheFramesFoundUnderItsName) {
  // Only three frames exist while the call below asks for four, which leaves a gap at the end of
  // the series.
  for (int k = 1; k <= 3; ++k) addFrame("spark" + std::to_string(k) + ".png", k);
  eng::Animation* a = CommUtils::initAnimation("spark", 1, 4, "sparkle", 0.05f);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(eng::AnimationCache::instance().getAnimation("sparkle"), a);
  ASSERT_EQ(a->getFrames().size(), 3u);
  EXPECT_EQ(a->getFrames()[0], eng::SpriteFrameCache::instance().getSpriteFrameByName("spark1.png"));
  EXPECT_EQ(a->getFrames()[2], eng::SpriteFrameCache::instance().getSpriteFrameByName("spark3.png"));
  EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.05f);
  EXPECT_EQ(a->getLoops(), 1u);
  // The fourth frame is missing: left out and logged.
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("spark4.png"), std::string::npos);

  // Starting further on and counting fewer.
  eng::Animation* tail = CommUtils::initAnimation("spark", 2, 2, "tail", 0.1f);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->getFrames()[0], eng::SpriteFrameCache::instance().getSpriteFrameByName("spark2.png"));

  // Finding no frame at all and asking for none both give null, and nothing may be left in the
  // cache under the requested name.
  EXPECT_EQ(CommUtils::initAnimation("nothing", 1, 3, "none", 0.1f), nullptr);
  EXPECT_EQ(CommUtils::initAnimation("spark", 1, 0, "empty", 0.1f), nullptr);
  EXPECT_EQ(eng::AnimationCache::instance().getAnimation("none"), nullptr);
  EXPECT_EQ(eng::AnimationCache::instance().getAnimation("empty"), nullptr);
}

// Up to 50 the roll goes up by one; above that the step is count / 50 in whole numbers, taken 50
// times. The exact end value always follows as a last entry. For 120 the step is 2, so the roll
// reaches 1100 and then jumps to 1120. A count below 1 gives just the end value.
TEST_F(CommUtilsStage, NumberRollStepsForATableOfCounts) {
  auto range = [](int from, int to, int by) {
    std::vector<int> v;
    for (int x = from; x <= to; x += by) v.push_back(x);
    return v;
  };
  std::vector<int> to120 = range(1002, 1100, 2);
  to120.push_back(1120);
  // With a step of one the roll already reaches the end, so the closing entry repeats it.
  std::vector<int> to7 = range(1001, 1007, 1);
  to7.push_back(1007);
  std::vector<int> to50 = range(1001, 1050, 1);
  to50.push_back(1050);
  // 51 does not divide by 50: steps of one, then the jump to the end.
  std::vector<int> to51 = range(1001, 1050, 1);
  to51.push_back(1051);
  const struct {
    int count;
    std::vector<int> values;
  } cases[] = {{0, {1000}}, {-3, {997}}, {7, to7}, {50, to50}, {51, to51}, {120, to120}};
  for (const auto& c : cases) EXPECT_EQ(CommUtils::numberRollSteps(1000, c.count), c.values) << c.count;
  // Near the top of the range the roll stops at the largest int.
  EXPECT_EQ(CommUtils::numberRollSteps(INT_MAX - 5, 120).back(), INT_MAX);
}

// What the text showed, one entry per change.
std::vector<std::string> watch(eng::ui::Text* text, int frames, float dt) {
  // The text before the first frame is the first entry. Equal neighbours collapse into one, so a
  // value written twice in a row appears once.
  std::vector<std::string> seen{text->getString()};
  for (int i = 0; i < frames; ++i) {
    eng::Director::instance().mainLoop(dt);
    if (text->getString() != seen.back()) seen.push_back(text->getString());
  }
  return seen;
}

TEST_F(CommUtilsStage, AddNumberActionWritesEveryStepOverItsDurationAndEndsExactly) {
  for (int count : {0, 7, 50, 120}) {
    eng::ui::Text* text = eng::ui::Text::create("start", "", 40);
    scene()->addChild(text);
    // Half a step per frame, so every value is seen.
    const float duration = 0.5f;
    // The number of timed steps, the same limit of 50 that numberRollSteps applies. With 0 the end
    // value is written without a roll, and dt below must not divide by it.
    const int n = count < 1 ? 0 : std::min(count, 50);
    const float dt = n > 0 ? duration / static_cast<float>(n) / 2 : 1.0f / 60;
    ASSERT_NE(CommUtils::addNumberAction(1000, count, duration, text), nullptr);
    std::vector<std::string> expected{"start"};
    // The expected values come from numberRollSteps, which has its own table above; this test
    // checks only that each one reaches the text, in order.
    for (int v : CommUtils::numberRollSteps(1000, count)) expected.push_back(std::to_string(v));
    // The last distinct step (1007, 1050) is written twice; the text shows it once.
    if (count == 7 || count == 50) expected.pop_back();
    // 2 * n frames of half a step cover the whole duration, and the four extra ones absorb float
    // rounding and let the action finish.
    EXPECT_EQ(watch(text, 2 * n + 4, dt), expected) << count;
    EXPECT_EQ(text->getNumberOfRunningActions(), 0u) << count;
    text->removeFromParent();
  }
}

TEST_F(CommUtilsStage, AddNumberActionTakesItsDurationAndStopsWithItsText) {
  eng::ui::Text* text = eng::ui::Text::create("", "", 40);
  scene()->addChild(text);
  CommUtils::addNumberAction(0, 120, 0.5f, text);
  // 50 steps 0.01 s apart: the end value arrives 0.5 s after the start.
  runFrames(1, 0.25f);
  // The first value is written at the start and one more every 0.01 s, so at 0.25 s the 26th is
  // showing: 26 * 2 = 52.
  EXPECT_EQ(text->getString(), "52");
  runFrames(1, 0.2499f);
  // At 0.4999 s the 50th value still stands; the end value is due only at 0.5 s, which the next
  // short frame crosses.
  EXPECT_EQ(text->getString(), "100");
  runFrames(1, 0.0002f);
  EXPECT_EQ(text->getString(), "120");

  // A roll whose text goes with its screen writes nothing more.
  eng::Node* screen = eng::Node::create();
  scene()->addChild(screen);
  eng::ui::Text* owned = eng::ui::Text::create("", "", 40);
  screen->addChild(owned);
  // The extra reference keeps the text alive after its screen is gone, so that its string can
  // still be read below.
  eng::RefPtr<eng::ui::Text> keep(owned);
  CommUtils::addNumberAction(0, 10, 1.0f, owned);
  runFrames(1, 0.05f);
  EXPECT_EQ(owned->getString(), "1");
  screen->removeFromParent();
  // This runs 1.5 s, longer than the whole roll of 1 s, so an action that survived the removal
  // would have changed the text.
  runFrames(30, 0.05f);
  EXPECT_EQ(owned->getString(), "1");
}

// With a host given, the action belongs to the host and not to the text. Removing the text
// therefore doesn't stop the roll, and the action itself has to hold the text until it ends.
TEST_F(CommUtilsStage, AddNumberActionOnAHostRunsThereAndKeepsItsTextAlive) {
  eng::Node* screen = eng::Node::create();
  scene()->addChild(screen);
  eng::ui::Text* text = eng::ui::Text::create("", "", 40);
  screen->addChild(text);
  ASSERT_NE(CommUtils::addNumberAction(5, 3, 0.3f, text, screen), nullptr);
  EXPECT_EQ(screen->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(text->getNumberOfRunningActions(), 0u);
  runFrames(1, 0.05f);
  EXPECT_EQ(text->getString(), "6");
  // The text leaves early; the roll still writes into a live text.
  text->removeFromParent();
  // Half a second exceeds the 0.3 s roll, so the remaining values are written into the detached
  // text.
  runFrames(10, 0.05f);
  EXPECT_EQ(screen->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(CommUtils::addNumberAction(0, 3, 0.3f, nullptr), nullptr);
}

TEST_F(CommUtilsStage, MoneyMovePlaysSixAddCoinSoundsATenthApartAfterHalfASecond) {
  addFrame(CommUtils::kCoinPicture, 0);
  bool after = false;
  // Without a host the coins are added to the running scene. The callback refers to a local flag,
  // so it has to run before this test returns.
  CommUtils::moneyMoveAction({1000, 2300}, nullptr, [&after] { after = true; });
  EXPECT_EQ(coinsOn(scene()), 10u);
  // Sampled in 0.05 s frames: the k-th sound falls in the frame that reaches
  // 0.5 + 0.1 k s.
  std::vector<int> soundsAtFrame;
  for (int i = 1; i <= 30; ++i) {
    runFrames(1, 0.05f);
    if (addCoinSounds() > 0) soundsAtFrame.push_back(i);
  }
  // Sound k, counted from 0, is due at 0.5 + 0.1 * k s, which is frame 10 + 2 * k: the first at
  // frame 10, the sixth at 1.0 s in frame 20.
  const std::vector<int> expected{10, 12, 14, 16, 18, 20};
  EXPECT_EQ(soundsAtFrame, expected);
  EXPECT_TRUE(after);
  // Every coin has flown and gone (at most 0.25 + 0.2 + 0.45 + 0.1 s).
  EXPECT_EQ(coinsOn(scene()), 0u);
  EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u);
}

TEST_F(CommUtilsStage, MoneyMoveSoundsPlayWithoutACoinPictureAndTheDrawsStayInOrder) {
  // No "UIWood/Money.png" anywhere: no coin shows, the six sounds still play.
  std::srand(77);
  CommUtils::moneyMoveAction({0, 0});
  // This draw shows how far the effect moved the random sequence. Replaying the seed and skipping
  // five draws per coin must lead to the same number, so the draws happen even when no coin can be
  // shown.
  const int next = std::rand();
  std::srand(77);
  for (int k = 0; k < 5 * CommUtils::kMoneyCoins; ++k) (void)std::rand();
  EXPECT_EQ(next, std::rand());
  EXPECT_EQ(coinsOn(scene()), 0u);
  runFrames(90);
  EXPECT_EQ(addCoinSounds(), 6);

  // With effects off nothing is heard.
  eng::SettingsStore::instance().setBool(kKeyShengyin, true);
  CommUtils::moneyMoveAction({0, 0});
  runFrames(90);
  EXPECT_EQ(addCoinSounds(), 0);
}

TEST_F(CommUtilsStage, MoneyMoveOnAHostFliesThereAndStopsWithIt) {
  addFrame(CommUtils::kCoinPicture, 0);
  eng::Node* screen = eng::Node::create();
  screen->setPosition(100, 200);
  scene()->addChild(screen);
  std::srand(5);
  // The effect's first two draws are repeated here from the same seed, x before y, each in -400 to
  // 399. Both the order and the range must match the effect's own.
  const int x0 = std::rand() % 800 - 400;
  const int y0 = std::rand() % 800 - 400;
  std::srand(5);
  CommUtils::moneyMoveAction({600, 700}, screen);
  ASSERT_EQ(coinsOn(screen), 10u);
  EXPECT_EQ(coinsOn(scene()), 0u);
  // The first coin starts around the middle of the screen, in the host's space.
  const eng::Size visible = eng::Director::instance().getVisibleSize();
  const eng::Node* first = screen->getChildren()[0];
  // The host's position is subtracted because a child's position is relative to its parent. The y
  // start also carries an offset of 100 above the middle.
  EXPECT_FLOAT_EQ(first->getPositionX(), visible.width / 2 + static_cast<float>(x0) - 100);
  EXPECT_FLOAT_EQ(first->getPositionY(), visible.height / 2 + static_cast<float>(y0) + 100 - 200);
  EXPECT_FLOAT_EQ(first->getScale(), 0.3f);
  // The screen closes before the first sound: nothing more is heard.
  runFrames(12, 0.025f);
  // Only 12 * 0.025 = 0.3 s have passed, short of the 0.5 s at which the first sound is due.
  screen->removeFromParent();
  runFrames(60);
  EXPECT_EQ(addCoinSounds(), 0);
}

TEST_F(CommUtilsStage, MoneyMoveCoinsLandOnTheTarget) {
  addFrame(CommUtils::kCoinPicture, 0);
  CommUtils::moneyMoveAction({900, 2200});
  // Sample a coin just before its fade ends: every coin stops at the target.
  std::vector<eng::RefPtr<eng::Node>> coins;
  // References are held because coins remove themselves when done, and the loop below still asks
  // each one for its parent.
  for (eng::Node* c : scene()->getChildren()) coins.emplace_back(c);
  runFrames(58);
  for (const auto& c : coins) {
    if (!c->getParent()) continue;  // already gone
    EXPECT_NEAR(c->getPositionX(), 900, 0.01);
    EXPECT_NEAR(c->getPositionY(), 2200, 0.01);
  }
}

}  // namespace
