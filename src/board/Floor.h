#pragma once
#include "base/Create.h"
#include "scene/Scene.h"

namespace eng::ui {
class ImageView;
}

// One board cell: a 194 x 226 layer placed by its lower-left corner, built
// from the layout "floor_0.csb" (two stacked pictures "img" and "img_0").
// It shows whether a tile stands on it (`occupied`) or a dragged tile is over
// it (`highlighted`) by the pictures' opacity, re-evaluated every frame.
// Created by the game screen, which holds it in its cell list for its whole
// life.
class Floor : public eng::Layer {
 public:
  // Null when the layout cannot be built.
  static Floor* create(int i, int j);
  void update(float dt) override;

  [[nodiscard]] const char* typeName() const override { return "Floor"; }
  void dumpFields(nlohmann::json& out) const override;

  int i = 0;
  int j = 0;
  bool highlighted = false;
  bool occupied = false;
  eng::ui::ImageView* img = nullptr;
  eng::ui::ImageView* img_0 = nullptr;

 protected:
  friend eng::CreateAccess;
  Floor() = default;
  bool init(int i, int j);
};
