// Games recorded through the real runner and played again from their
// bundles: every digest matches; a changed rule and a hand-edited bundle
// fail at the frame they first show in; damaged bundles are refused with one
// line; a recording turned into a script plays as the recording did; and a
// replay leaves nothing behind but its output.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ReplayBundle.h"
#include "StateDigest.h"
#include "board/rules/Cells.h"
#include "common/ClassicScript.h"
#include "common/RunnerProcess.h"
#include "common/TestPaths.h"

namespace {

using nlohmann::json;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::shellQuote;
using testing_support::ShownTile;

constexpr const char* kClock = "2026-12-23 10:00:00";
constexpr const char* kPlay =
    "--start classic --seed 5 --set jiaocheng=true --set money=1000 --sdk consent=skip "
    "--set rollback_help=true --set chuizi_help=true";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Every file under a folder with its content, to see that nothing changed.
std::map<std::string, std::string> filesUnder(const std::string& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file()) out[it->path().string()] = testing_support::readWholeFile(it->path());
  }
  return out;
}

// A scratch folder with the data directory, the scripts and bundles, and
// the temporary and home folders the runner is given, so a test sees
// everything a run writes.
class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "tmp");
    std::filesystem::create_directories(dir_ / "home");
  }

  // The environment of every run: its temporary folder and home are ours.
  [[nodiscard]] std::string env() const {
    return "TMPDIR=" + shellQuote(dir_ / "tmp") + " HOME=" + shellQuote(dir_ / "home") +
           " XDG_DATA_HOME=" + shellQuote(dir_ / "home/data") + " ";
  }

  RunResult record(const std::string& script, const std::string& options, const std::string& bundle = "bundle.jsonl",
                   const std::string& data = "data") {
    dir_.put("script.txt", script);
    return testing_support::runCommand(env() + TESSARY_RUNNER + " --headless --data-dir " + shellQuote(dir_ / data) +
                                       " --clock '" + kClock + "' " + options + " --script " +
                                       shellQuote(dir_ / "script.txt") + " --record " + shellQuote(dir_ / bundle));
  }

  RunResult replay(const std::string& options, const std::string& bundle = "bundle.jsonl",
                   const std::string& runner = TESSARY_RUNNER) {
    return testing_support::runCommand(env() + runner + " --headless --replay " + shellQuote(dir_ / bundle) + " " +
                                       options);
  }

  // The state the bundle's end line stands for, its digests applied in turn.
  [[nodiscard]] json endState(const std::string& bundle = "bundle.jsonl") const {
    std::string error;
    const auto read = readReplayBundle(dir_.get(bundle), &error);
    EXPECT_TRUE(read) << error;
    if (!read) return json::object();
    DigestTrack track;
    json state;
    for (const ReplayEntry& e : read->entries)
      if (e.kind == ReplayEntry::Kind::Digest || e.kind == ReplayEntry::Kind::End) state = track.apply(e.digest);
    return state;
  }

  // The first frame of the bundle's lines that holds that entry.
  [[nodiscard]] long frameOf(const std::string& entry, const std::string& bundle = "bundle.jsonl") const {
    for (const std::string& line : linesOf(dir_.get(bundle))) {
      const json j = json::parse(line, nullptr, false);
      if (j.is_object() && j.contains(entry) && j.contains("f")) return j["f"].get<long>();
    }
    return -1;
  }

  // The first digest frame after `frame`.
  [[nodiscard]] long digestAfter(long frame, const std::string& bundle = "bundle.jsonl") const {
    for (const std::string& line : linesOf(dir_.get(bundle))) {
      const json j = json::parse(line, nullptr, false);
      if (j.is_object() && (j.contains("digest") || j.contains("end")) && j["f"].get<long>() > frame)
        return j["f"].get<long>();
    }
    return -1;
  }

  ScratchDir dir_;
};

// Where a named widget is, read from a dump of a short run.
std::string tapOn(const char* name, const std::string& options, float afterSeconds = 2.5f) {
  ScratchDir probe;
  const RunResult r = testing_support::runScript(
      TESSARY_RUNNER, probe,
      "wait " + testing_support::scriptNumber(afterSeconds) + "\ndump " + probe / "probe.json" + "\nquit\n", options);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string tap = testing_support::tapNamed(testing_support::readJsonFile(probe / "probe.json"), name);
  EXPECT_FALSE(tap.empty()) << "no " << name << " on screen";
  return tap;
}

using testing_support::boardText;
using testing_support::dragLeftTo;
using testing_support::tapCell;
using testing_support::trayRecords;

