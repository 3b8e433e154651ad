// The runner as a user meets it: headless, a script, shots and dumps.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Math.h"
#include "base/Ref.h"
#include "common/RunnerProcess.h"
#include "render/Image.h"

namespace {

using testing_support::readJsonFile;
using testing_support::RunResult;
using testing_support::shellQuote;

// Runs the runner headless with a script; output is stdout and stderr.
RunResult runScript(const testing_support::ScratchDir& dir, const std::string& script, const std::string& extra = "") {
  return testing_support::runScript(TESSARY_RUNNER, dir, script, "--seed 7 " + extra);
}

nlohmann::json readJson(const std::string& path) {
  return readJsonFile(path);
}

bool hasClass(const nlohmann::json& node, const std::string& cls) {
  return testing_support::findDumpedNode(node, cls) != nullptr;
}

TEST(Runner, SplashThenMainSceneWithShotsAndDumps) {
  testing_support::ScratchDir dir;
  const RunResult r = runScript(dir,
                                "# the start of the app\n"
                                "wait 0.5\n"
                                "shot " +
                                    dir / "splash.png" +
                                    "\n"
                                    "dump " +
                                    dir / "splash.json" +
                                    "\n"
                                    "wait 1.5\n"
                                    "shot " +
                                    dir / "main.png" +
                                    "\n"
                                    "dump " +
                                    dir / "main.json" +
                                    "\n"
                                    "quit\n",
                                "--set bgmusic=true --set money=25");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto splash = readJson(dir / "splash.json");
  const auto main = readJson(dir / "main.json");
  ASSERT_FALSE(splash.is_discarded());
  ASSERT_FALSE(main.is_discarded());
  EXPECT_TRUE(hasClass(splash["scene"], "LogoScene"));
  EXPECT_FALSE(hasClass(splash["scene"], "HelloWorld"));
  EXPECT_TRUE(hasClass(main["scene"], "HelloWorld"));
  EXPECT_FALSE(hasClass(main["scene"], "LogoScene"));
  // --set wrote the keys before the start; the main scene set maxNumber.
  EXPECT_EQ(main["settings"]["money"], 25);
  EXPECT_EQ(main["settings"]["bgmusic"], true);
  EXPECT_EQ(main["settings"]["maxNumber"], 7);
  EXPECT_EQ(main["runtime"]["firstMainSceneInit"], false);
  EXPECT_EQ(main["runtime"]["productPrices"][0], "$0.99");
  // The launch's sounds were reported by the first dump only.
  bool preloaded = false, paused = false;
  for (const auto& s : splash["sounds"]) {
    preloaded |= s["kind"] == "preload";
    paused |= s["kind"] == "pause";
  }
  EXPECT_TRUE(preloaded);
  EXPECT_TRUE(paused) << "music off: paused at once";
  EXPECT_TRUE(main["sounds"].empty());
  EXPECT_FLOAT_EQ(main["visibleSize"][0].get<float>(), 1370.25f);
  EXPECT_TRUE(main["files"].contains("settings.sqlite"));
  // The launch copied the resource package, and the main scene's pictures
  // came out of it without a complaint.
  EXPECT_TRUE(main["files"].contains("quillon"));
  EXPECT_EQ(r.output.find("package not find entity"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("package read entity fail"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("SpriteFrameCache"), std::string::npos) << r.output;
  // Both pictures exist and differ (the splash, then the main scene).
  const std::string a = dir.get("splash.png"), b = dir.get("main.png");
  EXPECT_GT(a.size(), 100u);
  EXPECT_GT(b.size(), 100u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(1, 3), "PNG");
}

TEST(Runner, BadScriptLinesStopWithTheirLineNumber) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"wait 1\njump 3\n", "line 2"},
      {"wait\n", "line 1"},
      {"# fine\n\ntap 10 abc\n", "line 3"},
      {"drag 1 2 3\n", "line 1"},
      {"wait -1\n", "line 1"},
      {"key home\n", "line 1"},
      {"shot\n", "line 1"},
      // A duration that once wrapped to a negative frame count and did
      // nothing, and one that ran for hours.
      {"wait 1\nwait 40000000\n", "line 2: duration '40000000' is longer than"},
      {"drag 1 2 3 4 1e6\n", "line 1: duration"},
      {"wait 1e39\n", "line 1"},
  };
  for (const Case& c : cases) {
    testing_support::ScratchDir dir;
    const RunResult r = runScript(dir, c.script);
    EXPECT_EQ(r.exitCode, 2) << c.script << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << r.output;
  }
}

// --profile sums up the script's frames and the start on stdout; without a
// script there is nothing to measure.
TEST(Runner, ProfileReportsTheFramesOfTheScript) {
  testing_support::ScratchDir dir;
  const RunResult r = runScript(dir, "wait 1.5\nframes 30\n", "--profile");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // 90 frames of waiting, 30 more.
  EXPECT_NE(r.output.find("profile: 120 frames"), std::string::npos) << r.output;
  for (const char* line : {"profile: update+draw list", "profile: frame wall time", "profile: start to first frame "})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  EXPECT_EQ(r.output.find("no frame was shown"), std::string::npos) << r.output;
  const std::string bare = std::string(TESSARY_RUNNER) + " --headless --profile --data-dir " + shellQuote(dir / "d");
  EXPECT_EQ(WEXITSTATUS(std::system((bare + " 2>/dev/null").c_str())), 2);
}

