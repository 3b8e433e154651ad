#include "screens/ScreenCatalog.h"

#include "board/gameLayer.h"
#include "sdk/AttLayer.h"
#include "sdk/gdprLayer.h"

void ScreenCatalog::install() {
  ScreenRegistry& registry = ScreenRegistry::instance();
  registry.install(ScreenId::Consent, [](const OpenArgs&, eng::Node*) -> eng::Node* { return gdprLayer::create(); });
  registry.install(ScreenId::Tracking, [](const OpenArgs&, eng::Node*) -> eng::Node* { return AttLayer::create(); });
  registry.install(ScreenId::Classic, [](const OpenArgs&, eng::Node*) -> eng::Node* { return gameLayer::create(); });
}

std::span<const ScreenCatalog::Table> ScreenCatalog::tables() {
  // Made on the first call, so a screen may build its table in a function
  // (names numbered 1 to 7, say) rather than spell it out.
  static const Table tables[] = {
      {ScreenId::Consent, gdprLayer::kLayout},
      {ScreenId::Tracking, AttLayer::kLayout},
  };
  return tables;
}
