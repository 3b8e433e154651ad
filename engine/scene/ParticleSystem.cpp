/*
 * Builds a particle emitter from a property list and then simulates and draws it. Creation reads
 * the file, turns the parsed dict into a checked config, and init finds the picture and schedules
 * updates. Each update ages and moves the living particles, emits new ones from a fractional
 * budget, and stops the system once its duration is over. Drawing only reads that state and sends
 * one batch of quads to the renderer. The particle limit ties the two together, because the quads
 * are addressed with 16-bit indices.
 */
#include "scene/ParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "base/Create.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/TextureCache.h"

namespace eng {
namespace {

// Quads are indexed with 16 bits: four corners a particle.
constexpr int kMaxParticles = 16000;

// A uniform random number in [-1, 1].
float randomMinus1To1() {
  return 2.0f * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) - 1.0f;
}

// With a zero var no random number is drawn, so the settings that have a variance decide how fast
// the rand sequence is used up.
float vary(float value, float var) {
  return var == 0 ? value : value + var * randomMinus1To1();
}

// Keeps the slash, so a file name can be appended directly: "fx/fire.plist" gives "fx/", and
// "fire.plist" gives an empty string.
std::string dirName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Blend factors as GL numbers: GL_ONE source or destination with
// GL_SRC_ALPHA / GL_ONE gives an additive system.
constexpr double kGlOne = 1;

}  // namespace

