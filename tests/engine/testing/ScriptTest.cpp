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
  ASSERT_TRUE(steps) << error.message;
  ASSERT_EQ(steps->size(), 11u);
  EXPECT_EQ((*steps)[0].kind, ScriptStep::Kind::Wait);
  EXPECT_FLOAT_EQ((*steps)[0].seconds, 1.5f);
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
  EXPECT_EQ((*steps)[10].kind, ScriptStep::Kind::TapNode);
  EXPECT_EQ((*steps)[10].name, "btn_play");
}

TEST(ScriptTest, FirstBadLineIsNamed) {
  struct Case {
    const char* text;
    int line;
  };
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
  };
  for (const Case& c : cases) {
    eng::testing::ScriptError error;
    EXPECT_FALSE(eng::testing::parseScript(c.text, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error.message;
  }
}

TEST(ScriptTest, DurationsUpToTheLongestStepAreTaken) {
  const auto steps = eng::testing::parseScript("wait 3600\ndrag 1 2 3 4 3600\nwait 0", nullptr);
  ASSERT_TRUE(steps);
  ASSERT_EQ(steps->size(), 3u);
  EXPECT_EQ((*steps)[0].seconds, eng::testing::kMaxStepSeconds);
  EXPECT_EQ((*steps)[1].seconds, eng::testing::kMaxStepSeconds);
  eng::testing::ScriptError error;
  EXPECT_FALSE(eng::testing::parseScript("wait 5000", &error));
  EXPECT_NE(error.message.find("longer than the 3600 seconds"), std::string::npos) << error.message;
}

TEST(ScriptTest, EmptyScriptHasNoSteps) {
  for (const char* text : {"", "\n", "# only a comment\n   \n"}) {
    auto steps = eng::testing::parseScript(text, nullptr);
    ASSERT_TRUE(steps);
    EXPECT_TRUE(steps->empty());
  }
}

}  // namespace
