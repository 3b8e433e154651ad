#include "screens/ScreenCatalog.h"

#include "board/gameLayer.h"
#include "sdk/AttLayer.h"
#include "sdk/gdprLayer.h"

namespace {

constexpr ScreenCatalog::Table kTables[] = {
    {ScreenId::Consent, gdprLayer::kLayout},
    {ScreenId::Tracking, AttLayer::kLayout},
};

}  // namespace

void ScreenCatalog::install() {
  ScreenRegistry& registry = ScreenRegistry::instance();
  registry.install(ScreenId::Consent, [](const OpenArgs&, eng::Node*) -> eng::Node* { return gdprLayer::create(); });
  registry.install(ScreenId::Tracking, [](const OpenArgs&, eng::Node*) -> eng::Node* { return AttLayer::create(); });
  registry.install(ScreenId::Classic, [](const OpenArgs&, eng::Node*) -> eng::Node* { return gameLayer::create(); });
}

std::span<const ScreenCatalog::Table> ScreenCatalog::tables() {
  return kTables;
}
