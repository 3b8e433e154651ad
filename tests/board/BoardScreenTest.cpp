// The classic game screen as a player meets it: the tray, dragging and
// dropping, merges on their timers, the score count-up, undo, the hammer, the
// saved board and game over.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "BoardScreenFixture.h"
#include "actions/Actions.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

using board::Tile;
using board::TileValue;
using boardscreen::BoardScreenFixture;

class BoardScreen : public BoardScreenFixture {
 protected:
  eng::EventDispatcher& touches() { return eng::Director::instance().eventDispatcher(); }

  Hexagon* tileOn(int i, int j) const {
    for (Hexagon* t : game()->boardHexagons)
      if (t->i == i && t->j == j) return t;
    return nullptr;
  }
  std::string text(eng::ui::Text* t) const { return t ? t->getString() : "<none>"; }

  // Picks up the tray tile of `slot`, lets the lift end and holds it with its
  // lower-left corner at `corner`. The finger stays down.
  Hexagon* holdAt(int slot, eng::Vec2 corner) {
    Hexagon* tile = tray(slot);
    const eng::Vec2 from = slotCentre(slot);
    touches().touchBegan(from);
    eng::Vec2 finger = from + eng::Vec2(1, 1);
    touches().touchMoved(finger);
    driver_.frames(15);
    heldFinger_ = finger;
    heldTile_ = tile;
    moveHeldTo(corner);
    return tile;
  }
  // Moves the held tile so its corner ends at `corner`. The last step goes
  // left: the tool preview is skipped on moves up and to the right.
  void moveHeldTo(eng::Vec2 corner) {
    const eng::Vec2 delta = corner + eng::Vec2(6, 0) - heldTile_->getPosition();
    heldFinger_ = heldFinger_ + delta;
    touches().touchMoved(heldFinger_);
    heldFinger_ = heldFinger_ + eng::Vec2(-6, 0);
    touches().touchMoved(heldFinger_);
    driver_.frames(1);
  }
  eng::Vec2 heldFinger_;
  Hexagon* heldTile_ = nullptr;

  // Frames until the tile on (i, j) shows `number`; -1 when it never did.
  int framesUntilNumber(int i, int j, int number, int limit) {
    for (int f = 1; f <= limit; ++f) {
      driver_.frames(1);
      const Hexagon* t = tileOn(i, j);
      if (t && t->number == number) return f;
    }
    return -1;
  }

  void restart() {
    if (game_) game_->removeFromParent();
    game_.reset();
    start();
  }

  // Presses a widget within the current frame: finger down and up at its
  // centre with no frame in between.
  void pressNow(eng::Node* widget) {
    ASSERT_NE(widget, nullptr);
    const eng::Size s = widget->getContentSize();
    const eng::Vec2 at = widget->convertToWorldSpace({s.width / 2, s.height / 2});
    touches().touchBegan(at);
    touches().touchEnded(at);
  }

  // The first free cell of the model's board, by list index.
  int firstFreeCell() const {
    const board::Board& b = game()->ruleBoard();
    for (std::size_t c = 0; c < b.cells.size(); ++c)
      if (!b.cells[c].occupied) return static_cast<int>(c);
    return -1;
  }

  // A full board but for cell 0, with no group on it.
  static std::vector<Tile> allButTheFirstCell() {
    std::vector<Tile> full;
    for (int c = 1; c < 19; ++c) full.push_back({cell(c).i, cell(c).j, c + 1, false});
    return full;
  }
};

// --- start-up ----------------------------------------------------------------

TEST_F(BoardScreen, FreshStartDealsAnOpeningBoardAndSavesIt) {
  ASSERT_NE(start(), nullptr);
  const board::Board b = game()->ruleBoard();
  ASSERT_EQ(b.cells.size(), 19u);
  // Seven tiles, unless the first scan merged a triple the deal left.
  EXPECT_LE(b.tiles.size(), 7u);
  EXPECT_GE(b.tiles.size(), 5u);
  EXPECT_TRUE(occupancyMatchesTiles());
  EXPECT_EQ(text(game()->scoreText), std::to_string(game()->score));
  const board::LoadResult saved = board::parseBoardText(boardFile(), b.cells);
  ASSERT_EQ(saved.status, board::LoadStatus::Loaded);
  EXPECT_EQ(saved.saved.tiles, b.tiles);
  EXPECT_EQ(saved.saved.left, (TileValue{tray(1)->number, tray(1)->isTool}));
  EXPECT_EQ(saved.saved.right, (TileValue{tray(2)->number, tray(2)->isTool}));
  // The cells sit where the board geometry puts them, under every tile.
  for (std::size_t c = 0; c < b.cells.size(); ++c) {
    EXPECT_EQ(game()->floors[c]->getPosition(), eng::Vec2(cell(static_cast<int>(c)).x, cell(static_cast<int>(c)).y));
  }
  EXPECT_TRUE(tray(1)->isVisible());
  EXPECT_TRUE(tray(2)->isVisible());
}

TEST_F(BoardScreen, SavedGameIsRestoredWithTrayScoreAndOccupancy) {
  const std::vector<Tile> tiles = {{2, 2, 7, false}, {0, 1, 4, false}, {3, 3, 9, false}};
  saveBoard({3, false}, {0, true}, tiles);
  store().setInt(kKeyScore, 120);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(game()->ruleBoard().tiles, tiles);
  EXPECT_EQ(tray(1)->number, 3);
  EXPECT_FALSE(tray(1)->isTool);
  EXPECT_TRUE(tray(2)->isTool);
  EXPECT_EQ(text(game()->scoreText), "120");
  EXPECT_TRUE(occupancyMatchesTiles());
  // The first scan raised the bounds to the board's highest number.
  EXPECT_EQ(rp()->classicMaxNumber, 9);
}