// --soak plays whole games by itself: the game over, the replay, the next
// game, and sums up the memory after each.
TEST(Runner, SoakPlaysWholeGamesThroughTheReplay) {
  testing_support::ScratchDir dir;
  const std::string runner = std::string(TESSARY_RUNNER) + " --data-dir " + shellQuote(dir / "d") +
                             " --seed 3 --sdk consent=skip --sdk video=none --set clickRate=true";
  const std::string out = dir / "out.txt";
  const int rc = std::system((runner + " --soak 2 >" + shellQuote(out) + " 2>/dev/null").c_str());
  ASSERT_EQ(WEXITSTATUS(rc), 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("soak: 2 games, "), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("soak: RSS p99/p50 after the first 0 games: "), std::string::npos) << text.str();
  for (const char* bad : {"--soak 0", "--soak many", "--soak 2 --script x.txt", "--soak 2 --record x.jsonl"})
    EXPECT_EQ(WEXITSTATUS(std::system((runner + " " + bad + " >/dev/null 2>&1").c_str())), 2) << bad;
}

TEST(Runner, UnreadableScriptAndBadOptionsExitTwo) {
  testing_support::ScratchDir dir;
  const std::string base = std::string(TESSARY_RUNNER) + " --headless --data-dir " + shellQuote(dir / "d");
  EXPECT_EQ(WEXITSTATUS(std::system((base + " --script " + shellQuote(dir / "missing.txt") + " 2>/dev/null").c_str())),
            2);
  EXPECT_EQ(WEXITSTATUS(std::system((base + " --clock yesterday 2>/dev/null").c_str())), 2);
  EXPECT_EQ(WEXITSTATUS(std::system((base + " --set money=lots 2>/dev/null").c_str())), 2);
  for (const char* sdk : {"video=maybe", "nokey", "bogus=1", "ad-seconds=-1", "purchase="}) {
    EXPECT_EQ(WEXITSTATUS(std::system((base + " --sdk " + shellQuote(sdk) + " 2>/dev/null").c_str())), 2) << sdk;
  }
  EXPECT_EQ(WEXITSTATUS(std::system((std::string(TESSARY_RUNNER) + " --help >/dev/null").c_str())), 0);
}