// Reads every setting even after a fault, but `why` keeps only the first one, which is what gets
// reported. Absent optional keys leave the value already in `c`, so the defaults are those of the
// struct passed in. On false, `c` may be partly filled and should not be used.
bool ParticleSystem::configFromPlist(const PlistDict& d, ParticleConfig& c, std::string* error) {
  std::string why;
  auto num = [&](const char* key, float& out, bool required, float lo, float hi) {
    auto it = d.find(key);
    if (it == d.end()) {
      if (required && why.empty()) why = std::string("missing \"") + key + "\"";
      return;
    }
    const double* v = std::get_if<double>(&it->second);
    if (!v) {
      if (why.empty()) why = std::string("\"") + key + "\" is not a number";
      return;
    }
    // Both bounds are inclusive. A refused value leaves `out` as it was.
    if (*v < lo || *v > hi) {
      if (why.empty()) why = std::string("\"") + key + "\" is out of range";
      return;
    }
    out = static_cast<float>(*v);
  };
  constexpr float kBig = 1e6f;
  float maxP = 0;
  num("maxParticles", maxP, true, 0, kMaxParticles);
  if (why.empty() && maxP != std::floor(maxP)) why = "\"maxParticles\" is not a whole number";
  c.maxParticles = static_cast<int>(maxP);
  num("duration", c.duration, false, -1, kBig);
  // The range check above lets through everything from -1 up, so fractions such as -0.5 are
  // refused here.
  if (why.empty() && c.duration < 0 && c.duration != -1) why = "\"duration\" must be -1 or at least 0";
  num("particleLifespan", c.life, true, 0, kBig);
  num("particleLifespanVariance", c.lifeVar, false, 0, kBig);
  // Default rate that keeps the system about full: 200 particles living 4 seconds give 50 a
  // second. It needs maxParticles and life already read, and an explicit "emissionRate" then
  // replaces it.
  c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0;
  num("emissionRate", c.emissionRate, false, 0, kBig);
  num("speed", c.speed, false, -kBig, kBig);
  num("speedVariance", c.speedVar, false, 0, kBig);
  num("angle", c.angle, false, -kBig, kBig);
  num("angleVariance", c.angleVar, false, 0, kBig);
  num("gravityx", c.gravity.x, false, -kBig, kBig);
  num("gravityy", c.gravity.y, false, -kBig, kBig);
  num("radialAcceleration", c.radialAccel, false, -kBig, kBig);
  num("radialAccelVariance", c.radialAccelVar, false, 0, kBig);
  num("tangentialAcceleration", c.tangentialAccel, false, -kBig, kBig);
  num("tangentialAccelVariance", c.tangentialAccelVar, false, 0, kBig);
  num("startParticleSize", c.startSize, true, 0, kBig);
  num("startParticleSizeVariance", c.startSizeVar, false, 0, kBig);
  num("finishParticleSize", c.endSize, false, -1, kBig);
  num("finishParticleSizeVariance", c.endSizeVar, false, 0, kBig);
  num("rotationStart", c.startSpin, false, -kBig, kBig);
  num("rotationStartVariance", c.startSpinVar, false, 0, kBig);
  num("rotationEnd", c.endSpin, false, -kBig, kBig);
  num("rotationEndVariance", c.endSpinVar, false, 0, kBig);
  static const char* kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
  for (int i = 0; i < 4; ++i) {
    const std::string ch = kChannels[i];
    num(("startColor" + ch).c_str(), c.startColor[i], false, 0, 1);
    num(("startColorVariance" + ch).c_str(), c.startColorVar[i], false, 0, 1);
    num(("finishColor" + ch).c_str(), c.endColor[i], false, 0, 1);
    num(("finishColorVariance" + ch).c_str(), c.endColorVar[i], false, 0, 1);
  }
  num("sourcePositionVariancex", c.positionVar.x, false, 0, kBig);
  num("sourcePositionVariancey", c.positionVar.y, false, 0, kBig);
  if (auto it = d.find("emitterType"); it != d.end() && why.empty()) {
    const double* v = std::get_if<double>(&it->second);
    if (!v || *v != 0) why = "only \"emitterType\" 0 (gravity) is supported";
  }
  if (d.count("textureImageData") && why.empty()) why = "embedded \"textureImageData\" is not supported";
  // An empty name or a value that is not a text counts as missing too.
  if (auto it = d.find("textureFileName");
      it == d.end() || !std::holds_alternative<std::string>(it->second) || std::get<std::string>(it->second).empty()) {
    if (why.empty()) why = "missing \"textureFileName\"";
  } else {
    c.textureFileName = std::get<std::string>(it->second);
  }
  c.additive = false;
  if (auto it = d.find("blendAdditive"); it != d.end()) {
    const bool* b = std::get_if<bool>(&it->second);
    const double* n = std::get_if<double>(&it->second);
    if (b)
      c.additive = *b;
    else if (n)
      c.additive = *n != 0;
    else if (why.empty())
      why = "\"blendAdditive\" is not a truth value";
  }
  // Can only switch additive blending on: a destination of 1 wins over a false "blendAdditive",
  // and any other value or type changes nothing.
  if (auto it = d.find("blendFuncDestination"); it != d.end()) {
    const double* n = std::get_if<double>(&it->second);
    if (n && *n == kGlOne) c.additive = true;
  }
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  const std::string full = FileUtils::instance().fullPathForFilename(plistFile);
  // A name that resolves to no path is handled like a file that cannot be read.
  std::optional<std::string> text = full.empty() ? std::nullopt : FileUtils::instance().readFile(full);
  if (!text) {
    logf("ParticleSystem: cannot read \"%s\"", plistFile.c_str());
    return nullptr;
  }
  std::string error;
  std::optional<PlistDict> dict = parsePlist(*text, &error);
  ParticleConfig config;
  // `error` is filled by whichever step failed; without a dict the config step is not run, so the
  // parser's message with its line number survives.
  if (!dict || !configFromPlist(*dict, config, &error)) {
    logf("ParticleSystem: \"%s\": %s", plistFile.c_str(), error.c_str());
    return nullptr;
  }
  // The folder is taken from the name as given, not from the resolved path.
  ParticleSystem* ps = createWithConfig(config, dirName(plistFile));
  if (!ps) logf("ParticleSystem: \"%s\" cannot be used", plistFile.c_str());
  return ps;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, const std::string& textureBase) {
  return eng::create<ParticleSystem>(config, textureBase);
}