int key(const json& state, const char* name) {
  const json& s = state["settings"];
  if (!s.contains(name)) return 0;
  return s[name].is_boolean() ? (s[name].get<bool>() ? 1 : 0) : s[name].get<int>();
}

// Every cell but (2, 2) holds a tile of its own number: nothing can merge,
// and the next placement fills the board.
std::vector<ShownTile> fullButTheMiddle() {
  std::vector<ShownTile> tiles;
  int n = 2;
  for (const board::Cell& c : board::classicCells(testing_support::kRunnerW, testing_support::kRunnerH))
    if (c.i != 2 || c.j != 2) tiles.emplace_back(c.i, c.j, n++, false);
  return tiles;
}

struct Game {
  const char* what;
  std::string board;    // data.txt at the start; empty for none
  std::string options;  // beyond the data directory and the clock
  std::function<std::string()> script;
  std::function<void(const json& end)> check;  // what the game did
  // Played over the data directory before the recorded run.
  std::string before;
};
void PrintTo(const Game& g, std::ostream* os) {
  *os << g.what;
}

class RecordedGames : public ReplayTest, public ::testing::WithParamInterface<Game> {};

TEST_P(RecordedGames, ReplayVerifiesEveryDigest) {
  const Game& g = GetParam();
  if (!g.board.empty()) dir_.put("data/data.txt", g.board);
  if (!g.before.empty()) {
    dir_.put("before.txt", g.before);
    const RunResult b = testing_support::runCommand(env() + TESSARY_RUNNER + " --headless --data-dir " +
                                                    shellQuote(dir_ / "data") + " --clock '" + kClock + "' " +
                                                    g.options + " --script " + shellQuote(dir_ / "before.txt"));
    ASSERT_EQ(b.exitCode, 0) << b.output;
  }
  const RunResult r = record(g.script(), g.options);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string bundle = dir_.get("bundle.jsonl");
  ASSERT_FALSE(bundle.empty());
  const json end = endState();
  g.check(end);
  if (!g.board.empty() || !g.before.empty()) {
    EXPECT_TRUE(json::parse(linesOf(bundle)[0])["files"].contains("data.txt")) << "the saved board is in the start";
  }

  const auto dataBefore = filesUnder(dir_ / "data");
  const RunResult v = replay("--verify");
  ASSERT_EQ(v.exitCode, 0) << v.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(v.output, m, std::regex("(\\d+) digests verified"))) << v.output;
  EXPECT_GE(std::stoi(m[1]), 3);
  // The final digest is printed whole; it is the state the recording ended in.
  bool printed = false;
  for (const std::string& line : linesOf(v.output)) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("scene")) {
      EXPECT_EQ(j, end);
      printed = true;
    }
  }
  EXPECT_TRUE(printed) << v.output;

  // The replay played in a temporary folder of its own and took it away;
  // the recording's data directory and the home folder are as they were.
  EXPECT_EQ(filesUnder(dir_ / "data"), dataBefore);
  EXPECT_TRUE(filesUnder(dir_ / "tmp").empty());
  EXPECT_TRUE(filesUnder(dir_ / "home").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Games, RecordedGames,
    ::testing::Values(
        Game{"a placement that starts a two-step chain",
             boardText(trayRecords(8, 1), {{0, 2, 2, false},
                                           {1, 1, 9, false},
                                           {2, 1, 8, false},
                                           {2, 3, 8, false},
                                           {3, 2, 9, false},
                                           {3, 3, 9, false}}),
             kPlay, [] { return "wait 2.5\n" + dragLeftTo(2, 2) + "wait 4\nquit\n"; },
             [](const json& end) {
               EXPECT_EQ(end["score"], 258);
               EXPECT_EQ(key(end, "maxNumber"), 10);
             },
             ""},
        Game{"a merge taken back with undo",
             boardText(trayRecords(2, 5), {{2, 1, 2, false}, {2, 3, 2, false}, {4, 4, 8, false}}), kPlay,
             [] {
               return "wait 2.5\n" + dragLeftTo(2, 2) + "wait 1.5\n" + tapOn("RollbackBtn", kPlay) + "wait 0.5\n" +
                      dragLeftTo(0, 0) + "wait 1.5\nquit\n";
             },
             [](const json& end) {
               EXPECT_EQ(key(end, "rollback_useCount"), 1);
               EXPECT_EQ(key(end, "money"), 900);
             },
             ""},
        Game{"the hammer", boardText(trayRecords(1, 2), {{0, 0, 9, false}, {2, 2, 6, false}}), kPlay,
             [] {
               return "wait 2.5\n" + tapOn("ZhadanBtn", kPlay) + "wait 0.2\n" + tapCell(0, 0) + "wait 0.5\nquit\n";
             },
             [](const json& end) {
               EXPECT_EQ(key(end, "chuizi_useCount"), 1);
               EXPECT_EQ(key(end, "money"), 850);
             },
             ""},
        Game{"a tool tile that takes the number that merges",
             boardText(trayRecords(0, 4, true, false), {{2, 1, 3, false}, {2, 3, 3, false}, {4, 4, 8, false}}), kPlay,
             [] { return "wait 2.5\n" + dragLeftTo(2, 2) + "wait 2\nquit\n"; },
             [](const json& end) { EXPECT_EQ(end["score"], 27); }, ""},
        Game{"a game over", boardText(trayRecords(1, 1), fullButTheMiddle()), kPlay,
             [] { return "wait 2.5\n" + dragLeftTo(2, 2) + "wait 3\nquit\n"; },
             [](const json& end) {
               EXPECT_FALSE(end["files"].contains("data.txt")) << "the finished game's board is gone";
               EXPECT_EQ(key(end, "score"), 0);
             },
             ""},
        Game{"the consent notice on a fresh data directory", "", "--seed 3",
             [] { return "wait 2\n" + tapOn("btn_continue", "--seed 3", 2) + "wait 1\nquit\n"; },
             [](const json& end) {
               EXPECT_TRUE(end["files"].contains("desktop_sdk.json")) << "the answer is kept";
               EXPECT_EQ(end["screen"].get<std::string>().find("gdprLayer"), std::string::npos) << "the notice went";
             },
             ""},
        Game{"a saved board played on after a restart", "", kPlay,
             [] { return "wait 2.5\n" + dragLeftTo(0, 0) + "wait 1\n" + dragLeftTo(4, 4) + "wait 2\nquit\n"; },
             [](const json& end) { EXPECT_TRUE(end["files"].contains("data.txt")); },
             "wait 2.5\n" + dragLeftTo(2, 2) + "wait 2\nquit\n"},
        Game{"the back key, the background and touches cut short", "", kPlay,
             [] {
               return "wait 2.5\nkey back\nwait 0.5\nbackground\nwait 1\nforeground\nwait 0.5\n"
                      "touch down 300 400\nframes 3\ntouch move 320 420\napp background\nframes 10\n"
                      "touch cancel\napp foreground\nframes 2\nkey back down\nframes 4\nkey back up\n"
                      "window 600 960\nwait 1\nquit\n";
             },
             [](const json& end) { EXPECT_EQ(end["screen"], "HelloWorld/gameLayer"); }, ""}));

