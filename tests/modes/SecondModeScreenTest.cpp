// The second mode's screen as a player meets it: the tray of a current and a
// next tile, placements and the slide, the delete tool, undo, the share
// prompt, the saved game and game over, with the classic game's saves left
// alone throughout.
#include <filesystem>

#include "SecondModeFixture.h"
#include "board/gameLayer.h"
#include "scene/Label.h"
#include "scene/SkeletonAnimation.h"
#include "ui/Text.h"

namespace {

using board::Tile;
using board::TileValue;
using secondmode::SecondModeFixture;
using Names = std::vector<std::string>;

constexpr TileValue kTool{0, true};
TileValue v(int number) {
  return {number, false};
}

// Two tiles far from (2, 2) and (3, 3), where the tests place.
const std::vector<Tile> kQuiet = {{4, 4, 9, false}, {0, 0, 8, false}};

// Every cell but (2, 2) holds a tile of its own number, except that (2, 1)
// and (2, 3) hold 40: a 40 placed on (2, 2) merges, anything else fills the
// board.
std::vector<Tile> boardWithOneHole() {
  std::vector<Tile> tiles;
  int n = 100;
  for (const auto& [i, j] : board::classicCellCoordinates()) {
    if (i == 2 && j == 2) continue;
    tiles.push_back({i, j, i == 2 && (j == 1 || j == 3) ? 40 : n++, false});
  }
  return tiles;
}

class SecondModeScreen : public SecondModeFixture {
 protected:
  // A whole move: the drop, the post-drop step and the slide.
  void placeOn(int i, int j) {
    dragToCell(i, j);
    driver_.wait(0.6f);
  }
  void tapDelete() {
    press(game()->deleteBtn);
    driver_.wait(0.8f);
  }
  [[nodiscard]] std::string priceText(const char* name) const {
    auto* t = dynamic_cast<eng::ui::Text*>(eng::ui::seekNodeByName(game()->layoutRoot(), name));
    return t ? t->getString() : "<none>";
  }
};

TEST_F(SecondModeScreen, ANewGameHasItsTrayCaptionAndOwnKeys) {
  store().setInt(kKeyMaxScoreSingle, 500);
  store().setInt(kKeyMaxScore, 900);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(rp()->gameMode, 1);
  EXPECT_TRUE(rp()->singleRunning);
  EXPECT_TRUE(store().getBool(kKeyOpenSingle));
  EXPECT_EQ(store().getInt(kKeyBeforeMaxScoreSingle), 500);
  EXPECT_EQ(game()->bestText->getString(), "500");

  ASSERT_NE(current(), nullptr);
  ASSERT_NE(next(), nullptr);
  EXPECT_EQ(current()->getTag(), 1);
  EXPECT_EQ(current()->getPosition(), eng::Vec2(kW / 2 - 97, 475));
  EXPECT_TRUE(current()->isVisible());
  EXPECT_EQ(next()->getTag(), 2);
  EXPECT_EQ(next()->getPosition(), eng::Vec2(kW / 2 - 97 + 408, 475));
  EXPECT_FLOAT_EQ(next()->getScale(), 0.6f);
  EXPECT_TRUE(next()->greyed);
  EXPECT_TRUE(next()->isVisible());
  ASSERT_NE(game()->nextLabel, nullptr);
  EXPECT_EQ(game()->nextLabel->getString(), "NEXT");
  EXPECT_EQ(game()->nextLabel->getPosition(), eng::Vec2(kW / 2 + 368.5f, 425));

  // The new game is saved at once, with its tray and a score of 0.
  const board::SavedBoard s = saved();
  EXPECT_EQ(*s.left, valueOf(current()));
  EXPECT_EQ(*s.right, valueOf(next()));
  EXPECT_EQ(s.tiles.size(), game()->boardHexagons.size());
  EXPECT_EQ(store().getInt(kKeyScoreSingle), 0);
  EXPECT_FALSE(eng::FileUtils::instance().exists(dir_ / RuntimeParam::kClassicBoardFile));
}

TEST_F(SecondModeScreen, ASavedGameComesBackAndItsNextTileFollows) {
  saveGame(v(3), kTool, kQuiet);
  store().setInt(kKeyScoreSingle, 77);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(valueOf(current()), v(3));
  EXPECT_EQ(valueOf(next()), kTool);
  EXPECT_EQ(game()->score, 77);
  EXPECT_EQ(game()->scoreText->getString(), "77");
  EXPECT_EQ(game()->boardHexagons.size(), 2u);

  placeOn(2, 2);
  // The tool tile slid over and keeps its flag.
  EXPECT_EQ(valueOf(current()), kTool);
  EXPECT_EQ(*saved().left, kTool);
}

// The appear effects at start show the tiles the game goes on with: a saved
// tool tile as next plays the grey tool animation, and a restored current
// tile its own colour.
TEST_F(SecondModeScreen, TheAppearEffectsShowTheRestoredTiles) {
  struct Case {
    const char* name;
    TileValue current, next;
    const char* currentAnimation;
    const char* nextAnimation;
  };
  const Case cases[] = {
      {"numbers", v(3), v(4), "5", "5"},
      {"tool tiles", kTool, kTool, "6", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveGame(c.current, c.next, kQuiet);
    ASSERT_NE(start(0), nullptr);
    std::vector<std::pair<eng::Vec2, std::string>> shown;
    for (eng::Node* child : game()->getChildren()) {
      if (auto* anim = dynamic_cast<eng::SkeletonAnimation*>(child); anim && anim->getLocalZOrder() == 9999)
        shown.emplace_back(anim->getPosition(), anim->getCurrentAnimationName());
    }
    const std::vector<std::pair<eng::Vec2, std::string>> expected = {
        {eng::Vec2(kW / 2, 475 + 113), c.currentAnimation},
        {eng::Vec2(kW / 2 - 97 + 408 + 97, 475 + 113), c.nextAnimation}};
    EXPECT_EQ(shown, expected);
    // The tiles show once their effects have ended.
    EXPECT_FALSE(current()->isVisible());
    driver_.wait(1.0f);
    EXPECT_TRUE(current()->isVisible());
    EXPECT_TRUE(next()->isVisible());
    EXPECT_EQ(valueOf(next()), c.next);
  }
}

TEST_F(SecondModeScreen, ADamagedSavedGameIsSetAsideAndANewOneStarts) {
  const std::string valid = board::writeBoardText(v(3), v(4), kQuiet);
  struct Case {
    const char* name;
    std::string text;  // empty: a folder in the file's place
  };
  const Case cases[] = {
      {"not JSON", "this is no board"},
      {"cut short", valid.substr(0, valid.size() - 7)},
      {"a tile on no cell", board::writeBoardText(v(3), v(4), {{9, 9, 2, false}})},
      {"a folder in its place", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / RuntimeParam::kSingleBoardFile);
    std::filesystem::remove_all(dir_ / "single.txt.damaged");
    if (c.text.empty()) {
      std::filesystem::create_directory(dir_ / RuntimeParam::kSingleBoardFile);
    } else {
      dir_.put(RuntimeParam::kSingleBoardFile, c.text);
    }
    store().setInt(kKeyScoreSingle, 500);
    store().setInt(kKeyDeleteUseCount, 3);
    store().setInt(kKeyRollbackUseCountSingle, 2);
    store().setInt(kKeyScore, 33);
    store().setInt(kKeyRollbackUseCount, 4);
    ASSERT_NE(start(), nullptr);

    // Kept aside as it was, and a new game in its place.
    ASSERT_TRUE(std::filesystem::exists(dir_ / "single.txt.damaged"));
    if (!c.text.empty()) {
      EXPECT_EQ(dir_.get("single.txt.damaged"), c.text);
    }
    EXPECT_EQ(saved().tiles.size(), game()->boardHexagons.size());
    EXPECT_EQ(game()->score, 0);
    EXPECT_EQ(store().getInt(kKeyScoreSingle), 0);
    EXPECT_EQ(store().getInt(kKeyDeleteUseCount), 0);
    EXPECT_EQ(store().getInt(kKeyRollbackUseCountSingle), 0);
    // The classic game's are not this mode's to reset.
    EXPECT_EQ(store().getInt(kKeyScore), 33);
    EXPECT_EQ(store().getInt(kKeyRollbackUseCount), 4);
  }
}

TEST_F(SecondModeScreen, ATrayWithoutBoardTilesStartsAtZero) {
  saveGame(v(3), v(4), {});
  store().setInt(kKeyScoreSingle, 450);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(game()->score, 0);
  EXPECT_EQ(store().getInt(kKeyScoreSingle), 0);
  EXPECT_FALSE(saved().tiles.empty());
}

TEST_F(SecondModeScreen, APlacementHandsTheNextTileOverAfterTheSlide) {
  store().setInt(kKeyMoney, 1000);
  for (const TileValue next : {v(5), kTool}) {
    SCOPED_TRACE(next.isTool ? "tool tile next" : "number tile next");
    saveGame(v(1), next, kQuiet);
    ASSERT_NE(start(), nullptr);
    Hexagon* placed = current();
    dragToCell(2, 2);
    driver_.wait(0.1f);
    // Mid-slide: the tile is on the board, the tray still moving, and the
    // tools ignore presses entirely.
    EXPECT_EQ(tileOn(2, 2), placed);
    EXPECT_FALSE(game()->inputEnabled);
    EXPECT_FALSE(game()->deleteBtn->isTouchEnabled());
    (void)effects();
    press(game()->deleteBtn);
    press(undoButton());
    EXPECT_EQ(effects(), Names{});
    EXPECT_EQ(store().getInt(kKeyMoney), 1000);
    EXPECT_EQ(openedNames(), Names{});

    driver_.wait(0.5f);
    EXPECT_EQ(valueOf(current()), next);
    EXPECT_EQ(current()->getPosition(), eng::Vec2(kW / 2 - 97, 475));
    EXPECT_TRUE(current()->isVisible());
    EXPECT_TRUE(game()->inputEnabled);
    EXPECT_TRUE(game()->deleteBtn->isTouchEnabled());
    const board::SavedBoard s = saved();
    EXPECT_EQ(*s.left, next);
    EXPECT_EQ(*s.right, valueOf(game()->nextHexagon.get()));
    EXPECT_EQ(s.tiles.size(), 3u);
  }
}

TEST_F(SecondModeScreen, EachDeletionCostsDoubleAndTheNextTileSlidesOver) {
  saveGame(v(1), v(2), kQuiet);
  store().setInt(kKeyMoney, 1000);
  ASSERT_NE(start(), nullptr);
  placeOn(2, 2);
  const std::size_t snapshotTiles = game()->rollbackSnapshot.tiles.size();
  int money = 1000;
  for (const int price : {10, 20, 40, 80}) {
    SCOPED_TRACE(price);
    EXPECT_EQ(priceText("Text_5"), std::to_string(price));
    const TileValue slidIn = valueOf(next());
    (void)effects();
    tapDelete();
    money -= price;
    EXPECT_EQ(store().getInt(kKeyMoney), money);
    EXPECT_EQ(game()->coinText->getString(), std::to_string(money));
    EXPECT_EQ(valueOf(current()), slidIn);
    const Names sounds = effects();
    EXPECT_TRUE(has(sounds, "throw.ogg"));
    EXPECT_TRUE(has(sounds, "pop.ogg"));
    EXPECT_EQ(*saved().left, slidIn);
  }
  EXPECT_EQ(priceText("Text_5"), "160");
  EXPECT_EQ(store().getInt(kKeyDeleteUseCount), 4);
  EXPECT_EQ(store().getInt(kKeyDeleteAllUseCount), 4);
  // The board and the undo snapshot are as the placement left them.
  EXPECT_EQ(game()->boardHexagons.size(), 3u);
  EXPECT_EQ(game()->rollbackSnapshot.tiles.size(), snapshotTiles);
}

TEST_F(SecondModeScreen, DeletePressesAndDrops) {
  struct Case {
    const char* name;
    int money;
    bool badge;
    bool drop;
    TileValue current;
    bool deleted;
    Names opened;
  };
  const Case cases[] = {
      {"tap with exactly the price", 10, false, false, v(1), true, {}},
      {"tap with too few coins", 9, false, false, v(1), false, {"storeLayer"}},
      {"tap on the help badge", 1000, true, false, v(1), false, {"helpPageLayer(3)"}},
      {"drop on the help badge", 1000, true, true, v(1), false, {"helpPageLayer(0)"}},
      {"drop with coins", 50, false, true, v(1), true, {}},
      {"drop with too few coins", 5, false, true, v(1), false, {"storeLayer"}},
      {"a tool tile", 50, false, false, kTool, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveGame(c.current, v(6), kQuiet);
    store().setInt(kKeyMoney, c.money);
    store().setInt(kKeyDeleteUseCount, 0);
    store().setBool(kKeyDeleteHelp, !c.badge);
    ASSERT_NE(start(), nullptr);
    clearOpened();
    (void)effects();
    if (c.drop) {
      dragToDeleteButton();
    } else {
      press(game()->deleteBtn);
    }
    driver_.wait(0.8f);
    EXPECT_EQ(openedNames(), c.opened);
    EXPECT_EQ(store().getInt(kKeyMoney), c.deleted ? c.money - 10 : c.money);
    EXPECT_EQ(store().getInt(kKeyDeleteUseCount), c.deleted ? 1 : 0);
    EXPECT_EQ(valueOf(current()), c.deleted ? v(6) : c.current);
    // A tile that stays is back on its slot and may be picked up.
    EXPECT_EQ(current()->getPosition(), eng::Vec2(kW / 2 - 97, 475));
    EXPECT_TRUE(game()->inputEnabled);
    EXPECT_EQ(game()->boardHexagons.size(), 2u);
    const Names sounds = effects();
    if (c.badge) {
      EXPECT_TRUE(store().getBool(kKeyDeleteHelp));
      EXPECT_TRUE(has(sounds, "audio_btn.ogg"));
    }
    if (!c.deleted && !c.badge) {
      EXPECT_TRUE(has(sounds, "lack_coin.ogg"));
    }
  }
}

// A merge's animation ends while a deletion is under way: the tile that is
// still flying must not be picked up before the slide has ended.
TEST_F(SecondModeScreen, AMergeEndingDuringADeletionLeavesTheTrayLocked) {
  saveGame(v(2), v(5), {{2, 1, 2, false}, {2, 3, 2, false}, {0, 0, 9, false}});
  store().setInt(kKeyMoney, 100);
  ASSERT_NE(start(), nullptr);
  dragToCell(2, 2);
  // The drop's slide is over, the merge still animating.
  driver_.wait(0.1f);
  while (game()->model().sliding()) driver_.frames(1);
  // The merged tile shows only at its burst.
  ASSERT_FALSE(tileOn(2, 2)->isVisible());
  press(game()->deleteBtn);
  ASSERT_EQ(store().getInt(kKeyMoney), 90);
  bool lockedThroughout = true;
  for (int f = 0; f < 30; ++f) {
    driver_.frames(1);
    lockedThroughout = lockedThroughout && !game()->inputEnabled;
  }
  EXPECT_TRUE(lockedThroughout);
  driver_.wait(0.5f);
  EXPECT_TRUE(game()->inputEnabled);
  EXPECT_EQ(tileOn(2, 2)->number, 3);
}

TEST_F(SecondModeScreen, OnAnEmptyBoardTheButtonIsDimmerAndStillDeletes) {
  // A lone tool tile fizzles at start, leaving the board empty.
  saveGame(v(1), v(2), {{2, 2, 0, true}});
  store().setInt(kKeyMoney, 100);
  ASSERT_NE(start(), nullptr);
  ASSERT_TRUE(game()->boardHexagons.empty());
  EXPECT_EQ(game()->deleteBtn->getOpacity(), 200);
  tapDelete();
  EXPECT_EQ(valueOf(current()), v(2));
  EXPECT_EQ(store().getInt(kKeyMoney), 90);
  placeOn(2, 2);
  EXPECT_EQ(game()->deleteBtn->getOpacity(), 255);
}

TEST_F(SecondModeScreen, CoinsThatArriveDuringTheGameAreKeptByADeletion) {
  saveGame(v(1), v(2), kQuiet);
  store().setInt(kKeyMoney, 100);
  ASSERT_NE(start(), nullptr);
  // A purchase lands without the screen having shown it.
  store().setInt(kKeyMoney, 600);
  tapDelete();
  EXPECT_EQ(store().getInt(kKeyMoney), 590);
  EXPECT_EQ(game()->coinText->getString(), "590");
}

TEST_F(SecondModeScreen, UndoBringsBackThePlacedTileThenOnlyTaps) {
  saveGame(v(1), v(2), kQuiet);
  store().setInt(kKeyMoney, 1000);
  store().setInt(kKeyScoreSingle, 40);
  store().setInt(kKeyRollbackUseCount, 3);
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(priceText("Text_5_0"), "100");
  placeOn(2, 2);
  const TileValue slidIn = valueOf(next());
  tapDelete();  // 2 goes; slidIn is current
  ASSERT_EQ(valueOf(current()), slidIn);
  const int afterDelete = store().getInt(kKeyMoney);

  (void)effects();
  press(undoButton());
  driver_.wait(0.1f);
  // The placement is undone: its tile current again, and next the tile that
  // slid in for the deleted one.
  EXPECT_EQ(valueOf(current()), v(1));
  EXPECT_EQ(valueOf(next()), slidIn);
  EXPECT_EQ(game()->boardHexagons.size(), 2u);
  EXPECT_EQ(game()->score, 40);
  EXPECT_EQ(store().getInt(kKeyMoney), afterDelete - 100);
  EXPECT_EQ(store().getInt(kKeyRollbackUseCountSingle), 1);
  EXPECT_EQ(store().getInt(kKeyRollbackAllUseCount), 1);
  EXPECT_EQ(store().getInt(kKeyRollbackUseCount), 3);
  EXPECT_TRUE(has(effects(), "back.ogg"));
  driver_.frames(1);
  EXPECT_EQ(priceText("Text_5_0"), "200");
  EXPECT_EQ(*saved().left, v(1));
  EXPECT_EQ(*saved().right, slidIn);

  // Nothing left to undo: the tap sound, no charge.
  press(undoButton());
  EXPECT_EQ(effects(), Names{"audio_tap.ogg"});
  EXPECT_EQ(store().getInt(kKeyMoney), afterDelete - 100);
}

TEST_F(SecondModeScreen, ARecordTileAboveNineOpensTheShareDialogOnce) {
  // Two 9s beside (2, 2), where a third one merges them into 10; two 10s
  // beside (3, 3) for the 11.
  struct Case {
    const char* name;
    int stored;  // "maxNumber_single" before
    int placed;
    bool share;
  };
  const Case cases[] = {
      {"10 the first time", 9, 9, true},
      {"10 again", 10, 9, false},
      {"11 the first time", 10, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = c.placed;
    saveGame(v(n), v(1), {{2, 1, n, false}, {2, 3, n, false}, {0, 0, 3, false}});
    store().setInt(kKeyMaxNumberSingle, c.stored);
    ASSERT_NE(start(), nullptr);
    (void)effects();
    (void)javaCalls();
    dragToCell(2, 2);
    driver_.wait(0.5f);
    EXPECT_EQ(game()->sharePending, c.share);
    if (c.share) {
      EXPECT_FALSE(game()->inputEnabled);
    }
    driver_.wait(1.0f);
    const Names calls = javaCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "saAAU"), c.share ? 1 : 0);
    EXPECT_EQ(has(effects(), "audio_share.ogg"), c.share);
    EXPECT_EQ(store().getInt(kKeyMaxNumberSingle), std::max(c.stored, n + 1));
    // The board takes touches again afterwards.
    driver_.wait(1.0f);
    EXPECT_FALSE(game()->sharePending);
    EXPECT_TRUE(game()->inputEnabled);
  }
}

TEST_F(SecondModeScreen, TheLastCellEndsTheGameUnlessItMerges) {
  struct Case {
    const char* name;
    int placed;
    bool video;
    bool over;
    Names opened;
  };
  const Case cases[] = {
      {"a merge frees cells", 40, false, false, {}},
      {"no merge, no video", 7, false, true, {"overLayer"}},
      {"no merge, a video ready", 7, true, true, {"beforeOverLayer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveGame(v(c.placed), v(2), boardWithOneHole());
    store().setInt(kKeyScoreSingle, 77);
    setVideoReady(c.video);
    ASSERT_NE(start(), nullptr);
    clearOpened();
    dragToCell(2, 2);
    driver_.wait(0.2f);
    EXPECT_EQ(game()->gameOverHandled, c.over);
    EXPECT_EQ(openedNames(), c.opened);
    // The slide still plays, but its end saves nothing and arms no tile.
    driver_.wait(1.0f);
    EXPECT_EQ(savedExists(), !c.over);
    if (c.over) {
      EXPECT_EQ(store().getInt(kKeyScoreSingle), 0);
      EXPECT_EQ(rp()->singleFinalScore, 77);
      EXPECT_FALSE(game()->inputEnabled);
      EXPECT_EQ(game()->getParent() != nullptr, c.video);
      EXPECT_EQ(rp()->singleRunning, c.video);
      if (c.video) {
        // Under the offer the tools of the finished game do nothing.
        store().setInt(kKeyMoney, 1000);
        (void)effects();
        press(game()->deleteBtn);
        press(undoButton());
        driver_.wait(1.0f);
        EXPECT_EQ(effects(), Names{});
        EXPECT_EQ(store().getInt(kKeyMoney), 1000);
        EXPECT_FALSE(savedExists());
      }
    } else {
      EXPECT_EQ(tileOn(2, 2)->number, 41);
      EXPECT_GT(store().getInt(kKeyScoreSingle), 77);
    }
  }
}

// The classic game's saves, as a second-mode game must leave them.
struct ClassicSaves {
  std::string file;
  int score, rollback, hammer, best, maxNumber;
  bool operator==(const ClassicSaves&) const = default;
};
// The second mode's.
struct SingleSaves {
  std::string file;
  int score, rollback, deletes, best, maxNumber;
  bool operator==(const SingleSaves&) const = default;
};

TEST_F(SecondModeScreen, EachModeLeavesTheOthersSavesAlone) {
  dir_.put(RuntimeParam::kClassicBoardFile, board::writeBoardText(v(2), v(3), {{1, 1, 5, false}}));
  store().setInt(kKeyScore, 321);
  store().setInt(kKeyRollbackUseCount, 2);
  store().setInt(kKeyChuiziUseCount, 1);
  store().setInt(kKeyMaxScore, 999);
  store().setInt(kKeyMaxNumber, 12);
  store().setInt(kKeyMoney, 5000);
  auto classic = [&] {
    return ClassicSaves{
        dir_.get(RuntimeParam::kClassicBoardFile), store().getInt(kKeyScore),    store().getInt(kKeyRollbackUseCount),
        store().getInt(kKeyChuiziUseCount),        store().getInt(kKeyMaxScore), store().getInt(kKeyMaxNumber)};
  };
  const ClassicSaves classicBefore = classic();

  // A second-mode game with a merge, a deletion, an undo and a game over.
  std::vector<Tile> tiles = boardWithOneHole();
  tiles.erase(std::remove_if(tiles.begin(), tiles.end(), [](const Tile& t) { return t.i == 3 && t.j == 3; }),
              tiles.end());
  saveGame(v(40), v(7), tiles);
  ASSERT_NE(start(), nullptr);
  placeOn(2, 2);
  driver_.wait(2.0f);
  tapDelete();
  press(undoButton());
  driver_.wait(0.5f);
  placeOn(2, 2);
  driver_.wait(2.0f);
  // Whatever is current now fills the board's last cells.
  for (int k = 0; k < 4 && !game()->gameOverHandled; ++k) {
    for (const auto& [i, j] : board::classicCellCoordinates()) {
      if (!tileOn(i, j)) {
        placeOn(i, j);
        driver_.wait(2.0f);
        break;
      }
    }
  }
  ASSERT_TRUE(game()->gameOverHandled);
  EXPECT_EQ(classic(), classicBefore);
  EXPECT_GE(store().getInt(kKeyDeleteUseCount), 1);
  EXPECT_EQ(store().getInt(kKeyRollbackUseCountSingle), 1);

  // And the reverse: a classic game leaves the second mode's saves alone.
  if (game_) game_->removeFromParent();
  game_.reset();
  saveGame(v(1), v(2), kQuiet);
  store().setInt(kKeyScoreSingle, 55);
  store().setInt(kKeyRollbackUseCountSingle, 1);
  store().setInt(kKeyDeleteUseCount, 2);
  store().setInt(kKeyMaxScoreSingle, 800);
  store().setInt(kKeyMaxNumberSingle, 11);
  auto single = [&] {
    return SingleSaves{savedText(),
                       store().getInt(kKeyScoreSingle),
                       store().getInt(kKeyRollbackUseCountSingle),
                       store().getInt(kKeyDeleteUseCount),
                       store().getInt(kKeyMaxScoreSingle),
                       store().getInt(kKeyMaxNumberSingle)};
  };
  const SingleSaves singleBefore = single();
  eng::RefPtr<gameLayer> other(gameLayer::create());
  ASSERT_NE(other, nullptr);
  scene()->addChild(other.get());
  driver_.wait(1.0f);
  const board::TraySlots slots = board::traySlots(kW);
  for (const auto& [i, j] : board::classicCellCoordinates()) {
    if (other->ruleBoard().tileAt(i, j) >= 0) continue;
    const board::Cell c = cell(i, j);
    driver_.drag(slots.leftX + 97, slots.y + 113, c.x + 97, c.y + 113 - 0.8f * 226, 0.5f);
    driver_.wait(1.0f);
    break;
  }
  press(eng::ui::seekNodeByName(other->layoutRoot(), "RollbackBtn"));
  driver_.wait(0.5f);
  // The classic move and its undo were made.
  EXPECT_EQ(store().getInt(kKeyRollbackUseCount), classicBefore.rollback + 1);
  other->removeFromParent();
  EXPECT_EQ(single(), singleBefore);
}

}  // namespace
