#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "board/Floor.h"
#include "board/Hexagon.h"
#include "board/gameLayer.h"
#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"
#include "common/GameFixture.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/ScreenRegistry.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "testing/Driver.h"

namespace boardscreen {

// The shared game fixture with the build's resources, plus the game screen:
// the help badges already seen, the tutorial done, and the screens the game
// screen opens recorded by name instead of being built.
class BoardScreenFixture : public testkit::GameFixture {
 protected:
  BoardScreenFixture() : GameFixture({.resources = true}) {}

  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    // The screens the game screen opens are recorded by a short name (the
    // help pages with their page) and built not at all.
    savedOpeners_ = ScreenRegistry::instance().openers();
    const std::pair<ScreenId, const char*> recorded[] = {
        {ScreenId::Pause, "pause"},
        {ScreenId::Store, "store"},
        {ScreenId::HelpPages, "help"},
        {ScreenId::CoinGift1, "gift"},
        {ScreenId::BeforeGameOver, "beforeOver"},
        {ScreenId::GameOver, "over"},
    };
    for (const auto& [id, name] : recorded) {
      ScreenRegistry::instance().install(
          id, [this, id = id, name = name](const OpenArgs& args, eng::Node*) -> eng::Node* {
            opened_.push_back(name + (id == ScreenId::HelpPages ? std::to_string(args.page) : std::string()));
            return nullptr;
          });
    }
    store().setBool(kKeyJiaocheng, true);
    // The help badges would take the first press of each tool button.
    store().setBool(kKeyRollbackHelp, true);
    store().setBool(kKeyChuiziHelp, true);
  }

  void TearDown() override {
    game_.reset();
    GameFixture::TearDown();
    ScreenRegistry::instance().setOpeners(savedOpeners_);
  }

  static void setVideoReady(bool ready) { bridge().setResult("iCSRVG", std::int32_t{ready ? 1 : 0}); }

  // Saves a game for the next screen to load.
  void saveBoard(board::TileValue left, board::TileValue right, const std::vector<board::Tile>& tiles) {
    dir_.put(RuntimeParam::kClassicBoardFile, board::writeBoardText(left, right, tiles));
  }
  [[nodiscard]] std::string boardFile() const { return dir_.get(RuntimeParam::kClassicBoardFile); }
  [[nodiscard]] bool boardFileExists() const {
    return eng::FileUtils::instance().exists(dir_ / RuntimeParam::kClassicBoardFile);
  }

  // Builds the game screen and lets the tray tiles' spawn effects end.
  gameLayer* start(float settle = 1.0f) {
    game_ = gameLayer::create();
    if (!game_) return nullptr;
    scene()->addChild(game_.get());
    driver_.wait(settle);
    return game_.get();
  }
  [[nodiscard]] gameLayer* game() const { return game_.get(); }

  // The tray tile of a slot (1 left, 2 right).
  [[nodiscard]] Hexagon* tray(int slot) const { return (slot == 1 ? game()->leftHexagon : game()->rightHexagon).get(); }
  // The screen is ready for the next move: the post-drop step has run, no
  // chain step is pending (the combo is back to 1 once a re-scan found
  // nothing) and both tray tiles have come out of their spawn effect.
  [[nodiscard]] bool settled() const {
    const gameLayer* g = game();
    return g->gameOverHandled ||
           (g->inputEnabled && !g->postDropPending && g->combo == 1 && tray(1)->isVisible() && tray(2)->isVisible());
  }
  // Presses a widget: a tap at the centre of its box.
  void press(eng::Node* widget) {
    ASSERT_NE(widget, nullptr);
    const eng::Size s = widget->getContentSize();
    const eng::Vec2 at = widget->convertToWorldSpace({s.width / 2, s.height / 2});
    driver_.tap(at.x, at.y);
  }

  // Centre of a tray slot (1 left, 2 right) and of a cell by list index.
  [[nodiscard]] static eng::Vec2 slotCentre(int slot) {
    const board::TraySlots s = board::traySlots(kW);
    return {(slot == 1 ? s.leftX : s.rightX) + 97.0f, s.y + 113.0f};
  }
  [[nodiscard]] static board::Cell cell(int index) {
    return board::classicCells(kW, kH)[static_cast<std::size_t>(index)];
  }
  [[nodiscard]] static int cellIndex(int i, int j) {
    const auto cells = board::classicCells(kW, kH);
    for (std::size_t c = 0; c < cells.size(); ++c)
      if (cells[c].i == i && cells[c].j == j) return static_cast<int>(c);
    return -1;
  }

  // Drags the tray tile of `slot` with the driver so that, with the lift,
  // it ends over the cell with list index `cellIdx`, and lets go.
  void dragToCell(int slot, int cellIdx, float seconds = 0.5f) {
    const eng::Vec2 from = slotCentre(slot);
    const board::Cell c = cell(cellIdx);
    // The lift puts the tile's centre 0.8 tile heights above the finger.
    const eng::Vec2 to(c.x + 97.0f, c.y + 113.0f - 0.8f * 226.0f);
    driver_.drag(from.x, from.y, to.x, to.y, seconds);
  }

  // Effects played since the last call, as file names.
  static std::vector<std::string> effects() {
    std::vector<std::string> out;
    for (const auto& r : eng::AudioEngine::instance().takeRequests())
      if (r.kind == "effect") out.push_back(r.path);
    return out;
  }
  static bool played(const std::vector<std::string>& list, const std::string& file) {
    for (const auto& f : list)
      if (f == "Ogg/" + file) return true;
    return false;
  }

  // The rule-side board of the screen, sorted by cell for comparisons.
  [[nodiscard]] std::vector<board::Tile> tilesByCell() const {
    const board::Board& b = game_->ruleBoard();
    std::vector<board::Tile> tiles(b.tiles.begin(), b.tiles.end());
    std::sort(tiles.begin(), tiles.end(),
              [](const board::Tile& a, const board::Tile& b) { return a.i != b.i ? a.i < b.i : a.j < b.j; });
    return tiles;
  }
  // Every cell is occupied exactly when a board tile stands on it.
  [[nodiscard]] bool occupancyMatchesTiles() const {
    const board::Board b = game_->ruleBoard();
    for (const board::Cell& c : b.cells)
      if (c.occupied != (b.tileAt(c.i, c.j) >= 0)) return false;
    return true;
  }

  eng::RefPtr<gameLayer> game_;
  std::vector<std::string> opened_;
  ScreenRegistry::Openers savedOpeners_;
};

}  // namespace boardscreen
