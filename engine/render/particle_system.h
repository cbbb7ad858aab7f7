// Particle effects (sparks, smoke, confetti): emitted by rate and bursts from a circle or a cone,
// simulated on game time in Update (so a time scale of 0 freezes them), drawn as round quads or
// as a picture. Random values come from world.random(), so a run with one seed repeats exactly.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/renderer.h"

namespace engine {

// A value picked at random in [min, max] for each particle. Prefab form: 2.5 or [1, 3].
struct MinMax {
  float min = 0, max = 0;
  constexpr MinMax() = default;
  constexpr MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a plain number
  constexpr MinMax(float lo, float hi) : min(lo), max(hi) {}
  bool operator==(const MinMax&) const = default;
};
bool ReadField(const FieldReader& r, LoadContext& ctx, MinMax& out);

// `count` particles at once when the cycle's clock reaches `time`. Prefab form:
// {"time": 0, "count": 30}.
struct ParticleBurst {
  float time = 0;
  int count = 0;
  bool operator==(const ParticleBurst&) const = default;
};
bool ReadField(const FieldReader& r, LoadContext& ctx, ParticleBurst& out);

// Circle: from anywhere in a disc of `radius`, outwards. Cone: from a base line of half-width
// `radius` across the object's up axis, heading up within `angle` degrees either side.
enum class ParticleShape { Circle, Cone };
bool ReadField(const FieldReader& r, LoadContext& ctx, ParticleShape& out);  // "circle", "cone"

// Local: particles move with the object. World: once emitted they stay where they are.
enum class SimulationSpace { Local, World };
bool ReadField(const FieldReader& r, LoadContext& ctx, SimulationSpace& out);  // "local", "world"

struct Particle {
  Vec2 position;  // in the simulation space
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  Color color;
};

class ParticleSystem : public Renderer {
 public:
  static constexpr float kGravity = 9.81f;  // world units per second squared, downwards

  float duration = 5;  // length of one emission cycle, seconds
  bool looping = true;
  MinMax startLifetime{1};
  MinMax startSpeed{1};
  MinMax startSize{0.1f};  // diameter, world units
  Color startColor = Color::White();
  bool colorOverLifetime = false;  // on: the colour goes from startColor to endColor
  Color endColor = Color::White();
  float gravityModifier = 0;
  float rateOverTime = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float radius = 0;
  float angle = 25;  // cone half-angle, degrees
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;
  bool playOnAwake = true;
  std::string picture;  // empty: round quads

  const char* TypeName() const override { return "ParticleSystem"; }
  void Awake() override;
  void Update() override;
  void Submit(DrawList& out) override;

  // Starts a new cycle (or resumes after Pause).
  void Play();
  // Freezes emission and every particle until Play.
  void Pause();
  // Ends emission; the particles already out live out their lifetime.
  void Stop();
  // Removes every particle now.
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  // From Play until emission has ended and the last particle has died; false while paused.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return time_; }

 private:
  void EmitBursts(float from, float to, bool includeEnd);
  void Advance(float dt);
  Color ColorAt(const Particle& p) const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float rateCarry_ = 0;  // fractional particles owed by the rate
};

}  // namespace engine
