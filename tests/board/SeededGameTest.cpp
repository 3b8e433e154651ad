// One seed, one game: the same moves played through the rules alone
// (board::ClassicGame) and on the real classic screen give the same board,
// tray, score, bounds and saved file after every move. A bot plays the
// rules first and records each move with the state it left; the screen then
// replays the moves with the finger and the buttons and is compared move by
// move, so the first move that differs is the one reported.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "BoardScreenFixture.h"
#include "board/rules/ClassicGame.h"

namespace {

using board::Tile;
using board::TileValue;
using boardscreen::BoardScreenFixture;

struct Move {
  enum Kind { Place, Undo, Hammer } kind = Place;
  int slot = 0;      // Place: 0 left, 1 right
  int cell = -1;     // Place: index into the cells
  int tile = -1;     // Hammer: index of the smashed tile in board order
  int i = 0, j = 0;  // the cell placed on or smashed
};

std::string describe(const Move& m) {
  // Built by appending: GCC 12 warns falsely about "literal" + string.
  std::string out;
  switch (m.kind) {
    case Move::Undo:
      return "undo";
    case Move::Hammer:
      out = "hammer on (";
      break;
    case Move::Place:
      out = m.slot == 0 ? "left tile onto (" : "right tile onto (";
      break;
  }
  out += std::to_string(m.i);
  out += ", ";
  out += std::to_string(m.j);
  out += ')';
  return out;
}

// What both sides must agree on after a move has settled.
struct State {
  std::vector<Tile> tiles;  // board order
  TileValue left, right;
  int score = 0;
  board::Bounds bounds;
  bool over = false;
  std::string file;  // the saved board; empty once the game is over

