// fuzz_particles: any bytes as a particle file. Nothing may crash; the
// reader and the settings give a reason when they refuse; a usable system
// runs on stage for a few frames, within its particle limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzStage.h"
#include "base/Ref.h"
#include "scene/ParticlePlist.h"
#include "scene/ParticleSystem.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "particles: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Scene* scene = fuzzstage::stage();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto dict = eng::parsePlist(text, &error);
  if (!dict) {
    if (error.empty()) fault("the reader refused without a reason");
    eng::AutoreleasePool::instance().drain();
    return 0;
  }
  eng::ParticleConfig config;
  error.clear();
  if (!eng::ParticleSystem::configFromPlist(*dict, config, &error)) {
    if (error.empty()) fault("the settings were refused without a reason");
    return 0;
  }
  eng::ParticleSystem* ps = eng::ParticleSystem::createWithConfig(config, "spine/lihua/");
  if (ps) {
    scene->addChild(ps);
    eng::Director& d = eng::Director::instance();
    for (float dt : {1.0f / 60, 0.5f, 1.0f / 60, 3.0f}) {
      d.mainLoop(dt);
      if (ps->getParticleCount() > static_cast<std::size_t>(config.maxParticles)) fault("beyond the particle limit");
    }
    ps->stopSystem();
    d.mainLoop(1.0f / 60);
    ps->resetSystem();
    d.mainLoop(1.0f / 60);
    ps->removeFromParent();
  }
  eng::AutoreleasePool::instance().drain();
  return 0;
}