TEST_F(BoardScreen, SavedToolTileWithoutNeighboursFizzlesOnLoad) {
  saveBoard({1, false}, {2, false}, {{2, 2, 5, false}, {0, 0, 0, true}});
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(game()->ruleBoard().tiles, (std::vector<Tile>{{2, 2, 5, false}}));
  EXPECT_TRUE(occupancyMatchesTiles());
  const board::LoadResult saved = board::parseBoardText(boardFile(), game()->ruleBoard().cells);
  EXPECT_EQ(saved.saved.tiles, (std::vector<Tile>{{2, 2, 5, false}}));
}

TEST_F(BoardScreen, DamagedSavedBoardIsSetAsideAndANewGameStarts) {
  const char* damaged[] = {
      "not json at all",
      "[{\"id\":0,\"i\":2}]",
      "[{\"id\":0,\"i\":9,\"j\":9,\"number\":3,\"isTool\":0}]",
      "{\"id\":1000}",
  };
  for (const char* content : damaged) {
    SCOPED_TRACE(content);
    dir_.put(RuntimeParam::kClassicBoardFile, content);
    std::filesystem::remove(dir_ / "data.txt.damaged");
    store().setInt(kKeyScore, 500);
    store().setInt(kKeyRollbackUseCount, 3);
    store().setInt(kKeyChuiziUseCount, 2);
    log_.clear();
    restart();
    ASSERT_NE(game(), nullptr);
    // Kept, byte for byte, beside the new game's file.
    EXPECT_EQ(dir_.get("data.txt.damaged"), content);
    EXPECT_TRUE(logged("damaged"));
    EXPECT_GE(game()->ruleBoard().tiles.size(), 5u);
    EXPECT_EQ(game()->score, 0);
    EXPECT_EQ(text(game()->scoreText), "0");
    EXPECT_EQ(store().getInt(kKeyRollbackUseCount), 0);
    EXPECT_EQ(store().getInt(kKeyChuiziUseCount), 0);
    EXPECT_EQ(board::parseBoardText(boardFile(), game()->ruleBoard().cells).status, board::LoadStatus::Loaded);
  }
}

TEST_F(BoardScreen, ASecondDamagedFileDoesNotReplaceTheFirst) {
  dir_.put("data.txt.damaged", "first");
  dir_.put(RuntimeParam::kClassicBoardFile, "second");
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(dir_.get("data.txt.damaged"), "first");
  EXPECT_EQ(dir_.get("data.txt.damaged.1"), "second");
}

TEST_F(BoardScreen, AStartWithoutASavedBoardShowsAndStoresZero) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
  };
  const Case cases[] = {
      {"no file", nullptr},
      {"tray records only",
       "[{\"id\":1000,\"i\":-1,\"j\":-1,\"number\":3,\"isTool\":0},"
       "{\"id\":1001,\"i\":-1,\"j\":-1,\"number\":4,\"isTool\":0}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_ / RuntimeParam::kClassicBoardFile);
    if (c.file) dir_.put(RuntimeParam::kClassicBoardFile, c.file);
    // The score of a game that is no longer there.
    store().setInt(kKeyScore, 500);
    restart();
    ASSERT_NE(game(), nullptr);
    EXPECT_GE(game()->ruleBoard().tiles.size(), 5u);
    EXPECT_EQ(game()->score, 0);
    EXPECT_EQ(text(game()->scoreText), "0");
    EXPECT_EQ(store().getInt(kKeyScore), 0);
    if (c.file) {
      // The saved tray came back all the same.
      EXPECT_EQ(tray(1)->number, 3);
      EXPECT_EQ(tray(2)->number, 4);
    }
  }
}

TEST_F(BoardScreen, AMergeFinishedAtStartIsSavedSoARelaunchDoesNotScoreItAgain) {
  struct Case {
    const char* name;
    bool quitDuringAChain;
  };
  for (const Case& c : {Case{"three touching 2s saved", false}, Case{"quit during a chain", true}}) {
    SCOPED_TRACE(c.name);
    store().setInt(kKeyScore, 0);
    if (c.quitDuringAChain) {
      // A placed 3 merges the 3s into a 4, which merges with the 4s 43
      // frames later; the game is left right after the first step.
      saveBoard({3, false}, {1, false}, {{2, 1, 3, false}, {2, 3, 3, false}, {1, 1, 4, false}, {1, 2, 4, false}});
      restart();
      dragToCell(1, cellIndex(2, 2));
      ASSERT_GE(framesUntilNumber(2, 2, 4, 30), 0);
    } else {
      saveBoard({1, false}, {1, false}, {{0, 0, 2, false}, {0, 1, 2, false}, {0, 2, 2, false}, {4, 4, 9, false}});
    }
    // Each relaunch finds the board and the score as the last one left
    // them: the group merges and scores once, and a chain left halfway is
    // found at its end with every step's points, its combo included.
    std::vector<Tile> firstBoard;
    int firstScore = -1;
    for (int launch = 1; launch <= 3; ++launch) {
      SCOPED_TRACE("launch " + std::to_string(launch));
      restart();
      driver_.wait(1.0f);
      if (launch == 1) {
        firstBoard = tilesByCell();
        firstScore = game()->score;
        EXPECT_EQ(firstScore, c.quitDuringAChain ? 27 + 2 * 36 : 18);
      }
      EXPECT_EQ(tilesByCell(), firstBoard);
      EXPECT_EQ(game()->score, firstScore);
      EXPECT_EQ(store().getInt(kKeyScore), firstScore);
      EXPECT_EQ(board::parseBoardText(boardFile(), game()->ruleBoard().cells).saved.tiles, game()->ruleBoard().tiles);
    }
  }
}

