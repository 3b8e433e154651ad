// A whole classic game on the real screen, from the dealt opening board to
// game over: tray tiles dragged with the finger onto the first free cell,
// until no cell is left. Every move is checked against the board before it.
#include <algorithm>
#include <optional>

#include "BoardScreenFixture.h"
#include "ui/Text.h"

namespace {

using board::Tile;
using boardscreen::BoardScreenFixture;

struct GameCase {
  unsigned seed;
  bool videoReady;  // the pre-game-over screen takes over instead of the game-over one
};
void PrintTo(const GameCase& c, std::ostream* os) {
  *os << "seed " << c.seed << (c.videoReady ? ", video ready" : ", no video");
}

class FullGame : public BoardScreenFixture, public ::testing::WithParamInterface<GameCase> {
 protected:
  // Where a player would put a tile of `number`: the free cell with the
  // most neighbours of that number (the first such in the board's order),
  // else the first free cell; -1 when none is free.
  int chooseCell(int number) const {
    const board::Board b = game()->ruleBoard();
    int best = -1, bestEqual = -1;
    for (std::size_t c = 0; c < b.cells.size(); ++c) {
      if (b.cells[c].occupied) continue;
      int equal = 0;
      for (const auto& [di, dj] : board::kNeighbourOffsets) {
        const int t = b.tileAt(b.cells[c].i + di, b.cells[c].j + dj);
        if (t >= 0 && b.tiles[static_cast<std::size_t>(t)].number == number) ++equal;
      }
      if (equal > bestEqual) {
        best = static_cast<int>(c);
        bestEqual = equal;
      }
    }
    return best;
  }

  // Runs frames until the screen is settled; on every frame the score and
  // its text only go up, the text shows the counted score, and the counted
  // score never passes the score.
  bool waitSettled(int limit = 600) {
    for (int f = 0; f < limit; ++f) {
      driver_.frames(1);
      EXPECT_GE(game()->score, lastScore_);
      EXPECT_GE(game()->shownScore, lastShown_);
      EXPECT_LE(game()->shownScore, game()->score);
      lastScore_ = game()->score;
      lastShown_ = game()->shownScore;
      if (game()->scoreText) {
        EXPECT_EQ(game()->scoreText->getString(), std::to_string(game()->shownScore));
      }
      if (settled()) return true;
    }
    return false;
  }

  static bool byCell(const Tile& a, const Tile& b) { return a.i != b.i ? a.i < b.i : a.j < b.j; }
  std::vector<Tile> tilesByCell() const {
    const board::Board& b = game()->ruleBoard();
    std::vector<Tile> tiles(b.tiles.begin(), b.tiles.end());
    std::sort(tiles.begin(), tiles.end(), byCell);
    return tiles;
  }
  // The board tiles the screen shows, sorted by cell.
  std::vector<Tile> tilesOnScreen() const {
    std::vector<Tile> tiles;
    for (eng::Node* child : game()->getChildren()) {
      const auto* t = dynamic_cast<const Hexagon*>(child);
      if (t && t->i >= 0) tiles.push_back({t->i, t->j, t->number, t->isTool});
    }
    std::sort(tiles.begin(), tiles.end(), byCell);
    return tiles;
  }

