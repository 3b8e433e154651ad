/*
 * Finds the game screen by comparing node type names with the registry's class names, searching
 * the running scene afresh on each call, so no pointer to the screen is kept between calls.
 */
#include "screens/GameOnStage.h"

#include <string_view>

#include "scene/Director.h"
#include "scene/Scene.h"
#include "screens/ScreenRegistry.h"
#include "shell/RuntimeParam.h"

namespace {

bool isGame(const eng::Node* n, ScreenId id) {
  return std::string_view(n->typeName()) == ScreenRegistry::row(id).className;
}

// Depth-first: a node is tested before its children, and the first match ends the search.
eng::Node* findGame(eng::Node* n) {
  if (isGame(n, ScreenId::Classic) || isGame(n, ScreenId::SecondMode)) return n;
  for (eng::Node* child : n->getChildren())
    if (eng::Node* found = findGame(child)) return found;
  return nullptr;
}

}  // namespace

eng::Node* gameOnStage() {
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  return scene ? findGame(scene) : nullptr;
}

void stopGameOnStage() {
  if (eng::Node* game = gameOnStage()) game->cleanup();
}

void removeGameOnStage() {
  eng::Node* game = gameOnStage();
  if (!game) return;
  RuntimeParam* rp = RuntimeParam::getInstance();
  // The type is read from the node, so this comes before the removal, which may free it.
  if (isGame(game, ScreenId::Classic)) rp->classicRunning = false;
  if (isGame(game, ScreenId::SecondMode)) rp->singleRunning = false;
  game->removeFromParent();
}