// The same bundle, played by a runner whose merges score one point more
// (a test-only build): the replay stops at the first digest after the first
// merge and says the score differs.
TEST_F(ReplayTest, AChangedRuleFailsAtTheFirstDigestAfterItsFirstMerge) {
  dir_.put("data/data.txt", boardText(trayRecords(2, 5), {{2, 1, 2, false}, {2, 3, 2, false}, {4, 4, 8, false}}));
  ASSERT_EQ(record("wait 2.5\nwait 2\n" + dragLeftTo(2, 2) + "wait 3\nquit\n", kPlay).exitCode, 0);
  ASSERT_EQ(replay("--verify").exitCode, 0) << "the game's own rule replays";
  const long frame = digestAfter(frameOf("up"));
  ASSERT_GT(frame, 0);
  const RunResult r = replay("--verify", "bundle.jsonl", TESSARY_ALTERED_RUNNER);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("replay differs at frame " + std::to_string(frame) + ": "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("score 19, recorded 18"), std::string::npos) << r.output;
  // Without --verify the changed game plays on to the end.
  EXPECT_EQ(replay("", "bundle.jsonl", TESSARY_ALTERED_RUNNER).exitCode, 0);
}

// A bundle edited by hand fails verification where the edit first shows.
TEST_F(ReplayTest, AHandEditedBundleFailsAtTheEditedFrame) {
  dir_.put("data/data.txt", boardText(trayRecords(2, 5), {{2, 1, 2, false}, {2, 3, 2, false}, {4, 4, 8, false}}));
  ASSERT_EQ(record("wait 2.5\n" + dragLeftTo(2, 2) + "wait 3\nquit\n", kPlay).exitCode, 0);
  const std::vector<std::string> lines = linesOf(dir_.get("bundle.jsonl"));
  long lastDigest = -1;
  for (const std::string& line : lines) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("digest")) lastDigest = j["f"].get<long>();
  }
  ASSERT_GT(lastDigest, frameOf("up")) << "a digest after the merge";
  struct Edit {
    const char* what;
    std::function<bool(json&)> edit;  // true when it edited this line
    std::string says;
  };
  const std::vector<Edit> edits = {
      {"a digest's score",
       [&](json& j) {
         if (!j.contains("digest") || j["f"] != lastDigest) return false;
         j["digest"]["score"] = 99;
         return true;
       },
       "score 18, recorded 99"},
      {"the finger came down beside the tray tile",
       [](json& j) {
         if (!j.contains("down")) return false;
         j["down"][0] = j["down"][0].get<double>() + 600;
         return true;
       },
       ""},
      {"a stand-in report the stand-in never had",
       [](json& j) {
         if (!j.contains("sdk")) return false;
         j["sdk"] = "purchase made nothing";
         return true;
       },
       "the stand-in has no report \"purchase made nothing\" to give"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    std::vector<std::string> edited = lines;
    long at = -1;
    for (std::string& line : edited) {
      json j = json::parse(line, nullptr, false);
      if (at < 0 && j.is_object() && j.contains("f") && e.edit(j)) {
        at = j["f"].get<long>();
        line = j.dump();
      }
    }
    ASSERT_GE(at, 0);
    dir_.put("edited.jsonl", joinLines(edited));
    const RunResult r = replay("--verify", "edited.jsonl");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const long expected =
        std::string(e.what) == "a digest's score" || std::string(e.what).find("report") != std::string::npos
            ? at
            : digestAfter(at, "edited.jsonl");
    EXPECT_NE(r.output.find("replay differs at frame " + std::to_string(expected) + ": " + e.says), std::string::npos)
        << r.output;
  }
}

