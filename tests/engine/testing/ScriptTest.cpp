/*
 * Feeds short scripts to parseScript and checks the steps or the error that come back. A
 * successful parse gives a list of ScriptStep values, each with its kind, its source line and the
 * fields that kind uses; a failed one gives nothing and fills ScriptError with the line and a
 * message. The tests go from a mixed script, through a table of rejected lines, to the limits on
 * durations. Single-input steps are also sent through formatScriptStep, which has to give back the
 * same text.
 */
#include <gtest/gtest.h>

#include "testing/Script.h"

namespace {

using eng::testing::ScriptStep;

TEST(ScriptTest, ParsesEveryStep) {
  eng::testing::ScriptError error;
  auto steps = eng::testing::parseScript(
      "# a comment\n"
      "wait 1.5\n"
      "\n"
      "tap 100 200   # trailing comment\n"
      "drag 1 2 3 4\n"
      "drag 1 2 3 4 0.5\n"
      "key back\n"
      "background\n"
      "foreground\n"
      "shot a.png\n"
      "dump b.json\n"
      "quit\n"
      "tap btn_play",
      &error);
  // The later checks dereference the result, so a failed parse has to end the test here.
  ASSERT_TRUE(steps) << error.message;
  ASSERT_EQ(steps->size(), 11u);
  EXPECT_EQ((*steps)[0].kind, ScriptStep::Kind::Wait);
  EXPECT_FLOAT_EQ((*steps)[0].seconds, 1.5f);
  // Lines count from 1, and comments and blank lines are included in the count.
  EXPECT_EQ((*steps)[0].line, 2);
  EXPECT_EQ((*steps)[1].kind, ScriptStep::Kind::Tap);
  EXPECT_FLOAT_EQ((*steps)[1].y1, 200);
  EXPECT_FLOAT_EQ((*steps)[2].seconds, 0.25f) << "default drag time";
  EXPECT_FLOAT_EQ((*steps)[3].seconds, 0.5f);
  EXPECT_FLOAT_EQ((*steps)[3].x2, 3);
  EXPECT_EQ((*steps)[4].kind, ScriptStep::Kind::KeyBack);
  EXPECT_EQ((*steps)[7].path, "a.png");
  EXPECT_EQ((*steps)[8].kind, ScriptStep::Kind::Dump);
  EXPECT_EQ((*steps)[9].kind, ScriptStep::Kind::Quit);
  EXPECT_EQ((*steps)[9].line, 12);
  // A tap with one word that is not a number aims at a node by name. A lone number is refused in
  // the table below, so "tap 1" is not taken for a node called "1".
  EXPECT_EQ((*steps)[10].kind, ScriptStep::Kind::TapNode);
  EXPECT_EQ((*steps)[10].name, "btn_play");
}

TEST(ScriptTest, FirstBadLineIsNamed) {
  struct Case {
    const char* text;
    int line;
  };
  // Each text holds one bad line, and the number is where the error must point. Good lines ahead
  // of it still count, so "wait 1\nwait x" reports 2, and the TAP case reports 4 after two blank
  // lines and a comment. That case also fixes that keywords are case-sensitive.
  const Case cases[] = {
      {"jump 1", 1},
      {"wait 1\nwait x", 2},
      {"wait 1 2", 1},
      {"wait -0.5", 1},
      {"wait nan", 1},
      {"wait inf", 1},
      {"tap 1", 1},
      {"tap 1 2 3", 1},
      {"tap -2.5", 1},
      {"tap 1e999 2", 1},
      {"drag 1 2 3", 1},
      {"drag 1 2 3 4 -1", 1},
      {"key", 1},
      {"key home", 1},
      {"quit now", 1},
      {"shot", 1},
      {"dump a b", 1},
      {"\n\n# c\nTAP 1 2", 4},
      // Durations beyond the longest step, or too large for a float at all.
      {"wait 3600.5", 1},
      {"wait 1\nwait 1e6", 2},
      {"wait 1e39", 1},
      {"drag 1 2 3 4 4e7", 1},
      {"drag 1 2 3 4 inf", 1},
      // Steps that hand one input over, and frames.
      {"key home down", 1},
      {"key back sideways", 1},
      {"key back down now", 1},
      {"touch", 1},
      {"touch down 1", 1},
      {"touch down 1 2 3", 1},
      {"touch move x 2", 1},
      {"touch cancel 1", 1},
      {"touch lift 1 2", 1},
      {"app", 1},
      {"app sleep", 1},
      {"window 540", 1},
      {"window 0 960", 1},
      {"window 540.5 960", 1},
      {"window 16385 960", 1},
      {"clock 2026-12-23", 1},
      {"clock 2026-13-01 10:00:00", 1},
      {"frames", 1},
      {"frames -1", 1},
      {"frames 1.5", 1},
      {"frames +3", 1},
      {"frames 216001", 1},
  };
  for (const Case& c : cases) {
    eng::testing::ScriptError error;
    EXPECT_FALSE(eng::testing::parseScript(c.text, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    // Searching backwards from position 0 can only match at the very start, so this requires the
    // message to begin with its "line N: " prefix.
    EXPECT_EQ(error.message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error.message;
  }
}

TEST(ScriptTest, DurationsUpToTheLongestStepAreTaken) {
  // Both ends of the range are accepted: 3600 for wait and for drag, and a wait of 0. The table
  // above has 3600.5 failing just past the limit.
  const auto steps = eng::testing::parseScript("wait 3600\ndrag 1 2 3 4 3600\nwait 0", nullptr);
  ASSERT_TRUE(steps);
  ASSERT_EQ(steps->size(), 3u);
  EXPECT_EQ((*steps)[0].seconds, eng::testing::kMaxStepSeconds);
  EXPECT_EQ((*steps)[1].seconds, eng::testing::kMaxStepSeconds);
  eng::testing::ScriptError error;
  EXPECT_FALSE(eng::testing::parseScript("wait 5000", &error));
  EXPECT_NE(error.message.find("longer than the 3600 seconds"), std::string::npos) << error.message;
}

// The steps that hand one input over without a frame, as a recording turned
// into a script is written, read as the inputs they stand for and are
// written back as the same lines.
TEST(ScriptTest, InputStepsReadAsTheirInputsAndWriteBackTheSame) {
  using K = eng::InputEvent::Kind;
  // Fields that an input does not carry are expected at their defaults, 0 for the coordinates and
  // Unknown for the key, so a value leaking in from elsewhere shows up.
  struct Case {
    const char* line;
    K kind;
    float x, y;
    eng::KeyCode key;
  };
  const Case cases[] = {
      {"touch down 313.33334 -0.5", K::TouchBegan, 313.33334f, -0.5f, eng::KeyCode::Unknown},
      {"touch move 0.125 2436", K::TouchMoved, 0.125f, 2436, eng::KeyCode::Unknown},
      {"touch up 0 0", K::TouchEnded, 0, 0, eng::KeyCode::Unknown},
      {"touch cancel", K::TouchCancelled, 0, 0, eng::KeyCode::Unknown},
      {"key back down", K::KeyPressed, 0, 0, eng::KeyCode::Back},
      {"key space up", K::KeyReleased, 0, 0, eng::KeyCode::Space},
      {"key enter down", K::KeyPressed, 0, 0, eng::KeyCode::Enter},
      {"key backspace up", K::KeyReleased, 0, 0, eng::KeyCode::Backspace},
      {"app background", K::Background, 0, 0, eng::KeyCode::Unknown},
      {"app foreground", K::Foreground, 0, 0, eng::KeyCode::Unknown},
      {"window 1080 1920", K::FrameSize, 1080, 1920, eng::KeyCode::Unknown},
      {"clock 2027-01-02 03:04:05", K::ClockSet, 0, 0, eng::KeyCode::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    eng::testing::ScriptError error;
    const auto steps = eng::testing::parseScript(c.line, &error);
    ASSERT_TRUE(steps) << error.message;
    ASSERT_EQ(steps->size(), 1u);
    const ScriptStep& s = steps->front();
    EXPECT_EQ(s.kind, ScriptStep::Kind::Input);
    EXPECT_EQ(s.input.kind, c.kind);
    // Coordinates are compared exactly, not within a tolerance. The text 313.33334 has to parse to
    // the very float of the literal and print again with the same digits, or a replayed recording
    // would drift.
    EXPECT_EQ(s.input.at.x, c.x);
    EXPECT_EQ(s.input.at.y, c.y);
    EXPECT_EQ(s.input.key, c.key);
    EXPECT_EQ(eng::testing::formatScriptStep(s), c.line);
  }
  // The table has no column for the date and time, so the six clock fields are checked separately.
  const auto clock = eng::testing::parseScript("clock 2027-01-02 03:04:05", nullptr);
  ASSERT_TRUE(clock);
  const eng::LocalDateTime& t = clock->front().input.clock;
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
            std::vector<int>({2027, 1, 2, 3, 4, 5}));

  // Zero frames is a valid step and 216000 is the largest count; the table of bad lines has 216001
  // and -1 failing on either side.
  const auto frames = eng::testing::parseScript("frames 0\nframes 216000", nullptr);
  ASSERT_TRUE(frames);
  EXPECT_EQ((*frames)[0].kind, ScriptStep::Kind::Frames);
  EXPECT_EQ((*frames)[0].frames, 0);
  EXPECT_EQ((*frames)[1].frames, eng::testing::kMaxScriptFrames);
  EXPECT_EQ(eng::testing::formatScriptStep((*frames)[1]), "frames 216000");
}

TEST(ScriptTest, EmptyScriptHasNoSteps) {
  for (const char* text : {"", "\n", "# only a comment\n   \n"}) {
    auto steps = eng::testing::parseScript(text, nullptr);
    // A script without steps is a success holding an empty list, which differs from the empty
    // result of a failed parse. Passing null for the error is allowed.
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->empty());
  }
}

}  // namespace
