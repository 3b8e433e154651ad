// fuzz_layout: any bytes as a layout file. The file is loaded as a screen
// (fitted to the visible size), as a piece of a chosen size, and its
// timeline is made and played for a few frames on the loaded tree. Nothing
// may crash or leak; a file that loads once loads again from the cache.
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Log.h"
#include "common/FuzzScratch.h"
#include "base/Ref.h"
#include "io/FileUtils.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/LayoutLoader.h"
#include "ui/Timeline.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "layout: %s\n", what);
  std::abort();
}

struct Setup {
  std::string file;
  eng::Scene* scene = nullptr;
};

Setup& setup() {
  static Setup s = [] {
    Setup out;
    eng::setLogQuiet(true);
    // The texts' fonts stay open for the whole run; closed at its end, they
    // are not taken for leaks. (Purged once first, so the font cache is made
    // before the handler is registered and still exists when it runs.)
    eng::Label::purgeFontCache();
    std::atexit([] { eng::Label::purgeFontCache(); });
    // SDL keeps its error text in a per-thread buffer made on first use;
    // made here, it is not taken for a leak of the first input.
    SDL_SetError("start");
    const std::string dir = fuzzscratch::folder("fuzz-layout");
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setWritablePath(dir);
    files.setResourceRoot(TESSARY_FUZZ_RESOURCES);
    for (const char* p : {"UI", "UIWood", "spine"}) files.addSearchPath(p);
    out.file = dir + "fuzz.csb";
    eng::Director& d = eng::Director::instance();
    d.reset();
    // A small window keeps drawing cheap; the visible size has the phone's shape.
    d.setFrameSize({54, 96});
    d.setDesignResolutionSize(1125, 2436, eng::ResolutionPolicy::FixedHeight);
    out.scene = eng::Scene::create();
    out.scene->retain();
    d.runWithScene(out.scene);
    return out;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& s = setup();
  {
    std::ofstream out(s.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fault("cannot write the input file");
  }
  eng::ui::purgeLayoutCache();
  eng::Director& d = eng::Director::instance();

  eng::Node* screen = eng::ui::loadLayout(s.file);
  if (screen) {
    s.scene->addChild(screen);
    eng::ui::Timeline* t = eng::ui::playTimeline(screen, s.file, 0, 1 << 20, true);
    for (int frame = 0; frame < 4; ++frame) d.mainLoop(frame < 2 ? 1.0f / 60 : 0.75f);
    if (t) t->gotoFrameAndPause(0);
    screen->removeFromParent();
    if (!eng::ui::loadLayout(s.file)) fault("a layout that loaded once fails from the cache");
  }
  eng::Node* piece = eng::ui::loadLayout(s.file, eng::Size{300, 200});
  if (!screen && piece) fault("a layout loads as a piece but not as a screen");
  if (eng::ui::Timeline* t = eng::ui::createTimeline(s.file); t && piece) {
    piece->runAction(t);
    t->play(0, 10, false);
    piece->stopAllActions();
  }
  eng::AutoreleasePool::instance().drain();
  return 0;
}
