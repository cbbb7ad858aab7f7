/*
 * Turns a clock and a set of ranges into a list of particles, then into draw items. Update runs
 * Advance, which moves and ages the particles already out, removes the dead ones, then works
 * through the emission cycle and calls Emit for bursts and rate. Particles made there therefore
 * start at age zero and first move in the next step. Submit only reads the list.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

Vec2 Rotate(Vec2 v, float degrees) {
  float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The ends may come in either order, since the prefab reader does not sort them: [3, 1] draws from
// 1 to 3.
float Pick(Random& random, MinMax range) {
  return random.Range(std::min(range.min, range.max), std::max(range.min, range.max));
}

// An enum read from a name (case as written in the table) or its number.
template <class E, size_t N>
bool ReadNamed(const FieldReader& r, LoadContext& ctx, E& out, const char* const (&names)[N]) {
  // A number counts only when it is whole and in range: with two names 1 is accepted, while 1.5, 2
  // and -1 fall through to the error and leave `out` untouched.
  if (r.IsNumber()) {
    double v = r.GetNumber();
    if (v >= 0 && v < static_cast<double>(N) && v == std::floor(v)) {
      out = static_cast<E>(static_cast<int>(v));
      return true;
    }
  } else if (r.IsString()) {
    std::string s = r.GetString();
    for (size_t i = 0; i < N; ++i)
      if (s == names[i]) {
        out = static_cast<E>(static_cast<int>(i));
        return true;
      }
  }
  std::string expected;
  for (size_t i = 0; i < N; ++i) expected += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
  ctx.Error("expected one of " + expected);
  return false;
}

}  // namespace

bool ReadField(const FieldReader& r, LoadContext& ctx, MinMax& out) {
  if (r.IsNumber()) {
    out = MinMax(static_cast<float>(r.GetNumber()));
    return true;
  }
  if (r.IsArray() && r.Size() == 2) {
    auto lo = r.At(0), hi = r.At(1);
    if (lo->IsNumber() && hi->IsNumber()) {
      out = MinMax(static_cast<float>(lo->GetNumber()), static_cast<float>(hi->GetNumber()));
      return true;
    }
  }
  ctx.Error("expected a number or [min, max]");
  return false;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, ParticleBurst& out) {
  auto time = r.IsObject() ? r.Member("time") : nullptr;
  auto count = r.IsObject() ? r.Member("count") : nullptr;
  if (!time || !count || !time->IsNumber() || !count->IsNumber() || count->GetNumber() < 0) {
    ctx.Error("expected a burst {\"time\": seconds, \"count\": particles}");
    return false;
  }
  out.time = static_cast<float>(time->GetNumber());
  out.count = static_cast<int>(std::min(count->GetNumber(), 1e6));
  return true;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, ParticleShape& out) {
  static const char* const kNames[] = {"circle", "cone"};
  return ReadNamed(r, ctx, out, kNames);
}

bool ReadField(const FieldReader& r, LoadContext& ctx, SimulationSpace& out) {
  static const char* const kNames[] = {"local", "world"};
  return ReadNamed(r, ctx, out, kNames);
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  if (playing_ && !paused_) Advance(world().time().deltaTime);
}

void ParticleSystem::Play() {
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  time_ = 0;
  rateCarry_ = 0;
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Stop() {
  emitting_ = false;
  paused_ = false;
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
  if (!emitting_) playing_ = false;
}

void ParticleSystem::Emit(int count) {
  Random& random = world().random();
  const bool local = simulationSpace == SimulationSpace::Local;
  for (int k = 0; k < count && static_cast<int>(particles_.size()) < maxParticles; ++k) {
    Particle p;
    // The order of the random draws is part of the result: lifetime, speed, size, then shape.
    // Reordering them changes what a given seed produces.
    p.lifetime = Pick(random, startLifetime);
    float speed = Pick(random, startSpeed);
    p.size = Pick(random, startSize);
    p.color = startColor;
    Vec2 from, dir;
    if (shape == ParticleShape::Circle) {
      float a = random.Range(0.0f, 2 * kPi);
      dir = {std::cos(a), std::sin(a)};
      // The square root spreads points evenly over the disc's area: a value of 0.25 gives half the
      // radius, which encloses a quarter of the area.
      from = dir * (radius * std::sqrt(random.Value()));
    } else {
      from = {random.Range(-1.0f, 1.0f) * radius, 0};
      dir = Rotate({0, 1}, random.Range(-angle, angle));
    }
    if (local) {
      p.position = from;
      p.velocity = dir * speed;
    } else {
      p.position = transform().TransformPoint(from);
      // Only the rotation is applied to the velocity, so the object's scale moves the starting
      // point but not the speed.
      p.velocity = Rotate(dir, transform().rotation()) * speed;
    }
    particles_.push_back(p);
  }
}

// The span is half open so that a burst on the border of two steps fires once: at 0.5 it belongs
// to the step starting there, not the one ending there. No step of the same cycle follows its end,
// so `includeEnd` takes that moment in.
void ParticleSystem::EmitBursts(float from, float to, bool includeEnd) {
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && (b.time < to || (includeEnd && b.time == to))) Emit(b.count);
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0) return;
  Vec2 gravity{0, -kGravity * gravityModifier};
  // Submit turns local particles with the object, so gravity is turned back first and still points
  // down in the world.
  if (simulationSpace == SimulationSpace::Local) gravity = Rotate(gravity, -transform().rotation());
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  // The minimum keeps the loop below from running on, as each extra pass takes a full cycle off
  // `to`. With duration 1, time_ 0.8 and dt 1.5 the passes cover 0.8 to 1, 0 to 1 and 0 to 0.3.
  const float cycle = std::max(duration, 1e-3f);
  float from = time_, to = time_ + dt;
  while (emitting_) {
    float end = std::min(to, cycle);
    EmitBursts(from, end, end >= cycle);
    // At 10 per second and a step of 0.25 s, 2.5 are owed: two come out, 0.5 carries over and the
    // next step emits three.
    rateCarry_ += std::max(rateOverTime, 0.0f) * (end - from);
    float due = std::floor(rateCarry_);
    rateCarry_ -= due;
    // Limited before the cast, because a float beyond the range of int has no defined conversion.
    Emit(static_cast<int>(std::min(due, static_cast<float>(std::max(maxParticles, 0)))));
    if (to < cycle) {
      time_ = to;
      break;
    }
    if (!looping) {
      time_ = cycle;
      emitting_ = false;
      break;
    }
    to -= cycle;
    from = time_ = 0;
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  if (!colorOverLifetime) return p.color;
  return Color::Lerp(p.color, endColor, mathf::Clamp01(p.age / std::max(p.lifetime, 1e-6f)));
}

void ParticleSystem::Submit(DrawList& out) {
  if (particles_.empty()) return;
  // World particles already hold world positions, so only local ones take the object's transform,
  // which then also scales their size.
  const Affine2 toWorld = simulationSpace == SimulationSpace::Local ? transform().localToWorld() : Affine2{};
  for (const Particle& p : particles_) {
    Affine2 at = toWorld * Affine2::TRS(p.position, 0, {1, 1});
    if (picture.empty()) {
      Quad q;
      q.transform = at;
      q.size = {p.size, p.size};
      q.color = ColorAt(p);
      q.circle = true;
      out.FillQuad(DrawList::kWorldLayer, sortingOrder, q);
    } else {
      SpriteDraw s;
      s.picture = picture;
      s.transform = at;
      s.size = {p.size, p.size};
      s.color = ColorAt(p);
      out.Sprite(DrawList::kWorldLayer, sortingOrder, std::move(s));
    }
  }
}

}  // namespace engine