  friend bool operator==(const State&, const State&) = default;
};

std::ostream& operator<<(std::ostream& os, const State& s) {
  os << "score " << s.score << ", bounds " << s.bounds.minNumber << ".." << s.bounds.maxNumber
     << (s.over ? ", over" : "") << ", tray " << s.left.number << (s.left.isTool ? "t" : "") << "/" << s.right.number
     << (s.right.isTool ? "t" : "") << ", tiles";
  for (const Tile& t : s.tiles) os << " (" << t.i << "," << t.j << ")=" << t.number << (t.isTool ? "t" : "");
  return os << ", file " << s.file;
}

bool byCell(const Tile& a, const Tile& b) {
  return a.i != b.i ? a.i < b.i : a.j < b.j;
}

State stateOf(const board::ClassicGame& g) {
  State s;
  s.tiles.assign(g.board().tiles.begin(), g.board().tiles.end());
  // A finished game no longer counts its tiles in order; they are
  // compared by cell.
  if (g.over()) std::sort(s.tiles.begin(), s.tiles.end(), byCell);
  s.left = g.tray(0);
  s.right = g.tray(1);
  s.score = g.score();
  s.bounds = g.bounds();
  s.over = g.over();
  if (!s.over) s.file = g.saveText();
  return s;
}

// Runs the delayed re-scans of a chain until one finds nothing more.
void finishChain(board::ClassicGame& g, bool merged) {
  while (merged) merged = g.continueChain().merge.has_value();
}

int equalNeighbours(const board::Board& b, const board::Cell& c, int number) {
  int equal = 0;
  for (const auto& [di, dj] : board::kNeighbourOffsets) {
    const int t = b.tileAt(c.i + di, c.j + dj);
    if (t >= 0 && b.tiles[static_cast<std::size_t>(t)].number == number) ++equal;
  }
  return equal;
}

// A player that keeps the game going: every 11th move an undo (when there
// is something to take back), every 13th a hammer blow, otherwise the tray
// tile and free cell with the most equal neighbours. Tool tiles go where
// they merge most, but every third one where it merges least, so that some
// fizzle.
Move chooseMove(const board::ClassicGame& g, int k, int& tools) {
  const board::Board& b = g.board();
  if (k % 11 == 10 && !g.snapshot().empty()) return {Move::Undo};
  if (k % 13 == 12 && b.tiles.size() >= 4) {
    const int index = (k * 7) % static_cast<int>(b.tiles.size());
    const Tile& t = b.tiles[static_cast<std::size_t>(index)];
    return {Move::Hammer, 0, -1, index, t.i, t.j};
  }
  Move best;
  int bestMerit = 0;
  bool any = false;
  const int first = k % 2;
  for (int s : {first, 1 - first}) {
    const TileValue v = g.tray(s);
    for (std::size_t c = 0; c < b.cells.size(); ++c) {
      const board::Cell& cell = b.cells[c];
      if (cell.occupied) continue;
      int merit = 0;
      if (v.isTool) {
        merit = static_cast<int>(board::previewToolMerges(b.tiles, cell, v).marked.size());
        if (tools % 3 == 2) merit = -merit;
      } else {
        merit = equalNeighbours(b, cell, v.number);
      }
      if (!any || merit > bestMerit) {
        any = true;
        bestMerit = merit;
        best = {Move::Place, s, static_cast<int>(c), -1, cell.i, cell.j};
      }
    }
  }
  if (best.kind == Move::Place && g.tray(best.slot).isTool) ++tools;
  return best;
}

struct Played {
  State start;
  std::vector<Move> moves;
  std::vector<State> after;  // one per move
  int placements = 0, undos = 0, hammers = 0, tools = 0;
};

// A game saved earlier: its tray and its board (no group on it).
struct SavedGame {
  TileValue left, right;
  std::vector<Tile> tiles;
  int score = 0;
};

// The rules alone on the board of `cells`, seeded as the screen seeds itself.
Played playRules(unsigned seed, const std::vector<board::Cell>& cells, const SavedGame* saved, int maxMoves) {
  Played p;
  std::srand(seed);
  board::ClassicGame g(cells);
  board::SavedBoard board;
  if (saved) {
    board.left = saved->left;
    board.right = saved->right;
    board.tiles = saved->tiles;
  }
  const board::ClassicGame::StartResult started = g.start(saved ? &board : nullptr, saved ? saved->score : 0);
  finishChain(g, started.scan.merge.has_value());
  p.start = stateOf(g);
  int tools = 0;
  for (int k = 0; k < maxMoves && !g.over(); ++k) {
    const Move m = chooseMove(g, k, tools);
    switch (m.kind) {
      case Move::Undo:
        EXPECT_TRUE(g.undo(true));
        ++p.undos;
        break;
      case Move::Hammer:
        EXPECT_TRUE(g.hammer(m.tile));
        ++p.hammers;
        break;
      case Move::Place: {
        if (g.tray(m.slot).isTool) ++p.tools;
        const board::ClassicGame::PlacementResult r = g.place(m.slot, m.cell);
        EXPECT_TRUE(r.placed);
        finishChain(g, r.scan.merge.has_value());
        ++p.placements;
        break;
      }
    }
    p.moves.push_back(m);
    p.after.push_back(stateOf(g));
  }
  return p;
}

struct SeedCase {
  unsigned seed;
  bool fromSavedGame = false;
};
void PrintTo(const SeedCase& c, std::ostream* os) {
  *os << "seed " << c.seed << (c.fromSavedGame ? ", from a saved game" : ", fresh");
}

// A saved game with a tool tile in the tray.
SavedGame savedGame() {
  return {{3, false}, {0, true}, {{2, 2, 7, false}, {0, 1, 4, false}, {3, 3, 9, false}, {1, 0, 2, false}}, 40};
}

class SeededGame : public BoardScreenFixture, public ::testing::WithParamInterface<SeedCase> {
 protected:
  State screenState() const {
    State s;
    s.over = game()->gameOverHandled;
    if (s.over) {
      // The finished game's tiles stay on screen.
      for (eng::Node* child : game()->getChildren()) {
        const auto* t = dynamic_cast<const Hexagon*>(child);
        if (t && t->i >= 0) s.tiles.push_back({t->i, t->j, t->number, t->isTool});
      }
      std::sort(s.tiles.begin(), s.tiles.end(), byCell);
    } else {
      const board::Board b = game()->ruleBoard();
      s.tiles.assign(b.tiles.begin(), b.tiles.end());
    }
    s.left = {tray(1)->number, tray(1)->isTool};
    s.right = {tray(2)->number, tray(2)->isTool};
    s.score = game()->score;
    s.bounds = {rp()->classicMaxNumber, rp()->classicMinNumber};
    if (boardFileExists()) s.file = boardFile();
    return s;
  }