bool ParticleSystem::init(const ParticleConfig& config, const std::string& textureBase) {
  // Repeated here because a config passed to createWithConfig need not have gone through
  // configFromPlist.
  if (config.maxParticles < 0 || config.maxParticles > kMaxParticles) {
    logf("ParticleSystem: %d particles is beyond the limit of %d", config.maxParticles, kMaxParticles);
    return false;
  }
  config_ = config;
  // The picture beside the particle file first, then by its own name on the
  // search paths; either way the texture cache key is its full path.
  FileUtils& fu = FileUtils::instance();
  TextureCache& cache = TextureCache::instance();
  // Any folder in the picture's name is dropped for this first try: with base "fx/",
  // "img/star.png" is looked for as "fx/star.png", and only then as "img/star.png".
  const std::string beside = textureBase + baseName(config.textureFileName);
  Texture* tex = nullptr;
  // The cache is asked as well, so a texture held under that key is found even when no such file
  // exists.
  if (!textureBase.empty() && (!fu.fullPathForFilename(beside).empty() || cache.getTextureForKey(beside)))
    tex = cache.addImage(beside);
  if (!tex) tex = cache.addImage(config.textureFileName);
  if (!tex) {
    logf("ParticleSystem: picture \"%s\" unavailable", config.textureFileName.c_str());
    return false;
  }
  texture_ = tex;
  // update emits only below maxParticles, so the vector does not have to grow while the system
  // runs.
  particles_.reserve(static_cast<std::size_t>(config.maxParticles));
  scheduleUpdate();
  return true;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

// Dropping the budget means that no fraction of a particle is carried over into a later restart.
void ParticleSystem::stopSystem() {
  active_ = false;
  emitBudget_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitBudget_ = 0;
  particles_.clear();
}

// Adds one particle at its starting state, in the node's space. The caller must have checked that
// there is room below maxParticles.
void ParticleSystem::emitOne() {
  const ParticleConfig& c = config_;
  Particle p;
  p.life = std::max(0.0f, vary(c.life, c.lifeVar));
  p.pos = {vary(0, c.positionVar.x), vary(0, c.positionVar.y)};
  const float a = degToRad(vary(c.angle, c.angleVar));
  const float speed = vary(c.speed, c.speedVar);
  p.vel = {std::cos(a) * speed, std::sin(a) * speed};
  p.radial = vary(c.radialAccel, c.radialAccelVar);
  p.tangential = vary(c.tangentialAccel, c.tangentialAccelVar);
  // Stands in as divisor only, so that a zero lifespan gives finite rates of change. The particle
  // keeps its zero life and is dropped by the next update.
  const float life = p.life > 0 ? p.life : 1;
  for (int i = 0; i < 4; ++i) {
    const float s = std::clamp(vary(c.startColor[i], c.startColorVar[i]), 0.0f, 1.0f);
    const float e = std::clamp(vary(c.endColor[i], c.endColorVar[i]), 0.0f, 1.0f);
    p.color[i] = s;
    // Change per second, so the end value is reached as life runs out: from 1 to 0 over 2 seconds
    // is -0.5.
    p.deltaColor[i] = (e - s) / life;
  }
  p.size = std::max(0.0f, vary(c.startSize, c.startSizeVar));
  // Tested on the setting itself, before any variance, so endSizeVar has no effect in this case.
  if (c.endSize == -1) {
    p.deltaSize = 0;
  } else {
    p.deltaSize = (std::max(0.0f, vary(c.endSize, c.endSizeVar)) - p.size) / life;
  }
  p.spin = vary(c.startSpin, c.startSpinVar);
  p.deltaSpin = (vary(c.endSpin, c.endSpinVar) - p.spin) / life;
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  // Removal from the parent at the end may drop the last other reference; this one keeps the
  // object alive until update returns.
  RefPtr<ParticleSystem> keep(this);
  // Age and move what is out, then emit, so a new particle starts at its
  // emission point.
  std::size_t kept = 0;
  // Survivors are moved to the front in place and keep their order. `kept` never runs ahead of the
  // particle being read, so nothing unread is overwritten.
  for (Particle& p : particles_) {
    p.life -= dt;
    if (p.life <= 0) continue;
    Vec2 radial;
    const float len = p.pos.length();
    // Unit vector away from the emitter's origin. At the origin itself there is no direction, and
    // dividing by a zero length would give NaN.
    if (len > 0) radial = p.pos / len;
    // The radial vector turned 90 degrees counter-clockwise: at (3, 4) radial is (0.6, 0.8) and
    // tangential is (-0.8, 0.6).
    const Vec2 tangential(-radial.y, radial.x);
    const Vec2 accel = config_.gravity + radial * p.radial + tangential * p.tangential;
    // Velocity first, so the position already moves with the new velocity.
    p.vel += accel * dt;
    p.pos += p.vel * dt;
    for (int i = 0; i < 4; ++i) p.color[i] = std::clamp(p.color[i] + p.deltaColor[i] * dt, 0.0f, 1.0f);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.spin += p.deltaSpin * dt;
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (active_) {
    const bool forever = config_.duration < 0;
    // Only the part of this step inside the emitting time counts.
    float emitting = dt;
    // With duration 1, elapsed 0.9 and a step of 0.25, only 0.1 seconds emit.
    if (!forever) emitting = std::max(0.0f, std::min(dt, config_.duration - elapsed_));
    elapsed_ += dt;
    emitBudget_ += static_cast<double>(emitting) * config_.emissionRate;
    // A small allowance so that rates times steps that add up to whole
    // numbers are not lost to rounding.
    while (emitBudget_ >= 1 - 1e-6) {
      // At 10 a second, a step of 0.25 adds 2.5: two particles come out and 0.5 waits for the next
      // step. The budget is spent even when the system is full, so blocked particles are lost
      // instead of bursting out once there is room.
      emitBudget_ -= 1;
      if (particles_.size() < static_cast<std::size_t>(config_.maxParticles)) emitOne();
    }
    // Must follow the emission loop, because stopping clears the budget and would lose the
    // particles due in this last step.
    if (!forever && elapsed_ >= config_.duration) stopSystem();
  }
  if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(Renderer& renderer, const Affine& transform, const DrawState& state) {
  if (particles_.empty() || !texture_) return;
  const float tint[3] = {state.color.r / 255.0f, state.color.g / 255.0f, state.color.b / 255.0f};
  const float fade = state.opacity / 255.0f;
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  vertices.reserve(particles_.size() * 4);
  indices.reserve(particles_.size() * 6);
  // Maps 0..1 to 0..255, rounding to nearest: 0.5 becomes 128.
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (const Particle& p : particles_) {
    const Color4B color(ch(p.color[0] * tint[0]), ch(p.color[1] * tint[1]), ch(p.color[2] * tint[2]),
                        ch(p.color[3] * fade));
    // Invisible particles add no vertices, which is why `base` below comes from the vertex count
    // and not from the particle's index.
    if (color.a == 0 || p.size <= 0) continue;
    const float h = p.size / 2;
    const float r = degToRad(p.spin);
    // Clockwise spin, as node rotations turn.
    const float c = std::cos(r), s = std::sin(r);
    const Vec2 corner[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Fits in 16 bits because kMaxParticles quads make at most 64000 vertices.
    const uint16_t base = static_cast<uint16_t>(vertices.size());
    for (int i = 0; i < 4; ++i) {
      // Rotates the corner about the particle's centre, then moves it there. At 90 degrees the
      // offset (1, 0) becomes (0, -1).
      const Vec2 local(p.pos.x + c * corner[i].x + s * corner[i].y, p.pos.y - s * corner[i].x + c * corner[i].y);
      vertices.push_back({transform.apply(local), color, uv[i][0], uv[i][1]});
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2; with base 8 the indices are 8,
    // 9, 10 and 8, 10, 11.
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(base + i));
  }
  renderer.addTriangles(texture_.get(), vertices.data(), vertices.size(), indices.data(), indices.size(),
                        config_.additive);
}

void ParticleSystem::dumpFields(nlohmann::json& out) const {
  out["texture"] = texture_ ? texture_->key() : std::string();
  out["particles"] = particles_.size();
  out["active"] = active_;
}

}  // namespace eng