  int lastScore_ = 0;
  int lastShown_ = 0;
};

TEST_P(FullGame, PlaysFromTheOpeningBoardToGameOver) {
  const GameCase gc = GetParam();
  eng::Clock::instance().setSeed(gc.seed);
  setVideoReady(gc.videoReady);
  ASSERT_NE(start(0.1f), nullptr);
  ASSERT_TRUE(waitSettled());
  lastScore_ = game()->score;

  int placements = 0, merges = 0, fills = 0, fizzles = 0;
  bool lastWasFill = false;
  std::size_t tilesBeforeLast = 0;
  while (!game()->gameOverHandled) {
    ASSERT_LT(placements, 400) << "the game never ended";
    const int slot = placements % 2 == 0 ? 1 : 2;
    const int target = chooseCell(tray(slot)->number);
    ASSERT_GE(target, 0) << "a full board that is not game over";
    const board::Cell at = cell(target);
    const std::vector<Tile> before = tilesByCell();
    const Hexagon* dragged = tray(slot);
    const board::TileValue value{dragged->number, dragged->isTool};
    const int scoreBefore = game()->score;
    SCOPED_TRACE("placement " + std::to_string(placements) + ": " +
                 (value.isTool ? "tool" : std::to_string(value.number)) + " onto (" + std::to_string(at.i) + ", " +
                 std::to_string(at.j) + ")");

    // The lift takes 0.2 s; the drag lasts a little longer so it has ended.
    dragToCell(slot, target, 0.25f);
    ASSERT_TRUE(waitSettled()) << "the screen never settled";
    ++placements;
    tilesBeforeLast = before.size();

    std::vector<Tile> filled = before;
    filled.push_back({at.i, at.j, value.number, value.isTool});
    std::sort(filled.begin(), filled.end(), byCell);
    if (game()->gameOverHandled) {
      // The game no longer counts its tiles, but they stay on screen.
      lastWasFill = !value.isTool && tilesOnScreen() == filled;
      break;
    }
    const std::vector<Tile> after = tilesByCell();
    const auto onTarget =
        std::find_if(after.begin(), after.end(), [&](const Tile& t) { return t.i == at.i && t.j == at.j; });
    if (!value.isTool && after == filled) {
      ++fills;
      EXPECT_EQ(game()->score, scoreBefore);
    } else if (onTarget != after.end()) {
      // A merge: the group went into the placed tile, which went up, and
      // at least two tiles left the board.
      ++merges;
      EXPECT_GT(game()->score, scoreBefore);
      EXPECT_LE(after.size() + 2, before.size() + 1);
      EXPECT_FALSE(onTarget->isTool);
      if (!value.isTool) {
        EXPECT_GT(onTarget->number, value.number);
      }
    } else {
      // A tool tile that found no merge fizzles and leaves the board as it was.
      ++fizzles;
      EXPECT_TRUE(value.isTool);
      EXPECT_EQ(after, before);
      EXPECT_EQ(game()->score, scoreBefore);
    }
    // Saved after every move, with the score of every step so far.
    const board::LoadResult saved = board::parseBoardText(boardFile(), game()->ruleBoard().cells);
    ASSERT_EQ(saved.status, board::LoadStatus::Loaded);
    EXPECT_EQ(saved.saved.tiles, game()->ruleBoard().tiles);
    EXPECT_EQ(store().getInt(kKeyScore), game()->score);
    EXPECT_TRUE(occupancyMatchesTiles());
    if (game()->shownScore == game()->score) {
      EXPECT_EQ(game()->scoreText->getString(), std::to_string(game()->score));
    }
  }
  SCOPED_TRACE(std::to_string(placements) + " placements: " + std::to_string(fills) + " fills, " +
               std::to_string(merges) + " merges, " + std::to_string(fizzles) + " fizzles");
  RecordProperty("placements", placements);
  RecordProperty("merges", merges);
  RecordProperty("fizzles", fizzles);
  RecordProperty("finalScore", game()->score);
  EXPECT_GT(merges, 0);

  // The last placement filled the last free cell without a merge.
  EXPECT_TRUE(lastWasFill);
  EXPECT_EQ(tilesBeforeLast, 18u);
  EXPECT_FALSE(boardFileExists());
  EXPECT_EQ(store().getInt(kKeyScore), 0);
  EXPECT_EQ(rp()->classicFinalScore, game()->score);
  EXPECT_EQ(game()->shownScore, game()->score);
  EXPECT_EQ(game()->scoreText->getString(), std::to_string(game()->score));
  EXPECT_EQ(opened_, std::vector<std::string>{gc.videoReady ? "beforeOver" : "over"});
  // The pre-game-over screen shows over the full board; the game-over
  // screen replaces the game screen.
  EXPECT_EQ(game()->getParent() != nullptr, gc.videoReady);
  EXPECT_EQ(rp()->classicRunning, gc.videoReady);

  // The tray is locked: a drag moves nothing and places nothing.
  const eng::Vec2 leftAt = tray(1)->getPosition();
  const eng::Vec2 rightAt = tray(2)->getPosition();
  const int finalScore = game()->score;
  dragToCell(1, 0, 0.25f);
  dragToCell(2, 18, 0.25f);
  driver_.wait(1.0f);
  EXPECT_EQ(tray(1)->getPosition(), leftAt);
  EXPECT_EQ(tray(2)->getPosition(), rightAt);
  EXPECT_EQ(game()->score, finalScore);
  EXPECT_FALSE(boardFileExists());
  EXPECT_EQ(store().getInt(kKeyScore), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, FullGame, ::testing::Values(GameCase{1, false}, GameCase{2, true}, GameCase{3, false}, GameCase{4, true}),
    [](const ::testing::TestParamInfo<GameCase>& info) {
      return "seed" + std::to_string(info.param.seed) + (info.param.videoReady ? "_videoReady" : "_noVideo");
    });

}  // namespace