  // Settled, and the score count-up has caught up.
  bool waitSettled() {
    for (int f = 0; f < 1200; ++f) {
      driver_.frames(1);
      if (settled() && (game()->gameOverHandled || game()->shownScore == game()->score)) return true;
    }
    return false;
  }

  void play(const Move& m) {
    switch (m.kind) {
      case Move::Place:
        dragToCell(m.slot + 1, m.cell, 0.25f);
        break;
      case Move::Undo:
        // Prices are not what is compared: keep them at their base.
        store().setInt(kKeyRollbackUseCount, 0);
        press(game()->rollbackBtn);
        break;
      case Move::Hammer: {
        store().setInt(kKeyChuiziUseCount, 0);
        press(game()->zhadanBtn);
        const board::Cell c = cell(cellIndex(m.i, m.j));
        driver_.tap(c.x + board::kTileWidth / 2, c.y + board::kTileHeight / 2);
        break;
      }
    }
  }
};

TEST_P(SeededGame, TheScreenPlaysTheGameTheRulesPlay) {
  const unsigned seed = GetParam().seed;
  const SavedGame saved = savedGame();
  const bool fromSaved = GetParam().fromSavedGame;
  const Played rules = playRules(seed, board::classicCells(kW, kH), fromSaved ? &saved : nullptr, 320);

  if (fromSaved) {
    saveBoard(saved.left, saved.right, saved.tiles);
    store().setInt(kKeyScore, saved.score);
  }
  eng::Clock::instance().setSeed(seed);
  store().setInt(kKeyMoney, 1000000000);
  setVideoReady(false);
  ASSERT_NE(start(0.1f), nullptr);
  ASSERT_TRUE(waitSettled());
  ASSERT_EQ(screenState(), rules.start) << "after start-up";

  for (std::size_t k = 0; k < rules.moves.size(); ++k) {
    const Move& m = rules.moves[k];
    std::string what = "move ";
    what += std::to_string(k);
    what += ": ";
    what += describe(m);
    play(m);
    ASSERT_TRUE(waitSettled()) << what << ": the screen never settled";
    ASSERT_EQ(screenState(), rules.after[k]) << what;
    EXPECT_EQ(game()->shownScore, game()->score) << what;
  }
  RecordProperty("placements", rules.placements);
  RecordProperty("undos", rules.undos);
  RecordProperty("hammers", rules.hammers);
  RecordProperty("toolTiles", rules.tools);
  // The table of seeds is chosen so that each game is long and uses every
  // kind of move; seeds 2 and 21 play on to game over.
  if (fromSaved) return;
  EXPECT_GE(rules.placements, 200);
  EXPECT_GT(rules.undos, 0);
  EXPECT_GT(rules.hammers, 0);
  EXPECT_GT(rules.tools, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededGame,
                         ::testing::Values(SeedCase{1}, SeedCase{2}, SeedCase{7}, SeedCase{21}, SeedCase{5, true}),
                         [](const ::testing::TestParamInfo<SeedCase>& info) {
                           return "seed" + std::to_string(info.param.seed) + (info.param.fromSavedGame ? "_saved" : "");
                         });

}  // namespace