TEST_F(BoardScreen, ADamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
  const std::string damaged = "not json at all";
  dir_.put(RuntimeParam::kClassicBoardFile, damaged);
  // Every name the damaged file could be kept under is taken by a folder,
  // so it can be neither moved nor copied there.
  const std::string base = std::string(RuntimeParam::kClassicBoardFile) + ".damaged";
  std::filesystem::create_directories(dir_ / base);
  for (int n = 1; n < 1000; ++n) std::filesystem::create_directories(dir_ / (base + "." + std::to_string(n)));
  store().setInt(kKeyScore, 500);
  ASSERT_NE(start(), nullptr);
  EXPECT_TRUE(logged("damaged"));
  EXPECT_TRUE(logged("not saved"));
  EXPECT_GE(game()->ruleBoard().tiles.size(), 5u);
  EXPECT_EQ(text(game()->scoreText), "0");
  EXPECT_EQ(dir_.get(RuntimeParam::kClassicBoardFile), damaged);

  // Playing on does not write over it either, nor the score saved with it.
  dragToCell(1, firstFreeCell());
  driver_.wait(1.0f);
  ASSERT_GE(game()->ruleBoard().tiles.size(), 5u);
  EXPECT_EQ(dir_.get(RuntimeParam::kClassicBoardFile), damaged);
  EXPECT_EQ(store().getInt(kKeyScore), 500);

  // Once a name is free the next save keeps the damaged file there, then
  // saves the game.
  std::filesystem::remove_all(dir_ / base);
  dragToCell(2, firstFreeCell());
  driver_.wait(1.0f);
  EXPECT_EQ(dir_.get(base), damaged);
  const board::LoadResult saved = board::parseBoardText(boardFile(), game()->ruleBoard().cells);
  ASSERT_EQ(saved.status, board::LoadStatus::Loaded);
  EXPECT_EQ(saved.saved.tiles, game()->ruleBoard().tiles);
  EXPECT_EQ(store().getInt(kKeyScore), game()->score);
}

// --- dragging and dropping ---------------------------------------------------