// Damaged, foreign and newer bundles stop the runner with exit 2 and one
// line, before anything is played or written.
TEST_F(ReplayTest, DamagedBundlesExitTwoWithOneLine) {
  ASSERT_EQ(record("wait 2.5\n" + dragLeftTo(0, 0) + "wait 1\nquit\n", kPlay).exitCode, 0);
  const std::vector<std::string> lines = linesOf(dir_.get("bundle.jsonl"));
  ASSERT_GT(lines.size(), 4u);
  json start = json::parse(lines[0]);
  auto startWith = [&](const char* key, const json& value) {
    json s = start;
    s[key] = value;
    std::vector<std::string> l = lines;
    l[0] = s.dump();
    return joinLines(l);
  };
  std::vector<std::string> swapped = lines;
  std::swap(swapped[2], swapped[swapped.size() - 2]);
  std::vector<std::string> cut(lines.begin(), lines.end() - 1);
  std::vector<std::string> typed = lines;
  typed[3] = std::regex_replace(typed[3], std::regex("\"f\":(\\d+)"), "\"f\":\"$1\"");
  struct Case {
    const char* what;
    std::string text;  // empty: no file at all
    std::string says;
  };
  const std::vector<Case> cases = {
      {"no such file", "", "cannot read replay bundle"},
      {"a script", "wait 1\nquit\n", "not a tessary replay bundle"},
      {"a bad version", startWith("tessaryReplay", -1), "line 1: bad format version -1"},
      {"a newer version", startWith("tessaryReplay", kReplayFormatVersion + 1),
       "the bundle is format version " + std::to_string(kReplayFormatVersion + 1) +
           ", made by tessary 2.1; this tessary reads format version " + std::to_string(kReplayFormatVersion) +
           " only"},
      {"cut short", joinLines(cut), "cut short: no end line"},
      {"a frame as text", joinLines(typed), "line 4: \"f\" must be a whole number"},
      {"lines out of order", joinLines(swapped), "out of order"},
      {"a stand-in switch it does not know", startWith("sdk", {"video=maybe"}), "line 1: --sdk video=ready|none"},
      {"a first screen it does not know", startWith("start", "credits"), "line 1: unknown first screen"},
      {"a file outside the data directory", startWith("files", {{"../escape", "x"}}), "line 1: \"files\" names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "case.jsonl");
    if (!c.text.empty()) dir_.put("case.jsonl", c.text);
    const RunResult r = replay("--verify", "case.jsonl");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(linesOf(r.output).size(), 1u) << r.output;
    EXPECT_EQ(r.output.rfind("tessary: ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  // A huge file is refused by its size, unread.
  {
    std::ofstream(dir_ / "huge.jsonl").put('{');
    std::filesystem::resize_file(dir_ / "huge.jsonl", kMaxReplayBytes + 1);
    const RunResult r = replay("--verify", "huge.jsonl");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(linesOf(r.output).size(), 1u) << r.output;
    EXPECT_NE(r.output.find("larger than 64 MiB"), std::string::npos) << r.output;
  }
  EXPECT_TRUE(filesUnder(dir_ / "tmp").empty());
}

TEST_F(ReplayTest, OptionsThatAReplayTakesFromItsBundleAreRefused) {
  for (const char* options :
       {"--replay b --seed 3", "--replay b --data-dir d", "--replay b --set money=5", "--replay b --record c",
        "--replay b --to-script s --verify", "--verify", "--to-script s", "--record b --gallery g"}) {
    SCOPED_TRACE(options);
    const RunResult r = testing_support::runCommand(env() + TESSARY_RUNNER + " " + options);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(linesOf(r.output).size(), 1u) << r.output;
  }
}

// A recording turned into a script, played over a copy of its starting
// directory as its header says, records the very same lines again.
TEST_F(ReplayTest, ARecordingTurnedIntoAScriptPlaysAsTheRecording) {
  dir_.put("data/data.txt", boardText(trayRecords(2, 5), {{2, 1, 2, false}, {2, 3, 2, false}, {4, 4, 8, false}}));
  ASSERT_EQ(record("wait 2.5\n" + dragLeftTo(2, 2) + "wait 1\nkey back\nbackground\nforeground\n" + tapCell(4, 4) +
                       "wait 1\nquit\n",
                   kPlay)
                .exitCode,
            0);
  const RunResult c = replay("--to-script " + shellQuote(dir_ / "again.txt"));
  ASSERT_EQ(c.exitCode, 0) << c.output;
  const std::string script = dir_.get("again.txt");
  EXPECT_NE(script.find("--seed 5"), std::string::npos) << script;
  EXPECT_NE(script.find("# the stand-in reports: "), std::string::npos) << script;
  // The starting directory holds the board and every key.
  ASSERT_TRUE(std::filesystem::exists(dir_ / "again.txt.data/data.txt"));
  std::filesystem::copy(dir_ / "again.txt.data", dir_ / "data2", std::filesystem::copy_options::recursive);
  // Written again over an existing starting directory, the script is refused.
  EXPECT_EQ(replay("--to-script " + shellQuote(dir_ / "again.txt")).exitCode, 2);

  // The header's command, with our folders.
  std::string command;
  for (const std::string& line : linesOf(script))
    if (line.rfind("#   tessary ", 0) == 0) command = line.substr(std::string("#   tessary ").size());
  ASSERT_FALSE(command.empty()) << script;
  command = std::regex_replace(command, std::regex("--data-dir DIR --script .*$"), "");
  const RunResult again = testing_support::runCommand(
      env() + TESSARY_RUNNER + " " + command + " --data-dir " + shellQuote(dir_ / "data2") + " --script " +
      shellQuote(dir_ / "again.txt") + " --record " + shellQuote(dir_ / "again.jsonl"));
  ASSERT_EQ(again.exitCode, 0) << again.output;
  std::vector<std::string> first = linesOf(dir_.get("bundle.jsonl")), second = linesOf(dir_.get("again.jsonl"));
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(json::parse(first[0])["files"], json::parse(second[0])["files"]);
  EXPECT_EQ(json::parse(first[0])["settings"], json::parse(second[0])["settings"]);
  first.erase(first.begin());
  second.erase(second.begin());
  EXPECT_EQ(first, second);
}

// Ten minutes of play, a placement every three seconds, make a small
// bundle, and it replays to the same end.
TEST_F(ReplayTest, TenMinutesOfPlayMakeASmallBundle) {
  std::string script = "wait 2.5\n";
  const int cells[][2] = {{0, 0}, {4, 4}, {2, 0}, {0, 2}, {2, 4}, {4, 2}, {1, 0}, {3, 4}};
  for (int k = 0; k < 200; ++k)
    script += testing_support::dragTrayTo(k % 2 == 0, cells[k % 8][0], cells[k % 8][1], 0.75f) + "wait 2.2\n";
  script += "quit\n";
  ASSERT_EQ(record(script, kPlay).exitCode, 0);
  const std::size_t size = std::filesystem::file_size(dir_ / "bundle.jsonl");
  std::printf("a ten-minute bundle: %zu bytes\n", size);
  EXPECT_LT(size, 512u * 1024) << "well under a megabyte";
  const RunResult v = replay("--verify");
  EXPECT_EQ(v.exitCode, 0) << v.output.substr(v.output.size() > 2000 ? v.output.size() - 2000 : 0);
}

}  // namespace
