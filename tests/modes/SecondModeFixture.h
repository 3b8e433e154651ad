#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "board/Hexagon.h"
#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"
#include "common/GameFixture.h"
#include "common/OpenedScreens.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "modes/gameLayer_single.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "testing/Driver.h"
#include "ui/Widget.h"

namespace secondmode {

// The shared game fixture with the build's resources, plus the second mode's
// screen: the help badges already seen, the tutorial done, and the screens
// it opens recorded instead of built.
class SecondModeFixture : public testkit::GameFixture {
 protected:
  SecondModeFixture() : GameFixture({.resources = true}) {}

  void SetUp() override {
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    opened_.emplace(std::initializer_list<ScreenId>{ScreenId::Pause, ScreenId::Store, ScreenId::HelpPages,
                                                    ScreenId::CoinGift1, ScreenId::BeforeGameOver, ScreenId::GameOver});
    store().setBool(kKeyJiaocheng, true);
    store().setBool(kKeyRollbackHelp, true);
    store().setBool(kKeyDeleteHelp, true);
  }

  void TearDown() override {
    if (game_) game_->removeFromParent();
    game_.reset();
    opened_.reset();
    GameFixture::TearDown();
  }

  static void setVideoReady(bool ready) { bridge().setResult("iCSRVG", std::int32_t{ready ? 1 : 0}); }

  // A saved second-mode game for the next screen to load.
  void saveGame(board::TileValue current, board::TileValue next, const std::vector<board::Tile>& tiles) {
    dir_.put(RuntimeParam::kSingleBoardFile, board::writeBoardText(current, next, tiles));
  }
  [[nodiscard]] std::string savedText() const { return dir_.get(RuntimeParam::kSingleBoardFile); }
  [[nodiscard]] bool savedExists() const {
    return eng::FileUtils::instance().exists(dir_ / RuntimeParam::kSingleBoardFile);
  }
  // The saved game as read back; fails the test when it is not a game.
  [[nodiscard]] board::SavedBoard saved() const {
    const board::LoadResult r = board::parseBoardText(savedText(), board::classicCells(kW, kH));
    EXPECT_EQ(r.status, board::LoadStatus::Loaded) << savedText();
    return r.saved;
  }

  // Builds the screen and lets the tray's appear effects end.
  gameLayer_single* start(float settle = 1.0f) {
    if (game_) game_->removeFromParent();
    game_ = gameLayer_single::create();
    if (!game_) return nullptr;
    scene()->addChild(game_.get());
    driver_.wait(settle);
    return game_.get();
  }
  [[nodiscard]] gameLayer_single* game() const { return game_.get(); }
  [[nodiscard]] Hexagon* current() const { return game()->curHexagon.get(); }
  [[nodiscard]] Hexagon* next() const { return game()->nextHexagon.get(); }
  [[nodiscard]] static board::TileValue valueOf(const Hexagon* tile) {
    return tile ? board::TileValue{tile->number, tile->isTool} : board::TileValue{-1, false};
  }

  [[nodiscard]] static eng::Vec2 currentCentre() { return {kW / 2, board::kTrayLineY + 113.0f}; }
  [[nodiscard]] static board::Cell cell(int i, int j) {
    for (const board::Cell& c : board::classicCells(kW, kH))
      if (c.i == i && c.j == j) return c;
    return {};
  }
  [[nodiscard]] Hexagon* tileOn(int i, int j) const {
    for (Hexagon* t : game()->boardHexagons)
      if (t->i == i && t->j == j) return t;
    return nullptr;
  }

  // Drags the current tile so that, with the lift, it ends over (i, j).
  void dragToCell(int i, int j) {
    const eng::Vec2 from = currentCentre();
    const board::Cell c = cell(i, j);
    driver_.drag(from.x, from.y, c.x + 97.0f, c.y + 113.0f - 0.8f * 226.0f, 0.5f);
  }
  // Drags the current tile sideways onto the delete button and lets go.
  void dragToDeleteButton() {
    const eng::Vec2 from = currentCentre();
    const eng::Vec2 to = centreOf(game()->deleteBtn);
    driver_.drag(from.x, from.y, to.x, from.y, 0.5f);
  }
  void press(eng::Node* widget) {
    ASSERT_NE(widget, nullptr);
    const eng::Vec2 at = centreOf(widget);
    driver_.tap(at.x, at.y);
  }
  [[nodiscard]] static eng::Vec2 centreOf(eng::Node* widget) {
    const eng::Size s = widget->getContentSize();
    return widget->convertToWorldSpace({s.width / 2, s.height / 2});
  }
  [[nodiscard]] eng::ui::Widget* undoButton() const {
    return dynamic_cast<eng::ui::Widget*>(eng::ui::seekNodeByName(game()->layoutRoot(), "RollbackBtn"));
  }

  // Effects played since the last call, file names without "Ogg/".
  static std::vector<std::string> effects() {
    std::vector<std::string> out;
    for (const auto& r : eng::AudioEngine::instance().takeRequests())
      if (r.kind == "effect") out.push_back(r.path.substr(r.path.rfind('/') + 1));
    return out;
  }
  static bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  }
  static std::vector<std::string> javaCalls() {
    std::vector<std::string> out;
    for (const auto& c : bridge().takeCalls()) out.push_back(c.method);
    return out;
  }
  [[nodiscard]] std::vector<std::string> openedNames() const { return opened_->names(); }
  void clearOpened() { opened_->clear(); }

  eng::RefPtr<gameLayer_single> game_;
  std::optional<testing_support::OpenedScreens> opened_;
};

}  // namespace secondmode
