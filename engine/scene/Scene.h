#pragma once
#include "scene/Node.h"

namespace eng {

// The root of a node tree that the director runs. Covers the visible area.
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  [[nodiscard]] const char* typeName() const override { return "Scene"; }

 protected:
  friend CreateAccess;
  Scene() = default;
};

// A full-screen container (the base of every screen).
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
  [[nodiscard]] const char* typeName() const override { return "Layer"; }

 protected:
  friend CreateAccess;
  Layer() = default;
};

// A layer filled with one colour.
class LayerColor : public Layer {
 public:
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool initWithColor(const Color4B& color, float width, float height);
  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "LayerColor"; }

 protected:
  friend CreateAccess;
  LayerColor() = default;
};

// Replaces the running scene through a fade to a colour: the old scene fades
// out during the first half, the new one fades in during the second. The new
// scene enters the stage at the midpoint; when the fade ends it becomes the
// running scene.
class TransitionFade : public Scene {
 public:
  static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
  [[nodiscard]] Scene* inScene() const { return in_.get(); }
  // The director hands over the scene being replaced.
  void setOutgoing(Scene* scene);
  void onEnter() override;
  void onExit() override;
  void visit(Renderer& renderer, const Affine& parentTransform, const DrawState& parentState) override;
  [[nodiscard]] const char* typeName() const override { return "TransitionFade"; }

 protected:
  friend CreateAccess;
  TransitionFade() = default;

 private:
  bool initWithScene(float duration, Scene* scene, const Color3B& color);
  void tick(float dt);
  float duration_ = 0;
  float elapsed_ = 0;
  Color3B color_{0, 0, 0};
  RefPtr<Scene> in_;
  RefPtr<Scene> out_;
  bool swapped_ = false;
  bool finished_ = false;
};

}  // namespace eng