TEST_F(BoardScreen, DropsFromTheTray) {
  struct Case {
    const char* name;
    int targetCell;  // -1: a tap without moving
    bool placed;
    const char* sound;
  };
  const Case cases[] = {
      {"free cell", cellIndex(0, 0), true, "audio_put.ogg"},
      {"occupied cell", cellIndex(2, 2), false, "audio_noput.ogg"},
      {"tap", -1, false, "audio_tap.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveBoard({1, false}, {2, false}, {{2, 2, 6, false}});
    restart();
    Hexagon* dragged = tray(1);
    (void)effects();
    if (c.targetCell < 0) {
      driver_.tap(slotCentre(1).x, slotCentre(1).y);
    } else {
      dragToCell(1, c.targetCell);
    }
    driver_.wait(0.1f);
    const std::vector<std::string> sounds = effects();
    EXPECT_TRUE(played(sounds, c.sound));
    if (c.placed) {
      EXPECT_EQ(tileOn(0, 0), dragged);
      EXPECT_EQ(dragged->getPosition(), eng::Vec2(cell(c.targetCell).x, cell(c.targetCell).y));
      EXPECT_NE(tray(1), dragged);
      // The board file already lists the placed tile.
      EXPECT_NE(boardFile().find("\"i\":0,\"j\":0,\"number\":1"), std::string::npos);
    } else {
      EXPECT_EQ(tray(1), dragged);
      EXPECT_EQ(dragged->getPosition(), game()->leftSlot);
      EXPECT_EQ(game()->ruleBoard().tiles.size(), 1u);
    }
    // A placed tile sits at z-order 2; a returned one keeps the lift's 99.
    EXPECT_EQ(dragged->getLocalZOrder(), c.placed ? 2 : 99);
    EXPECT_TRUE(occupancyMatchesTiles());
    EXPECT_TRUE(game()->inputEnabled);
  }
}

TEST_F(BoardScreen, DropWindowAroundAFreeCell) {
  struct Case {
    float offset;
    bool over;
  };
  const Case cases[] = {{0, true}, {84, true}, {-84, true}, {85, false}, {-85, false}};
  const int target = cellIndex(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    saveBoard({1, false}, {2, false}, {{2, 2, 6, false}});
    restart();
    holdAt(1, eng::Vec2(cell(target).x + c.offset, cell(target).y + c.offset));
    EXPECT_EQ(game()->targetFloorIndex, c.over ? target : -1);
    EXPECT_EQ(game()->floors[static_cast<std::size_t>(target)]->highlighted, c.over);
    EXPECT_EQ(game()->dragState, c.over ? 2 : 1);
    touches().touchEnded(heldFinger_);
    driver_.wait(0.1f);
    EXPECT_FALSE(game()->floors[static_cast<std::size_t>(target)]->highlighted);
  }
}

TEST_F(BoardScreen, JittersAreIgnoredAndTheTileNeverSinksBelowTheTray) {
  saveBoard({1, false}, {2, false}, {{2, 2, 6, false}});
  ASSERT_NE(start(), nullptr);
  Hexagon* tile = tray(1);
  const eng::Vec2 from = slotCentre(1);
  touches().touchBegan(from);
  touches().touchMoved(from + eng::Vec2(0.2f, -0.2f));
  driver_.frames(15);
  EXPECT_EQ(game()->dragState, 0);
  EXPECT_EQ(tile->getPosition(), game()->leftSlot);
  // A real move lifts it; then the finger goes far below the tray line.
  touches().touchMoved(from + eng::Vec2(1, 1));
  driver_.frames(15);
  const float x = tile->getPositionX();
  touches().touchMoved(from + eng::Vec2(41, -600));
  EXPECT_FLOAT_EQ(tile->getPositionY(), board::kTrayLineY);
  EXPECT_FLOAT_EQ(tile->getPositionX(), x + 40);
  touches().touchEnded(from);
  driver_.frames(2);
  EXPECT_EQ(tile->getPosition(), game()->leftSlot);
}

TEST_F(BoardScreen, ToolTilePreviewDarkensTheTilesItWouldMerge) {
  saveBoard({0, true}, {2, false}, {{2, 1, 3, false}, {2, 2, 3, false}, {0, 0, 5, false}});
  ASSERT_NE(start(), nullptr);
  const int target = cellIndex(2, 3);
  holdAt(1, eng::Vec2(cell(target).x, cell(target).y));
  EXPECT_TRUE(tileOn(2, 1)->mergeMark);
  EXPECT_TRUE(tileOn(2, 2)->mergeMark);
  EXPECT_FALSE(tileOn(0, 0)->mergeMark);
  // Away from the free cells the preview goes.
  moveHeldTo(eng::Vec2(cell(target).x + 300, 600));
  EXPECT_FALSE(tileOn(2, 1)->mergeMark);
  moveHeldTo(eng::Vec2(cell(target).x, cell(target).y));
  EXPECT_TRUE(tileOn(2, 2)->mergeMark);
  touches().touchEnded(heldFinger_);
  EXPECT_FALSE(tileOn(2, 1)->mergeMark);
  EXPECT_FALSE(tileOn(2, 2)->mergeMark);
  // Placed, the tool becomes a 3 and the three merge into a 4 on its cell.
  driver_.wait(0.1f);
  ASSERT_NE(tileOn(2, 3), nullptr);
  EXPECT_EQ(tileOn(2, 3)->number, 4);
  EXPECT_EQ(tileOn(2, 1), nullptr);
}

// --- merging, chains and scoring ---------------------------------------------

TEST_F(BoardScreen, ChainStepsFollowOnTheirTimers) {
  struct Case {
    const char* name;
    Tile secondThree;  // the other 3 beside (2, 1)
    int stepFrames;    // frames from the first step to the second
  };
  const Case cases[] = {
      {"adjacent members: one stage", {2, 3, 3, false}, 43},   // 0.71667 s
      {"a distant member: two stages", {2, 0, 3, false}, 55},  // 0.91667 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveBoard({3, false}, {1, false}, {{2, 1, 3, false}, c.secondThree, {1, 1, 4, false}, {1, 2, 4, false}});
    store().setInt(kKeyScore, 0);
    restart();
    (void)effects();
    dragToCell(1, cellIndex(2, 2));
    const int toFirst = framesUntilNumber(2, 2, 4, 30);
    ASSERT_GE(toFirst, 0);
    EXPECT_TRUE(played(effects(), "audio_add.ogg"));
    EXPECT_EQ(game()->combo, 2);
    const int toSecond = framesUntilNumber(2, 2, 5, 120);
    EXPECT_NEAR(toSecond, c.stepFrames, 1);
    EXPECT_TRUE(played(effects(), "audio_combo1.ogg"));
    // 27 for the three 3s, then 2 x 36 for the three 4s.
    EXPECT_EQ(game()->score, 27 + 72);
    driver_.wait(2.0f);
    EXPECT_EQ(game()->combo, 1);
    EXPECT_EQ(text(game()->scoreText), "99");
    EXPECT_EQ(store().getInt(kKeyScore), 99);
    EXPECT_EQ(game()->ruleBoard().tiles.size(), 1u);
    // The second step is saved with its points: a restart would not merge
    // and score it again.
    EXPECT_EQ(board::parseBoardText(boardFile(), game()->ruleBoard().cells).saved.tiles, game()->ruleBoard().tiles);
    EXPECT_TRUE(occupancyMatchesTiles());
    EXPECT_TRUE(tileOn(2, 2)->isVisible());
    EXPECT_GE(store().getInt(kKeyMaxNumber), 5);
  }
}

TEST_F(BoardScreen, ScoreCountsUpAtMostOnePointAFrame) {
  struct Case {
    int number;
    int points;
  };
  const Case cases[] = {{5, 45}, {1, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    saveBoard({c.number, false}, {c.number, false}, {{2, 1, c.number, false}, {2, 3, c.number, false}});
    store().setInt(kKeyScore, 0);
    store().setInt(kKeyMaxScore, 0);
    rp()->classicLaunchBest = 0;
    restart();
    dragToCell(1, cellIndex(2, 2));
    ASSERT_GE(framesUntilNumber(2, 2, c.number + 1, 30), 0);
    int frames = 0;
    int last = game()->shownScore;
    while (game()->shownScore < c.points && frames < 200) {
      driver_.frames(1);
      ++frames;
      EXPECT_LE(game()->shownScore - last, 1);
      EXPECT_EQ(text(game()->scoreText), std::to_string(game()->shownScore));
      last = game()->shownScore;
    }
    EXPECT_EQ(game()->shownScore, c.points);
    EXPECT_GE(frames + 1, c.points);
    EXPECT_GE((frames + 1) * eng::testing::Driver::kFrame, 0.2f - 1e-4f);
    driver_.wait(0.3f);
    EXPECT_EQ(store().getInt(kKeyScore), c.points);
    EXPECT_EQ(rp()->classicLaunchBest, c.points);
    EXPECT_EQ(store().getInt(kKeyMaxScore), c.points);
  }
}

TEST_F(BoardScreen, OverlappingCountUpsStillAddAtMostOnePointAFrame) {
  // A placed 8 merges the 8s into a 9 (72 points, 72 frames of counting);
  // the 9 merges with three 9s 43 frames later (186 points) while the
  // first count-up still runs.
  saveBoard(
      {8, false}, {1, false},
      {{0, 2, 2, false}, {1, 1, 9, false}, {2, 1, 8, false}, {2, 3, 8, false}, {3, 2, 9, false}, {3, 3, 9, false}});
  store().setInt(kKeyScore, 0);
  ASSERT_NE(start(), nullptr);
  dragToCell(1, cellIndex(2, 2));
  int last = game()->shownScore;
  int frames = 0;
  bool overlapped = false;
  while (game()->shownScore < 258 && frames < 600) {
    driver_.frames(1);
    ++frames;
    EXPECT_LE(game()->shownScore - last, 1) << "frame " << frames;
    last = game()->shownScore;
    overlapped |= game()->score == 258 && game()->shownScore < 72;
  }
  EXPECT_TRUE(overlapped);
  EXPECT_EQ(game()->shownScore, 258);
  driver_.wait(0.2f);
  EXPECT_EQ(text(game()->scoreText), "258");
  EXPECT_EQ(store().getInt(kKeyScore), 258);
}

// --- undo --------------------------------------------------------------------

TEST_F(BoardScreen, UndoRestoresBoardTrayScoreAndOccupancyThenOnlyTaps) {
  const std::vector<Tile> before = {{2, 1, 2, false}, {2, 3, 2, false}, {4, 4, 8, false}};
  saveBoard({2, false}, {5, false}, before);
  store().setInt(kKeyScore, 50);
  store().setInt(kKeyMoney, 1000);
  ASSERT_NE(start(), nullptr);
  dragToCell(1, cellIndex(2, 2));
  driver_.wait(1.5f);
  ASSERT_EQ(tileOn(2, 2)->number, 3);
  EXPECT_EQ(game()->score, 50 + 18);
  const int drawnAfter = tray(1)->number;
  EXPECT_EQ(text(game()->rollbackPrice), "100");

  (void)effects();
  press(game()->rollbackBtn);
  driver_.frames(2);
  EXPECT_TRUE(played(effects(), "audio_btn.ogg"));
  EXPECT_EQ(tilesByCell(), (std::vector<Tile>{{2, 1, 2, false}, {2, 3, 2, false}, {4, 4, 8, false}}));
  EXPECT_EQ(tray(1)->number, 2);
  EXPECT_EQ(tray(2)->number, 5);
  EXPECT_EQ(game()->score, 50);
  EXPECT_EQ(text(game()->scoreText), "50");
  EXPECT_TRUE(occupancyMatchesTiles());
  EXPECT_EQ(store().getInt(kKeyMoney), 900);
  EXPECT_EQ(store().getInt(kKeyRollbackUseCount), 1);
  EXPECT_EQ(store().getInt(kKeyRollbackAllUseCount), 1);
  EXPECT_EQ(text(game()->rollbackPrice), "200");
  EXPECT_EQ(store().getInt(kKeyScore), 50);
  EXPECT_EQ(board::parseBoardText(boardFile(), game()->ruleBoard().cells).saved.tiles.size(), 3u);

  // Nothing left to undo: a tap sound and no charge.
  press(game()->rollbackBtn);
  driver_.frames(2);
  EXPECT_TRUE(played(effects(), "audio_tap.ogg"));
  EXPECT_EQ(store().getInt(kKeyMoney), 900);

  // The tile made next repeats the one drawn after the undone move.
  dragToCell(1, cellIndex(0, 0));
  driver_.wait(1.0f);
  EXPECT_EQ(tray(1)->number, drawnAfter);
}

TEST_F(BoardScreen, UndoThatCannotRunChargesNothing) {
  struct Case {
    const char* name;
    int money;
    bool tutorialDone;
    const char* opened;  // "" for none
    const char* sound;
  };
  const Case cases[] = {
      {"too few coins", 99, true, "store", "lack_coin.ogg"},
      {"tutorial not done", 1000, false, "", "audio_tap.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveBoard({1, false}, {1, false}, {{2, 2, 6, false}});
    store().setInt(kKeyMoney, c.money);
    store().setBool(kKeyJiaocheng, c.tutorialDone);
    opened_.clear();
    restart();
    dragToCell(1, cellIndex(0, 0));
    driver_.wait(0.5f);
    const std::vector<Tile> after = tilesByCell();
    (void)effects();
    press(game()->rollbackBtn);
    driver_.frames(2);
    EXPECT_TRUE(played(effects(), c.sound));
    EXPECT_EQ(tilesByCell(), after);
    EXPECT_EQ(store().getInt(kKeyMoney), c.money);
    EXPECT_EQ(store().getInt(kKeyRollbackUseCount), 0);
    EXPECT_EQ(opened_,
              (std::string(c.opened).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened}));
  }
}

TEST_F(BoardScreen, UndoDuringTheCountUpNeitherShowsNorStoresTheUndonePoints) {
  saveBoard({5, false}, {5, false}, {{2, 1, 5, false}, {2, 3, 5, false}});
  store().setInt(kKeyScore, 10);
  store().setInt(kKeyMoney, 1000);
  ASSERT_NE(start(), nullptr);
  dragToCell(1, cellIndex(2, 2));
  ASSERT_GE(framesUntilNumber(2, 2, 6, 30), 0);
  driver_.frames(10);
  ASSERT_GT(game()->shownScore, 10);
  ASSERT_LT(game()->shownScore, 55);
  press(game()->rollbackBtn);
  driver_.wait(1.5f);
  EXPECT_EQ(game()->score, 10);
  EXPECT_EQ(game()->shownScore, 10);
  EXPECT_EQ(text(game()->scoreText), "10");
  EXPECT_EQ(store().getInt(kKeyScore), 10);
}

// --- hammer ------------------------------------------------------------------

TEST_F(BoardScreen, HammerBlowIsPaidFromTheStoredCoinsAndCanBeUndone) {
  saveBoard({1, false}, {2, false}, {{2, 2, 6, false}, {0, 0, 9, false}});
  store().setInt(kKeyMoney, 1000);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(text(game()->zhadanPrice), "150");
  press(game()->zhadanBtn);
  driver_.frames(2);
  ASSERT_TRUE(game()->hammerMode);
  EXPECT_TRUE(tileOn(0, 0)->hammerIcon->isVisible());
  // Coins that arrive while targeting are kept.
  store().setInt(kKeyMoney, store().getInt(kKeyMoney) + 500);
  (void)effects();
  press(tileOn(0, 0)->hammerIcon);
  driver_.frames(2);
  EXPECT_EQ(tileOn(0, 0), nullptr);
  EXPECT_FALSE(game()->hammerMode);
  EXPECT_EQ(store().getInt(kKeyMoney), 1350);
  EXPECT_EQ(text(game()->coinText), "1350");
  EXPECT_EQ(store().getInt(kKeyChuiziUseCount), 1);
  EXPECT_EQ(store().getInt(kKeyChuiziAllUseCount), 1);
  EXPECT_EQ(text(game()->zhadanPrice), "300");
  EXPECT_TRUE(occupancyMatchesTiles());
  EXPECT_EQ(boardFile().find("\"i\":0,\"j\":0"), std::string::npos);
  // Undo brings the smashed tile back; the hammer's coins stay spent.
  press(game()->rollbackBtn);
  driver_.frames(2);
  ASSERT_NE(tileOn(0, 0), nullptr);
  EXPECT_EQ(tileOn(0, 0)->number, 9);
  EXPECT_EQ(store().getInt(kKeyMoney), 1250);
}

TEST_F(BoardScreen, HammerButtonPresses) {
  struct Case {
    const char* name;
    int money;
    int uses;
    int presses;
    bool targeting;
    const char* opened;
    const char* sound;
  };
  const Case cases[] = {
      {"first blow affordable", 150, 0, 1, true, "", "audio_btn.ogg"},
      {"second blow needs 300", 299, 1, 1, false, "store", "lack_coin.ogg"},
      {"pressed again: off, free", 1000, 0, 2, false, "", "audio_btn.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveBoard({1, false}, {2, false}, {{2, 2, 6, false}});
    store().setInt(kKeyMoney, c.money);
    store().setInt(kKeyChuiziUseCount, c.uses);
    opened_.clear();
    restart();
    (void)effects();
    for (int p = 0; p < c.presses; ++p) {
      press(game()->zhadanBtn);
      driver_.frames(1);
    }
    EXPECT_EQ(game()->hammerMode, c.targeting);
    EXPECT_EQ(tileOn(2, 2)->hammerMode, c.targeting);
    EXPECT_TRUE(played(effects(), c.sound));
    EXPECT_EQ(store().getInt(kKeyMoney), c.money);
    EXPECT_EQ(opened_,
              (std::string(c.opened).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened}));
  }
}

TEST_F(BoardScreen, AnUndoPressedBeforeThePostDropStepIsIgnored) {
  saveBoard({2, false}, {5, false}, {{2, 1, 2, false}, {2, 3, 2, false}, {4, 4, 8, false}});
  store().setInt(kKeyMoney, 1000);
  ASSERT_NE(start(), nullptr);
  // A first move leaves something to undo.
  dragToCell(2, cellIndex(0, 0));
  driver_.wait(1.0f);
  ASSERT_FALSE(game()->rollbackSnapshot.empty());
  (void)effects();
  dragToCell(1, cellIndex(2, 2));
  ASSERT_TRUE(game()->postDropPending);
  pressNow(game()->rollbackBtn);
  EXPECT_FALSE(played(effects(), "audio_btn.ogg"));
  driver_.wait(1.5f);
  // The drop went on as if nothing was pressed: the three 2s merged.
  ASSERT_NE(tileOn(2, 2), nullptr);
  EXPECT_EQ(tileOn(2, 2)->number, 3);
  EXPECT_EQ(game()->score, 18);
  EXPECT_EQ(store().getInt(kKeyMoney), 1000);
  EXPECT_EQ(store().getInt(kKeyRollbackUseCount), 0);
  EXPECT_FALSE(played(effects(), "audio_rollback.ogg"));
}

TEST_F(BoardScreen, AfterGameOverUndoAndTheHammerDoNothing) {
  saveBoard({30, false}, {1, false}, allButTheFirstCell());
  store().setInt(kKeyMoney, 1000);
  // With a video ready the full board stays under the pre-game-over screen.
  setVideoReady(true);
  ASSERT_NE(start(), nullptr);
  dragToCell(1, 0);
  driver_.wait(0.5f);
  ASSERT_TRUE(game()->gameOverHandled);
  ASSERT_FALSE(boardFileExists());
  const std::vector<std::string> openedAtGameOver = opened_;
  std::size_t onScreen = 0;
  for (eng::Node* child : game()->getChildren())
    if (auto* t = dynamic_cast<Hexagon*>(child); t && t->i >= 0) ++onScreen;
  (void)effects();
  for (eng::Node* button : {static_cast<eng::Node*>(game()->rollbackBtn), static_cast<eng::Node*>(game()->zhadanBtn),
                            static_cast<eng::Node*>(game()->rollbackBtn)}) {
    press(button);
    driver_.wait(0.3f);
    EXPECT_TRUE(effects().empty());
    EXPECT_FALSE(game()->hammerMode);
    EXPECT_EQ(store().getInt(kKeyMoney), 1000);
    EXPECT_EQ(store().getInt(kKeyRollbackUseCount), 0);
    EXPECT_FALSE(boardFileExists());
    EXPECT_EQ(opened_, openedAtGameOver);
    std::size_t now = 0;
    for (eng::Node* child : game()->getChildren())
      if (auto* t = dynamic_cast<Hexagon*>(child); t && t->i >= 0) ++now;
    EXPECT_EQ(now, onScreen);
  }
  // Both buttons show that they cannot act.
  ASSERT_NE(game()->rollbackDisabled, nullptr);
  ASSERT_NE(game()->zhadanDisabled, nullptr);
  EXPECT_TRUE(game()->rollbackDisabled->isVisible());
  EXPECT_TRUE(game()->zhadanDisabled->isVisible());
}

TEST_F(BoardScreen, ToolButtonsShowWhenTheyCannotActAndHopWhenTheyCan) {
  saveBoard({1, false}, {2, false}, {{2, 2, 6, false}});
  store().setInt(kKeyMoney, 1000);
  ASSERT_NE(start(), nullptr);
  ASSERT_NE(game()->rollbackDisabled, nullptr);
  ASSERT_NE(game()->zhadanDisabled, nullptr);
  ASSERT_NE(game()->rollbackIcon, nullptr);
  ASSERT_NE(game()->zhadanIcon, nullptr);
  // Nothing to undo yet; a tile to smash.
  EXPECT_TRUE(game()->rollbackDisabled->isVisible());
  EXPECT_FALSE(game()->zhadanDisabled->isVisible());

  // Within ten seconds the hammer's icon hops; the disabled undo's does not.
  const float hammerY = game()->zhadanIcon->getPositionY();
  const float undoY = game()->rollbackIcon->getPositionY();
  float hammerRise = 0, undoRise = 0;
  for (int f = 0; f < 10 * 60; ++f) {
    driver_.frames(1);
    hammerRise = std::max(hammerRise, game()->zhadanIcon->getPositionY() - hammerY);
    undoRise = std::max(undoRise, game()->rollbackIcon->getPositionY() - undoY);
  }
  EXPECT_GT(hammerRise, 40.0f);
  EXPECT_EQ(undoRise, 0.0f);

  // A move gives undo something to take back; smashing the last tile leaves
  // the hammer nothing.
  dragToCell(1, cellIndex(0, 0));
  driver_.wait(1.0f);
  EXPECT_FALSE(game()->rollbackDisabled->isVisible());
  press(game()->zhadanBtn);
  driver_.frames(1);
  press(tileOn(2, 2)->hammerIcon);
  driver_.frames(1);
  press(game()->zhadanBtn);
  driver_.frames(1);
  press(tileOn(0, 0)->hammerIcon);
  driver_.frames(2);
  ASSERT_TRUE(game()->ruleBoard().tiles.empty());
  EXPECT_TRUE(game()->zhadanDisabled->isVisible());
}

TEST_F(BoardScreen, ATouchOnATrayTileEndsHammerTargeting) {
  for (int slot : {1, 2}) {
    SCOPED_TRACE(slot == 1 ? "left tile" : "right tile");
    saveBoard({1, false}, {2, false}, {{2, 2, 6, false}, {0, 0, 9, false}});
    store().setInt(kKeyMoney, 1000);
    restart();
    press(game()->zhadanBtn);
    driver_.frames(1);
    ASSERT_TRUE(game()->hammerMode);
    touches().touchBegan(slotCentre(slot));
    EXPECT_FALSE(game()->hammerMode);
    EXPECT_FALSE(tileOn(2, 2)->hammerMode);
    EXPECT_FALSE(tileOn(0, 0)->hammerMode);
    touches().touchEnded(slotCentre(slot));
    driver_.frames(2);
    EXPECT_EQ(store().getInt(kKeyMoney), 1000);
    EXPECT_EQ(game()->ruleBoard().tiles.size(), 2u);
  }
}

// --- saved board and game over -----------------------------------------------

TEST_F(BoardScreen, AMoveSurvivesARestart) {
  saveBoard({4, false}, {3, true}, {{2, 2, 6, false}, {1, 1, 2, false}});
  store().setInt(kKeyScore, 40);
  ASSERT_NE(start(), nullptr);
  dragToCell(1, cellIndex(4, 4));
  driver_.wait(1.0f);
  const std::vector<Tile> tiles = game()->ruleBoard().tiles;
  const TileValue left{tray(1)->number, tray(1)->isTool};
  const TileValue right{tray(2)->number, tray(2)->isTool};
  restart();
  EXPECT_EQ(game()->ruleBoard().tiles, tiles);
  EXPECT_EQ((TileValue{tray(1)->number, tray(1)->isTool}), left);
  EXPECT_EQ((TileValue{tray(2)->number, tray(2)->isTool}), right);
  EXPECT_EQ(text(game()->scoreText), "40");
  EXPECT_TRUE(occupancyMatchesTiles());
}

TEST_F(BoardScreen, LastFreeCellEndsTheGameUnlessItMerges) {
  // Every cell but (2, 2) holds a tile and nothing forms a group; the two
  // 20s beside the free cell merge with a third 20 placed there.
  const int freeCell = cellIndex(2, 2);
  std::vector<Tile> full;
  int n = 1;
  for (int c = 0; c < 19; ++c) {
    if (c == freeCell) continue;
    const board::Cell at = cell(c);
    const bool pair = (at.i == 2 && at.j == 1) || (at.i == 2 && at.j == 3);
    full.push_back({at.i, at.j, pair ? 20 : n++, false});
  }
  struct Case {
    const char* name;
    int placed;
    bool video;
    bool over;
    const char* opened;
  };
  const Case cases[] = {
      {"merge frees cells", 20, false, false, ""},
      {"no merge, no video", 30, false, true, "over"},
      {"no merge, a video ready", 30, true, true, "beforeOver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveBoard({c.placed, false}, {1, false}, full);
    store().setInt(kKeyScore, 77);
    setVideoReady(c.video);
    opened_.clear();
    restart();
    dragToCell(1, freeCell);
    driver_.wait(0.2f);
    EXPECT_EQ(game()->gameOverHandled, c.over);
    EXPECT_EQ(boardFileExists(), !c.over);
    EXPECT_EQ(opened_,
              (std::string(c.opened).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened}));
    if (c.over) {
      EXPECT_EQ(store().getInt(kKeyScore), 0);
      EXPECT_EQ(rp()->classicFinalScore, 77);
      // Handed to the game-over screen, the game screen has left; the
      // pre-game-over screen shows over the full board.
      EXPECT_EQ(game()->getParent() != nullptr, c.video);
    } else {
      EXPECT_EQ(tileOn(2, 2)->number, 21);
      EXPECT_GT(store().getInt(kKeyScore), 77);
    }
  }
}

TEST_F(BoardScreen, AFullBoardFoundAtStartEndsTheGameUnlessItsFirstScanMerges) {
  // A full board whose end was cut short; with three 20s on it the first
  // scan merges and the game goes on.
  struct Case {
    const char* name;
    bool group;
    bool video;
    bool over;
    const char* opened;
  };
  const Case cases[] = {
      {"no group, no video", false, false, true, "over"},
      {"no group, a video ready", false, true, true, "beforeOver"},
      {"a group merges", true, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Tile> full;
    for (int k = 0; k < 19; ++k) full.push_back({cell(k).i, cell(k).j, c.group && k < 3 ? 20 : 30 + k, false});
    saveBoard({1, false}, {2, false}, full);
    store().setInt(kKeyScore, 77);
    setVideoReady(c.video);
    opened_.clear();
    restart();
    EXPECT_EQ(game()->gameOverHandled, c.over);
    EXPECT_EQ(opened_,
              (std::string(c.opened).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened}));
    EXPECT_EQ(boardFileExists(), !c.over);
    if (c.over) {
      EXPECT_EQ(rp()->classicFinalScore, 77);
      EXPECT_EQ(store().getInt(kKeyScore), 0);
    } else {
      EXPECT_LT(game()->ruleBoard().tiles.size(), 19u);
      EXPECT_GT(game()->score, 77);
    }
  }
}

TEST_F(BoardScreen, WithoutEndOfGameScreensTheFullBoardStaysInView) {
  ScreenRegistry::instance().install(ScreenId::GameOver, {});
  std::vector<Tile> full;
  for (int c = 1; c < 19; ++c) full.push_back({cell(c).i, cell(c).j, c + 1, false});
  saveBoard({30, false}, {1, false}, full);
  setVideoReady(false);
  ASSERT_NE(start(), nullptr);
  dragToCell(1, 0);
  driver_.wait(0.2f);
  EXPECT_TRUE(game()->gameOverHandled);
  EXPECT_NE(game()->getParent(), nullptr);
  EXPECT_FALSE(boardFileExists());
  EXPECT_TRUE(logged("game-over"));
  // The tray tiles can no longer be picked up.
  const Hexagon* left = tray(1);
  driver_.drag(slotCentre(1).x, slotCentre(1).y, 600, 1500, 0.3f);
  EXPECT_EQ(left->getPosition(), game()->leftSlot);
}

TEST_F(BoardScreen, GiftBoxShowsAfterTwoMinutesWithAVideoAndHidesWhenTapped) {
  saveBoard({1, false}, {2, false}, {{2, 2, 6, false}});
  store().setInt(kKeyGiftboxTimeCount, 119);
  setVideoReady(true);
  ASSERT_NE(start(), nullptr);  // one counted second: 120, not yet
  EXPECT_FALSE(game()->giftTouchArea->isVisible());
  driver_.wait(1.0f);  // 121
  EXPECT_TRUE(game()->giftTouchArea->isVisible());
  press(game()->giftTouchArea);
  driver_.frames(1);
  EXPECT_FALSE(game()->giftTouchArea->isVisible());
  EXPECT_EQ(opened_, std::vector<std::string>{"gift"});
  driver_.wait(2.0f);
  EXPECT_FALSE(game()->giftTouchArea->isVisible());
}

}  // namespace
