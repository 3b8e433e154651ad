// The game in its window (SDL's dummy video driver), which always records:
// a drag with the mouse, a stay in the background, F9 saving the recording
// so far beside the data directory and saying where in the log, the window
// closed. Both bundles
// replay headless with every digest verified, and the whole one replays in
// the window as well.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ReplayBundle.h"
#include "Runner.h"
#include "base/Log.h"
#include "board/rules/Cells.h"
#include "common/RunnerProcess.h"
#include "common/ScratchDir.h"
#include "common/TestPaths.h"

namespace {

using testing_support::shellQuote;

// The runner's 540 x 960 window: a pixel is 2436 / 960 design units.
constexpr float kScale = 960.0f / 2436.0f;

SDL_Event mouse(Uint32 type, float designX, float designY) {
  SDL_Event e{};
  e.type = type;
  const int x = static_cast<int>(designX * kScale), y = static_cast<int>(960 - designY * kScale);
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

void push(SDL_Event e) {
  SDL_PushEvent(&e);
  std::this_thread::sleep_for(std::chrono::milliseconds(16));
}

// The player: waits for the game, drags the left tray tile onto the middle
// cell, presses F9, closes the window once the game has said where F9's
// recording went (`f9Done`), so the close always comes frames after F9
// however slowly a loaded machine runs the window.
void play(const std::function<bool()>& f9Done) {
  using namespace std::chrono_literals;
  std::this_thread::sleep_for(3s);
  const float w = 1370.25f;
  const board::TraySlots slots = board::traySlots(w);
  const float fx = slots.leftX + board::kTileWidth / 2, fy = slots.y + board::kTileHeight / 2;
  float tx = fx, ty = fy;
  for (const board::Cell& c : board::classicCells(w, 2436))
    if (c.i == 2 && c.j == 2) tx = c.x + board::kTileWidth / 2, ty = c.y + board::kTileHeight / 2 - 0.8f * 226;
  push(mouse(SDL_MOUSEBUTTONDOWN, fx, fy));
  for (int k = 1; k <= 20; ++k) push(mouse(SDL_MOUSEMOTION, fx + (tx - fx) * k / 20, fy + (ty - fy) * k / 20));
  push(mouse(SDL_MOUSEBUTTONUP, tx, ty));
  std::this_thread::sleep_for(1500ms);
  // Away for three seconds: the game's clock stops meanwhile and is set to
  // the wall clock again on the way back.
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_MINIMIZED;
  push(window);
  std::this_thread::sleep_for(3s);
  window.window.event = SDL_WINDOWEVENT_RESTORED;
  push(window);
  std::this_thread::sleep_for(500ms);
  push(key(SDL_KEYDOWN, SDLK_F9));
  push(key(SDL_KEYUP, SDLK_F9));
  for (int waited = 0; !f9Done() && waited < 600; ++waited) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(200ms);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

TEST(WindowReplay, TheWindowRecordsAndF9SavesTheRecordingSoFar) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing_support::ScratchDir dir;
  std::mutex m;
  std::vector<std::string> said;
  eng::setLogSink([&](std::string_view line) {
    std::lock_guard<std::mutex> lock(m);
    if (line.rfind("replay: ", 0) == 0) said.emplace_back(line);
  });
  std::thread player(play, [&] {
    std::lock_guard<std::mutex> lock(m);
    for (const std::string& line : said)
      if (line.find("is saved as ") != std::string::npos) return true;
    return false;
  });
  // No --clock: the recorded clock starts at the wall clock.
  const int code = runTessary({"--data-dir", dir / "data", "--start", "classic", "--seed", "5", "--set",
                               "jiaocheng=true", "--sdk", "consent=skip", "--record", dir / "whole.jsonl"});
  player.join();
  eng::setLogSink({});
  ASSERT_EQ(code, 0);

  // The log names the file F9 wrote, in a folder beside the data directory.
  std::string saved;
  const std::string prefix = "is saved as ";
  for (const std::string& line : said)
    if (const auto at = line.find(prefix); at != std::string::npos) saved = line.substr(at + prefix.size());
  ASSERT_FALSE(saved.empty()) << "no log line about F9";
  EXPECT_EQ(std::filesystem::path(saved).parent_path(), std::filesystem::path(dir / "data-replays"));
  ASSERT_TRUE(std::filesystem::exists(saved)) << saved;
  ASSERT_TRUE(std::filesystem::exists(dir / "whole.jsonl"));
  const std::string whole = dir.get("whole.jsonl");
  EXPECT_NE(whole.find("\"down\""), std::string::npos) << "the mouse drag is in the recording";
  EXPECT_NE(whole.find("\"move\""), std::string::npos);
  EXPECT_NE(whole.find("\"app\":\"background\""), std::string::npos);
  EXPECT_NE(whole.find("\"clock\":"), std::string::npos) << "the clock set anew after the background";
  // F9 saved what came before it: the whole recording's lines up to then,
  // and an end of its own at that frame.
  std::string error;
  const auto soFar = readReplayBundle(testing_support::readWholeFile(saved), &error);
  ASSERT_TRUE(soFar) << error;
  const auto all = readReplayBundle(whole, &error);
  ASSERT_TRUE(all) << error;
  EXPECT_LT(soFar->endFrame(), all->endFrame());
  ASSERT_LE(soFar->entries.size(), all->entries.size());
  for (std::size_t k = 0; k + 1 < soFar->entries.size(); ++k) {
    EXPECT_EQ(replayEntryLine(soFar->entries[k]), replayEntryLine(all->entries[k])) << k;
  }

  const std::string env = "TMPDIR=" + shellQuote(dir.path()) + " ";
  for (const std::string& bundle : {saved, dir / "whole.jsonl"}) {
    SCOPED_TRACE(bundle);
    const auto r =
        testing_support::runCommand(env + TESSARY_RUNNER + " --headless --replay " + shellQuote(bundle) + " --verify");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("digests verified"), std::string::npos) << r.output;
  }
  const auto shown = testing_support::runCommand(env + "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + TESSARY_RUNNER +
                                                 " --replay " + shellQuote(dir / "whole.jsonl") + " --verify");
  EXPECT_EQ(shown.exitCode, 0) << shown.output;
  EXPECT_NE(shown.output.find("digests verified"), std::string::npos) << shown.output;
}

}  // namespace
