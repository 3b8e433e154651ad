// One frame of a busy board screen: the scheduler, the actions and the draw
// list of 500 tile-sized sprites (Director::mainLoop without rasterising).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "actions/Actions.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

using namespace eng;

constexpr int kSprites = 500;

// Builds a running scene of kSprites sprites on a shared 194 x 226 texture;
// with `animated`, each runs an action like the game's (eased hops, a
// breathing pulse, a turn), repeated forever.
void buildScene(bool animated) {
  Director& d = Director::instance();
  d.reset();
  d.setFrameSize({540, 960});
  d.setDesignResolutionSize(1125, 2436, ResolutionPolicy::FixedHeight);
  Scene* scene = Scene::create();
  d.runWithScene(scene);
  Texture* tex = Texture::createWithRgba(194, 226, std::vector<uint8_t>(194 * 226 * 4, 200), "bench/tile");
  for (int i = 0; i < kSprites; ++i) {
    Sprite* s = Sprite::createWithTexture(tex);
    s->setPosition(static_cast<float>(i % 25) * 45, static_cast<float>(i / 25) * 110);
    s->setAnchorPoint({0.5f, 0.5f});
    scene->addChild(s, i % 7);
    if (!animated) continue;
    switch (i % 3) {
      case 0:
        s->runAction(RepeatForever::create(
            Sequence::create({EaseSineInOut::create(MoveBy::create(0.18333f, {0, 50})),
                              EaseSineInOut::create(MoveBy::create(0.21667f, {0, -50})), DelayTime::create(0.1f)})));
        break;
      case 1:
        s->runAction(RepeatForever::create(Sequence::create(
            {EaseSineInOut::create(ScaleTo::create(2, 1.1f)), EaseSineInOut::create(ScaleTo::create(2, 0.9f))})));
        break;
      default:
        s->runAction(RepeatForever::create(Spawn::create(
            {RotateBy::create(1, 90), Sequence::create({FadeTo::create(0.5f, 100), FadeIn::create(0.5f)})})));
        break;
    }
  }
  d.mainLoop(1.0f / 60);  // settle: the pool drains, every action has started
}

void BM_FrameOf500AnimatedSprites(benchmark::State& state) {
  buildScene(true);
  Director& d = Director::instance();
  for (auto _ : state) {
    d.mainLoop(1.0f / 60);
    benchmark::DoNotOptimize(d.renderer().vertices().data());
  }
  state.counters["actions"] = static_cast<double>(d.actionManager().size());
  state.counters["triangles"] = static_cast<double>(d.renderer().triangleCount());
  d.reset();
}
BENCHMARK(BM_FrameOf500AnimatedSprites)->Unit(benchmark::kMicrosecond);

// The same scene standing still: the cost of the tree walk and draw list
// alone, to tell it apart from the actions'.
void BM_FrameOf500StillSprites(benchmark::State& state) {
  buildScene(false);
  Director& d = Director::instance();
  for (auto _ : state) {
    d.mainLoop(1.0f / 60);
    benchmark::DoNotOptimize(d.renderer().vertices().data());
  }
  d.reset();
}
BENCHMARK(BM_FrameOf500StillSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
