// fuzz_board_file: any bytes as "data.txt" in the writable folder, read the
// way the classic screen reads it when it opens. Nothing may crash or hang;
// a file that is not a saved board is set aside with its bytes untouched and
// a new game starts; whatever happens, the screen then holds at most one
// tile a cell and the file on disk, if any, is a board that loads.
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Log.h"
#include "common/FuzzScratch.h"
#include "base/Ref.h"
#include "board/Hexagon.h"
#include "board/gameLayer.h"
#include "board/rules/Cells.h"
#include "board/rules/SavedBoard.h"
#include "io/FileUtils.h"
#include "io/SettingsStore.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "shell/RuntimeParam.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "board file: %s\n", what);
  std::abort();
}

struct Stage {
  std::string dir;
  eng::Scene* scene = nullptr;
};

Stage& stage() {
  static Stage s = [] {
    Stage out;
    eng::setLogQuiet(true);
    eng::Label::purgeFontCache();
    std::atexit([] { eng::Label::purgeFontCache(); });
    SDL_SetError("start");
    out.dir = fuzzscratch::folder("fuzz-board-file");
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setWritablePath(out.dir);
    files.setResourceRoot(TESSARY_FUZZ_RESOURCES);
    for (const char* p : {"UI", "UIWood", "spine"}) files.addSearchPath(p);
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setFrameSize({54, 96});
    d.setDesignResolutionSize(1125, 2436, eng::ResolutionPolicy::FixedHeight);
    out.scene = eng::Scene::create();
    out.scene->retain();
    d.runWithScene(out.scene);
    return out;
  }();
  return s;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stage& s = stage();
  eng::SettingsStore::instance().close();
  fuzzscratch::clear(s.dir);
  const std::string path = s.dir + RuntimeParam::kClassicBoardFile;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  eng::SettingsStore::instance().openDefault();
  RuntimeParam::resetForTests();
  const std::vector<board::Cell> cells = board::classicCells(eng::Director::instance().getVisibleSize().width,
                                                             eng::Director::instance().getVisibleSize().height);
  const board::LoadStatus expected = board::parseBoardText(bytes, cells).status;

  eng::RefPtr<gameLayer> game(gameLayer::create());
  if (!game) fault("the classic screen cannot be built");
  s.scene->addChild(game.get());
  eng::Director::instance().mainLoop(1.0f / 60);

  if (game->ruleBoard().tiles.size() > cells.size()) fault("more tiles than cells");
  if (expected == board::LoadStatus::Damaged) {
    if (readAll(path + ".damaged") != bytes) fault("a damaged board was not set aside untouched");
  } else if (std::filesystem::exists(path + ".damaged")) {
    fault("a board that loads was set aside");
  }
  const board::LoadResult now = board::parseBoardText(readAll(path), cells);
  // Loaded, or absent (a game that ended at once).
  if (now.status == board::LoadStatus::Damaged) fault("the board on disk does not load after the screen opened");

  game->removeFromParent();
  game = nullptr;
  eng::Director::instance().mainLoop(1.0f / 60);
  eng::AutoreleasePool::instance().drain();
  return 0;
}
