// A bundle written as a script: the frames between inputs, each input as its
// step, the stand-in's reports as comments, the starting directory beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ReplayBundle.h"
#include "ReplayScript.h"
#include "common/ScratchDir.h"
#include "common/TestPaths.h"
#include "io/SettingsStore.h"
#include "testing/Script.h"

namespace {

using eng::testing::ScriptStep;
using K = eng::InputEvent::Kind;

ReplayEntry at(unsigned long frame, ReplayEntry::Kind kind) {
  ReplayEntry e;
  e.frame = frame;
  e.kind = kind;
  e.digest = nlohmann::json::object();
  return e;
}

TEST(ReplayScriptTest, InputsKeepTheirFramesAndTheStartIsWrittenBeside) {
  ReplayBundle b;
  b.start.program = "tessary 2.1";
  b.start.clock = {2026, 12, 23, 10, 0, 0};
  b.start.seed = 5;
  b.start.start = "classic";
  b.start.sets = {{"money", false, 900}};
  b.start.sdk = {"consent=skip"};
  b.start.settings = {{"jiaocheng", true, 1}, {"maxscore", false, 77}};
  b.start.files = {{"data.txt", "[]"}};
  ReplayEntry down = at(10, ReplayEntry::Kind::Input);
  down.input = eng::InputEvent::touch(K::TouchBegan, {313.33334f, 2.5f});
  ReplayEntry report = at(10, ReplayEntry::Kind::Report);
  report.report = "purchase made x\nquit";
  ReplayEntry back = at(10 + 2 * eng::testing::kMaxScriptFrames + 5, ReplayEntry::Kind::Input);
  back.input = eng::InputEvent::plain(K::Foreground);
  b.entries = {at(0, ReplayEntry::Kind::Digest),   down, report,
               at(120, ReplayEntry::Kind::Digest), back, at(back.frame + 3, ReplayEntry::Kind::End)};

  testing_support::ScratchDir dir;
  ASSERT_TRUE(writeReplayScript(b, "game.jsonl", dir / "game.txt"));
  const std::string text = dir.get("game.txt");
  eng::testing::ScriptError error;
  const auto steps = eng::testing::parseScript(text, &error);
  ASSERT_TRUE(steps) << error.message << "\n" << text;

  // The inputs at their frames; the report a comment that cannot end its line.
  long frame = 0;
  std::vector<std::pair<long, K>> inputs;
  for (const ScriptStep& s : *steps) {
    if (s.kind == ScriptStep::Kind::Frames) frame += s.frames;
    if (s.kind == ScriptStep::Kind::Input) inputs.emplace_back(frame, s.input.kind);
  }
  EXPECT_EQ(inputs,
            (std::vector<std::pair<long, K>>{{10, K::TouchBegan}, {static_cast<long>(back.frame), K::Foreground}}));
  EXPECT_EQ(frame, static_cast<long>(back.frame + 3));
  EXPECT_EQ(steps->back().kind, ScriptStep::Kind::Quit);
  EXPECT_NE(text.find("touch down 313.33334 2.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# the stand-in reports: purchase made x quit\n"), std::string::npos) << text;
  EXPECT_NE(text.find("--clock '2026-12-23 10:00:00' --seed 5 --window 540x960 --start classic --set money=900 "
                      "--sdk consent=skip --data-dir DIR"),
            std::string::npos)
      << text;

  // The starting directory: its files, and its keys in a store.
  EXPECT_EQ(dir.get("game.txt.data/data.txt"), "[]");
  eng::SettingsStore& store = eng::SettingsStore::instance();
  ASSERT_TRUE(store.open(dir / "game.txt.data/settings.sqlite"));
  EXPECT_TRUE(store.getBool("jiaocheng"));
  EXPECT_EQ(store.getInt("maxscore"), 77);
  EXPECT_FALSE(store.has("money")) << "the --set keys stay options";
  store.close();

  // Written again, it will not mix into the directory it wrote before.
  EXPECT_FALSE(writeReplayScript(b, "game.jsonl", dir / "game.txt"));
}

}  // namespace
