#include "screens/ScreenCatalog.h"

#include "board/gameLayer.h"
#include "screens/GameCenterLayer.h"
#include "screens/helpPageLayer.h"
#include "screens/homeLayer.h"
#include "screens/pauseLayer.h"
#include "screens/setLayer.h"
#include "sdk/AttLayer.h"
#include "sdk/gdprLayer.h"

namespace {

template <class T>
ScreenRegistry::Opener plain() {
  return [](const OpenArgs&, eng::Node*) -> eng::Node* { return T::create(); };
}

}  // namespace

void ScreenCatalog::install() {
  ScreenRegistry& registry = ScreenRegistry::instance();
  registry.install(ScreenId::Consent, plain<gdprLayer>());
  registry.install(ScreenId::Tracking, plain<AttLayer>());
  registry.install(ScreenId::Classic, plain<gameLayer>());
  registry.install(ScreenId::Home, plain<homeLayer>());
  registry.install(ScreenId::Pause, plain<pauseLayer>());
  registry.install(ScreenId::Settings, plain<setLayer>());
  registry.install(ScreenId::HelpPages,
                   [](const OpenArgs& args, eng::Node*) -> eng::Node* { return helpPageLayer::create(args.page); });
  registry.install(ScreenId::GameServices, plain<GameCenterLayer>());
}

std::span<const ScreenCatalog::Table> ScreenCatalog::tables() {
  // Made on the first call, so a screen may build its table in a function
  // (names numbered 1 to 7, say) rather than spell it out.
  static const Table tables[] = {
      {ScreenId::Consent, gdprLayer::kLayout},       {ScreenId::Tracking, AttLayer::kLayout},
      {ScreenId::Classic, gameLayer::kLayout},       {ScreenId::Home, homeLayer::kLayout},
      {ScreenId::Pause, pauseLayer::kLayout},        {ScreenId::Settings, setLayer::kLayout},
      {ScreenId::HelpPages, helpPageLayer::kLayout}, {ScreenId::GameServices, GameCenterLayer::kLayout},
  };
  return tables;
}
