#pragma once
#include <string>
#include <vector>

#include "base/Math.h"
#include "scene/Node.h"
#include "scene/ParticlePlist.h"

namespace eng {

class Texture;

// The emitter settings read from a particle file (gravity mode). Angles in
// degrees counter-clockwise from the +x axis; lengths in design units; times
// in seconds; colours as floats in [0, 1]. Every "...Var" widens the value by
// a uniformly random amount in [-var, +var].
struct ParticleConfig {
  int maxParticles = 0;
  float duration = -1;     // -1: emits until stopped
  float emissionRate = 0;  // particles per second
  float life = 1, lifeVar = 0;
  float speed = 0, speedVar = 0;
  float angle = 0, angleVar = 0;
  Vec2 gravity;
  float radialAccel = 0, radialAccelVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;
  float startSize = 0, startSizeVar = 0;
  float endSize = -1, endSizeVar = 0;  // -1: keeps its start size
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
  float endColor[4] = {1, 1, 1, 0}, endColorVar[4] = {0, 0, 0, 0};
  Vec2 positionVar;
  std::string textureFileName;
  bool additive = false;
};

// A node that emits and draws particles as textured quads (see
// engine/render/FORMATS.md for the file). Particles live in the node's own
// space: moving the node moves the particles already out. Colours are tinted
// by the node's colour and opacity as inherited. Randomness comes from the C
// library's rand, which the game seeds.
//
// Life: the system emits from creation while on stage (updates run every
// frame), for `duration` seconds or until `stopSystem`; particles already
// out live their life. When auto-remove is on, a system that has stopped and
// has no particle left removes itself from its parent (with clean-up) during
// its update. Holds its texture.
class ParticleSystem : public Node {
 public:
  // Null, with a log line naming the file and the fault, when the file is
  // missing, damaged or names a picture that cannot be loaded.
  static ParticleSystem* create(const std::string& plistFile);
  // From settings already read; null when they are unusable or the picture
  // is missing.
  static ParticleSystem* createWithConfig(const ParticleConfig& config, const std::string& textureBase = {});

  // Reads the settings from a property list; false with `error` set when a
  // value is missing, of the wrong type or out of range.
  static bool configFromPlist(const PlistDict& dict, ParticleConfig& out, std::string* error);

  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  [[nodiscard]] bool isAutoRemoveOnFinish() const { return autoRemove_; }
  // Stops emitting; particles already out finish their life.
  void stopSystem();
  // Removes every particle and emits again from the start.
  void resetSystem();
  [[nodiscard]] bool isActive() const { return active_; }
  [[nodiscard]] std::size_t getParticleCount() const { return particles_.size(); }
  [[nodiscard]] const ParticleConfig& getConfig() const { return config_; }
  [[nodiscard]] Texture* getTexture() const { return texture_.get(); }

  void update(float dt) override;
  void onEnter() override;
  void draw(Renderer& renderer, const Affine& transform, const DrawState& state) override;
  [[nodiscard]] const char* typeName() const override { return "ParticleSystem"; }
  void dumpFields(nlohmann::json& out) const override;

 protected:
  friend CreateAccess;
  ParticleSystem() = default;
  ~ParticleSystem() override = default;

 private:
  struct Particle {
    Vec2 pos, vel;
    float radial = 0, tangential = 0;
    float color[4], deltaColor[4];
    float size = 0, deltaSize = 0;
    float spin = 0, deltaSpin = 0;
    float life = 0;
  };
  using Node::init;
  bool init(const ParticleConfig& config, const std::string& textureBase);
  void emitOne();

  ParticleConfig config_;
  RefPtr<Texture> texture_;
  std::vector<Particle> particles_;
  double emitBudget_ = 0;
  float elapsed_ = 0;
  bool active_ = true;
  bool autoRemove_ = false;
};

}  // namespace eng