TEST(Runner, BackgroundStopsTheFrameLoop) {
  testing_support::ScratchDir dir;
  const RunResult r = runScript(dir, "wait 0.2\nbackground\ndump " + dir / "bg.json" + "\nwait 3\ndump " +
                                         dir / "bg2.json" + "\nforeground\nwait 2\ndump " + dir / "fg.json" + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto bg = readJson(dir / "bg.json"), bg2 = readJson(dir / "bg2.json"), fg = readJson(dir / "fg.json");
  EXPECT_EQ(bg["frame"], bg2["frame"]) << "no frames run in the background";
  EXPECT_TRUE(hasClass(bg2["scene"], "LogoScene")) << "the splash waits too";
  EXPECT_TRUE(hasClass(fg["scene"], "HelloWorld"));
}

// The methods of the platform calls in a dump, in order.
std::vector<std::string> calledMethods(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const auto& c : dump["platformCalls"]) out.push_back(c.value("method", ""));
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(Runner, DumpsShowThePlatformCallsMadeSinceTheLastDump) {
  testing_support::ScratchDir dir;
  const RunResult r = runScript(dir,
                                "wait 2\n"
                                "dump " +
                                    dir / "first.json" +
                                    "\n"
                                    "wait 0.5\n"
                                    "dump " +
                                    dir / "second.json" + "\n",
                                "--sdk consent=skip --sdk video-delay=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto first = readJson(dir / "first.json"), second = readJson(dir / "second.json");
  const auto launch = calledMethods(first);
  // The SDK start, the package copy, the price request, and the banner the
  // consent decision asked for.
  for (const char* m : {"iRVG", "iBNav", "iIG", "dcNCP", "cFFATSDC", "gAPIN", "shB"}) {
    EXPECT_TRUE(contains(launch, m)) << m;
  }
  for (const auto& c : first["platformCalls"]) {
    if (c["method"] == "cFFATSDC") {
      EXPECT_EQ(c["name"], "copyFileFromAssetsToSDCard");
      EXPECT_EQ(c["args"][0], "temp/quillon");
      EXPECT_EQ(c["args"][1], dir / "data/quillon");
    }
  }
  EXPECT_FALSE(contains(calledMethods(second), "iRVG")) << "each dump shows only the calls since the last";
  EXPECT_TRUE(first["platform"]["bannerShown"]);
  EXPECT_TRUE(second["platform"]["videoReady"]);
  EXPECT_FALSE(hasClass(first["scene"], "gdprLayer"));
}

// Width and height from a PNG's header; 0 x 0 when it is not a PNG.
std::pair<int, int> pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    int v = 0;
    for (std::size_t i = at; i < at + 4; ++i) v = v * 256 + static_cast<unsigned char>(png[i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// Without --headless a script plays in the window, in real time, and the
// runner then exits by itself: under a virtual X server here.
TEST(Runner, ScriptWithoutHeadlessPlaysInTheWindowAndExits) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testing_support::ScratchDir dir;
  // The same steps for both runs, each writing its own files.
  auto options = [&](const std::string& name) {
    dir.put(name + ".txt", "wait 1.5\nshot " + dir / (name + ".png") + "\ndump " + dir / (name + ".json") + "\n");
    return " --data-dir " + shellQuote(dir / (name + "-data")) +
           " --clock '2026-12-23 10:00:00' --seed 7 --sdk consent=skip --script " + shellQuote(dir / (name + ".txt"));
  };
  const auto started = std::chrono::steady_clock::now();
  // Today's fault was a window waiting for a person for ever: the timeout
  // turns that into a failure. The X and D-Bus client libraries keep some
  // memory to the end, so leaks are not checked in this run; the headless
  // runs check the game's own code.
  const RunResult r = testing_support::runCommand(
      "timeout 120 env ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" xvfb-run -a -s '-screen 0 800x1100x24' " +
      std::string(TESSARY_RUNNER) + options("window"));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GE(seconds, 1.5) << "a wait lasts its seconds in the window";
  EXPECT_EQ(pngSize(dir.get("window.png")), std::make_pair(540, 960)) << "the shot is the window's picture";

  // The same script headless reaches the same frame and the same state.
  const RunResult h = testing_support::runCommand(std::string(TESSARY_RUNNER) + " --headless" + options("headless"));
  ASSERT_EQ(h.exitCode, 0) << h.output;
  const auto window = readJson(dir / "window.json"), headless = readJson(dir / "headless.json");
  ASSERT_FALSE(window.is_discarded());
  ASSERT_FALSE(headless.is_discarded());
  EXPECT_EQ(window["frame"], headless["frame"]);
  EXPECT_TRUE(hasClass(window["scene"], "HelloWorld"));
  EXPECT_EQ(window["runtime"], headless["runtime"]);
  EXPECT_EQ(window["settings"], headless["settings"]);
}

// The share of a picture's region whose pixels differ from `background`.
double coveredShare(const eng::Image& image, int x0, int y0, int x1, int y1, eng::Color3B background) {
  int covered = 0, all = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x, ++all) {
      const std::size_t i = (static_cast<std::size_t>(y) * image.width() + x) * 4;
      const auto& px = image.pixels();
      covered += px[i] != background.r || px[i + 1] != background.g || px[i + 2] != background.b;
    }
  }
  return all ? static_cast<double>(covered) / all : 0;
}

// The gallery into a folder given relative to the current directory: every
// picture, the board's two piece layouts among them, and a contact sheet
// that shows them (the first thumbnail is a drawn screen, not the sheet's
// empty background).
TEST(Runner, GalleryInARelativeFolderFillsItsContactSheet) {
  testing_support::ScratchDir dir;
  const RunResult r = testing_support::runCommand("cd " + shellQuote(dir.path()) + " && " + TESSARY_RUNNER +
                                                  " --data-dir data --gallery pictures");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* picture : {"floor_0_540x960.png", "hexagon_0_540x960.png", "floor_0_1080x2400.png",
                              "hexagon_0_1080x2400.png", "gameLayer_0_540x960.png"}) {
    EXPECT_GT(dir.get(std::string("pictures/") + picture).size(), 100u) << picture;
  }
  const std::string sheet = dir.get("pictures/index.png");
  eng::RefPtr<eng::Image> image(eng::Image::create());
  // No frame loop here to empty the pool: the pointer above is the owner.
  eng::AutoreleasePool::instance().drain();
  ASSERT_TRUE(image->initWithImageData(sheet.data(), sheet.size()));
  // The sheet's layout: thumbnails of 270 x 480 from (16, 16), eight a row,
  // on a background of (30, 30, 30).
  ASSERT_GE(image->width(), 16 + 270);
  ASSERT_GE(image->height(), 16 + 480);
  EXPECT_GT(coveredShare(*image, 16, 16, 16 + 270, 16 + 480, {30, 30, 30}), 0.9);
}

TEST(Runner, FreshDataDirectoryShowsTheConsentNotice) {
  testing_support::ScratchDir dir;
  const RunResult r = runScript(dir, "wait 2\ndump " + dir / "main.json" + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto main = readJson(dir / "main.json");
  EXPECT_TRUE(hasClass(main["scene"], "gdprLayer"));
  EXPECT_FALSE(main["platform"]["bannerShown"]);
}

}  // namespace
