#pragma once
// The stage both scene fuzz targets run on: the built resource folder as the
// resource root (its pictures are cached after their first load), a small
// window of the phone's shape and a running scene.
#include <SDL.h>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace fuzzstage {

inline eng::Scene* stage() {
  static eng::Scene* scene = [] {
    eng::setLogQuiet(true);
    // SDL keeps its error text in a per-thread buffer made on first use;
    // made here, it is not taken for a leak of the first input.
    SDL_SetError("start");
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setResourceRoot(TESSARY_FUZZ_RESOURCES);
    files.addSearchPath("spine");
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setFrameSize({54, 96});
    d.setDesignResolutionSize(1125, 2436, eng::ResolutionPolicy::FixedHeight);
    eng::Scene* s = eng::Scene::create();
    s->retain();
    d.runWithScene(s);
    return s;
  }();
  return scene;
}

}  // namespace fuzzstage
