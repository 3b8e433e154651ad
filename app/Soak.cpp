#include "Soak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "base/Clock.h"
#include "base/FrameProfile.h"
#include "board/Hexagon.h"
#include "board/gameLayer.h"
#include "platform/InputPath.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "testing/Driver.h"

namespace {

// The classic screen on stage (not one that has ended), or null.
gameLayer* findGame(eng::Node* n) {
  if (auto* g = dynamic_cast<gameLayer*>(n); g && !g->gameOverHandled) return g;
  for (eng::Node* child : n->getChildren())
    if (gameLayer* g = findGame(child)) return g;
  return nullptr;
}

gameLayer* runningGame() {
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  return scene ? findGame(scene) : nullptr;
}

// Ready for the next move: the post-drop step has run, no chain step is
// pending and both tray tiles are out of their spawn effect.
bool settled(const gameLayer* g) {
  return g->gameOverHandled || (g->inputEnabled && !g->postDropPending && g->combo == 1 && g->leftHexagon &&
                                g->rightHexagon && g->leftHexagon->isVisible() && g->rightHexagon->isVisible());
}

// The process's resident memory, in kB (0 when unknown).
long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs frames until `done` holds or `seconds` have passed; false on time out.
template <class Done>
bool waitFor(eng::testing::Driver& driver, float seconds, Done done) {
  const int frames = static_cast<int>(seconds / eng::testing::Driver::kFrame);
  for (int f = 0; f < frames; ++f) {
    if (done()) return true;
    driver.frames(1);
    if (driver.quitRequested()) return false;
  }
  return done();
}

}  // namespace

int playSoak(eng::testing::Driver& driver, int games) {
  // Every game starts in the morning of the first day: days of play never
  // reach the timed coin gifts or a new day's visit reward.
  const eng::LocalDateTime morning = eng::Clock::instance().now();
  std::vector<double> rss;
  long moves = 0;
  const double began = eng::steadySeconds();
  if (!waitFor(driver, 10, [] { return runningGame() != nullptr; })) {
    std::fprintf(stderr, "soak: the classic screen never came up\n");
    return 1;
  }
  for (int game = 1; game <= games; ++game) {
    gameLayer* g = runningGame();
    if (!g) {
      std::fprintf(stderr, "soak: game %d: no classic screen on stage\n", game);
      return 1;
    }
    eng::RefPtr<gameLayer> hold(g);
    int placed = 0;
    while (!g->gameOverHandled) {
      if (!waitFor(driver, 20, [g] { return settled(g); })) {
        std::fprintf(stderr, "soak: game %d, move %d: the screen never settled\n", game, placed);
        return 1;
      }
      if (g->gameOverHandled) break;
      // The first free cell, with the tray tiles taken in turn.
      const board::Board& b = g->ruleBoard();
      int target = -1;
      for (std::size_t c = 0; c < b.cells.size() && target < 0; ++c)
        if (!b.cells[c].occupied) target = static_cast<int>(c);
      if (target < 0 || placed > 1000) {
        std::fprintf(stderr, "soak: game %d, move %d: %s\n", game, placed,
                     target < 0 ? "a full board that is not game over" : "the game never ends");
        return 1;
      }
      const eng::Vec2 slot = placed % 2 == 0 ? g->leftSlot : g->rightSlot;
      const board::Cell& c = b.cells[static_cast<std::size_t>(target)];
      // The lift puts the tile's centre 0.8 tile heights above the finger.
      driver.drag(slot.x + 97, slot.y + 113, c.x + 97, c.y + 113 - 0.8f * 226, 0.25f);
      ++placed;
    }
    moves += placed;
    hold.reset();
    // The game-over screen offers its replay a few seconds in.
    if (!waitFor(driver, 15, [] { return eng::testing::Driver::findTappable("btn_replay") != nullptr; })) {
      std::fprintf(stderr, "soak: game %d: no replay button after game over\n", game);
      return 1;
    }
    rss.push_back(static_cast<double>(residentKb()));
    if (game == games) break;
    driver.input(eng::InputEvent::clockSet(morning));
    // The buttons take touches once the screen's count-up has ended; a tap
    // before that is ignored, so it is tried again.
    bool replayed = false;
    for (int attempt = 0; attempt < 10 && !replayed; ++attempt) {
      driver.tapNode("btn_replay");
      replayed = waitFor(driver, 1, [] {
        const gameLayer* next = runningGame();
        return next && settled(next);
      });
    }
    if (!replayed) {
      std::fprintf(stderr, "soak: game %d: the replay brought no new game\n", game + 1);
      return 1;
    }
  }
  const eng::DurationSummary all = eng::summarize(rss);
  // The first games fill the caches (pictures, layouts, skeletons, glyphs).
  const std::size_t warmUp = std::min<std::size_t>(rss.size() / 10, 20);
  const eng::DurationSummary later =
      eng::summarize(std::vector<double>(rss.begin() + static_cast<long>(warmUp), rss.end()));
  std::printf("soak: %zu games, %ld moves, %.1f s\n", rss.size(), moves, eng::steadySeconds() - began);
  std::printf("soak: RSS after each game: first %.0f kB, p50 %.0f kB, p99 %.0f kB, max %.0f kB, last %.0f kB\n",
              rss.empty() ? 0.0 : rss.front(), all.p50, all.p99, all.max, rss.empty() ? 0.0 : rss.back());
  std::printf("soak: RSS p99/p50 after the first %zu games: %.4f\n", warmUp,
              later.p50 > 0 ? later.p99 / later.p50 : 0.0);
  return 0;
}
