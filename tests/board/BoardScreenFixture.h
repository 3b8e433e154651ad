#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "board/Floor.h"
#include "board/GameScreens.h"
#include "board/Hexagon.h"
#include "board/gameLayer.h"
#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"
#include "common/ScratchDir.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "platform/jni/JavaBridge.h"
#include "platform/jni/RecordingJavaBridge.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/SkeletonAnimation.h"
#include "scene/TextureCache.h"
#include "shell/Keys.h"
#include "shell/RuntimeParam.h"
#include "testing/Driver.h"
#include "ui/LayoutLoader.h"

namespace boardscreen {

// A fresh data directory, settings store, director with a running scene
// (540 x 960 window: visible 1370.25 x 2436), recorded sound, a recording
// platform bridge and a fixed clock and seed. The screens the game screen
// opens are recorded by name instead of being built.
class BoardScreenFixture : public ::testing::Test {
 protected:
  static constexpr float kW = 1370.25f;
  static constexpr float kH = 2436.0f;

  void SetUp() override {
    eng::FileUtils::instance().setWritablePath(dir_.path());
    ASSERT_TRUE(eng::SettingsStore::instance().open(dir_ / "settings.sqlite"));
    eng::AudioEngine::instance().useRecordingBackend(true);
    (void)eng::AudioEngine::instance().takeRequests();
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setFrameSize({540, 960});
    d.setDesignResolutionSize(1125, 2436, eng::ResolutionPolicy::FixedHeight);
    scene_ = eng::Scene::create();
    d.runWithScene(scene_);
    RuntimeParam::resetForTests();
    eng::Clock::instance().setFixed(*eng::Clock::parse("2026-03-01 10:00:00"));
    eng::Clock::instance().setSeed(11u);
    previousBridge_ = &eng::javaBridge();
    eng::setJavaBridge(&eng::recordingJavaBridge());
    bridge().clearCalls();
    bridge().clearResults();
    eng::setLogQuiet(true);
    eng::setLogSink([this](std::string_view l) { log_.emplace_back(l); });
    GameScreens& s = GameScreens::instance();
    s.openPause = [this](int) { opened_.push_back("pause"); };
    s.openStore = [this](int) { opened_.push_back("store"); };
    s.openHelp = [this](int page, int) { opened_.push_back("help" + std::to_string(page)); };
    s.openGiftBox = [this](eng::Node*, int) { opened_.push_back("gift"); };
    s.openBeforeOver = [this] { opened_.push_back("beforeOver"); };
    s.openOver = [this](int) { opened_.push_back("over"); };
    store().setBool(kKeyJiaocheng, true);
    // The help badges would take the first press of each tool button.
    store().setBool(kKeyRollbackHelp, true);
    store().setBool(kKeyChuiziHelp, true);
  }

  void TearDown() override {
    game_.reset();
    eng::Director::instance().reset();
    // Textures, parsed layouts and skeletons, and the fonts the texts opened.
    eng::ui::purgeLayoutCache();
    eng::SkeletonAnimation::purgeDataCache();
    eng::TextureCache::instance().removeAll();
    eng::Label::purgeFontCache();
    GameScreens::instance() = GameScreens{};
    eng::setJavaBridge(previousBridge_ == &eng::recordingJavaBridge() ? nullptr : previousBridge_);
    bridge().clearResults();
    eng::setLogSink({});
    eng::setLogQuiet(false);
    eng::Clock::instance().setSeed(std::nullopt);
    eng::SettingsStore::instance().close();
  }

  static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
  static RuntimeParam* rp() { return RuntimeParam::getInstance(); }
  static eng::RecordingJavaBridge& bridge() { return eng::recordingJavaBridge(); }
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
    scene_->addChild(game_.get());
    driver_.wait(settle);
    return game_.get();
  }
  [[nodiscard]] gameLayer* game() const { return game_.get(); }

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
    std::vector<board::Tile> tiles = game_->ruleBoard().tiles;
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
  [[nodiscard]] bool logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  testing_support::ScratchDir dir_;
  eng::testing::Driver driver_;
  eng::Scene* scene_ = nullptr;
  eng::RefPtr<gameLayer> game_;
  std::vector<std::string> opened_;
  std::vector<std::string> log_;
  eng::JavaBridge* previousBridge_ = nullptr;
};

}  // namespace boardscreen
