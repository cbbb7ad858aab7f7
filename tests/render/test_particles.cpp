/*
 * Steps a World at 60 frames a second and checks what a ParticleSystem holds afterwards: counts,
 * positions, velocities and colours. The Particles fixture hands out systems that are already
 * playing but emit nothing until a test sets a rate or a burst, and those settings take effect in
 * the next step. Expected numbers follow from game time, so they depend on how many steps have
 * run. The drawing test at the end uses a render scene instead and reads pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "render_fixture.h"

namespace {

using engine::ParticleSystem;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60.0;

class Particles : public ::testing::Test {
 protected:
  // The fixed seed makes the random draws repeat from run to run, which the statistical limits
  // below rely on.
  explicit Particles(uint64_t seed = 7) : world_(std::make_unique<engine::World>(seed)) {}

  // A system that emits only what the test asks for.
  ParticleSystem* Make(engine::World& world, bool play = true) {
    // Play comes before the caller's own settings, yet a burst at time 0 that is set afterwards
    // still comes out in the next step.
    auto* ps = world.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->startLifetime = 1;
    ps->startSpeed = 0;
    if (play) ps->Play();
    return ps;
  }
  ParticleSystem* Make(bool play = true) { return Make(*world_, play); }
  void Run(double seconds) { RunOn(*world_, seconds); }
  static void RunOn(engine::World& world, double seconds) {
    // Rounds to the nearest whole step, since a quotient just under 27 would lose a frame if it
    // were truncated.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.Step(kFrame);
  }
  std::unique_ptr<engine::World> world_;
};

struct BurstCase {
  int count;
  float lifetime;
};

// Particles already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ParticleBursts : public Particles, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(ParticleBursts, GiveTheirCountThenDieAfterTheirLifetime) {
  auto* ps = Make();
  ps->looping = false;
  // Shorter than each lifetime in the cases, so when isPlaying is checked it is the living
  // particles that keep it true, not emission.
  ps->duration = 0.1f;
  ps->startLifetime = GetParam().lifetime;
  ps->bursts = {{0, GetParam().count}};
  world_->Step(kFrame);
  EXPECT_EQ(ps->particleCount(), GetParam().count);
  // For a lifetime of 0.2 s, or 12 frames, this makes 1 + 9 = 10 steps with all alive; the 4 steps
  // that follow reach 14, past the end.
  Run(GetParam().lifetime - 3 * kFrame);
  EXPECT_EQ(ps->particleCount(), GetParam().count);
  EXPECT_TRUE(ps->isPlaying());
  Run(4 * kFrame);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleBursts,
                         ::testing::Values(BurstCase{1, 0.2f}, BurstCase{12, 0.5f}, BurstCase{40, 1.5f}));

TEST_F(Particles, LifetimeRangeGivesEachParticleItsOwn) {
  auto* ps = Make();
  ps->startLifetime = {0.5f, 1.5f};
  ps->bursts = {{0, 200}};
  world_->Step(kFrame);
  // Start values outside the range on the wrong side, so the first particle replaces both.
  float lo = 10, hi = 0;
  for (const auto& p : ps->particles()) lo = std::min(lo, p.lifetime), hi = std::max(hi, p.lifetime);
  EXPECT_GE(lo, 0.5f);
  EXPECT_LE(hi, 1.5f);
  // The range is 1 s wide; a spread of 0.8 s rules out one lifetime shared by the burst.
  EXPECT_GT(hi - lo, 0.8f);
  Run(1.0);  // about half have died
  // After 1 s, lifetimes spread evenly over 0.5 to 1.5 s leave about 100 of the 200; the limits
  // allow for chance.
  EXPECT_GT(ps->particleCount(), 60);
  EXPECT_LT(ps->particleCount(), 140);
}

TEST_F(Particles, RateEmitsThatManyPerSecondOfGameTime) {
  auto* ps = Make();
  ps->rateOverTime = 30;
  ps->startLifetime = 10;
  Run(1.0);
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  // At half speed the next 60 steps are 0.5 s of game time and add 15 particles: 30 + 15 = 45. The
  // lifetime of 10 s keeps the earlier ones in the count.
  world_->SetTimeScale(0.5f);
  Run(1.0);
  EXPECT_NEAR(ps->particleCount(), 45, 1);
}

TEST_F(Particles, LoopingRepeatsBurstsEveryCycleAndOneShotsDoNot) {
  for (bool looping : {true, false}) {
    engine::World world(3);
    auto* ps = Make(world);
    ps->looping = looping;
    ps->duration = 1;
    ps->startLifetime = 10;
    ps->bursts = {{0, 5}, {0.5f, 2}};
    // Bursts fall at 0, 0.5, 1, 1.5, 2 and 2.5 s, so looping gives 3 * 7 = 21 and a one-shot 7.
    // Nothing dies in that time.
    RunOn(world, 2.6);  // cycles start at 0, 1 and 2
    EXPECT_EQ(ps->particleCount(), looping ? 3 * (5 + 2) : 5 + 2) << looping;
    EXPECT_EQ(ps->isEmitting(), looping);
  }
}

TEST_F(Particles, MaxParticlesCapsEmission) {
  auto* ps = Make();
  ps->maxParticles = 8;
  ps->bursts = {{0, 20}};
  world_->Step(kFrame);
  EXPECT_EQ(ps->particleCount(), 8);
  // A direct Emit obeys the same cap as bursts, and a full system takes no more.
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(Particles, PauseFreezesStopLetsThemLiveOutClearEmpties) {
  auto* ps = Make();
  ps->startSpeed = 2;
  ps->rateOverTime = 20;
  ps->startLifetime = 1;
  Run(0.5);
  const int before = ps->particleCount();
  const Vec2 first = ps->particles().front().position;
  ps->Pause();
  Run(0.5);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), before);
  EXPECT_EQ(ps->particles().front().position, first);

  ps->Play();  // resumes
  Run(0.2);
  EXPECT_GT(ps->particleCount(), before);
  ps->Stop();
  const int stopped = ps->particleCount();
  // Emission ran for 0.5 + 0.2 = 0.7 s, so ages go from about 0 to 0.7. Adding 0.45 takes the
  // oldest past the lifetime of 1 s and leaves the youngest near 0.45.
  Run(0.45);  // the oldest reach their lifetime, the youngest not
  EXPECT_LT(ps->particleCount(), stopped);
  EXPECT_GT(ps->particleCount(), 0);
  // Stop ends emission only; the system counts as playing until its last particle dies.
  EXPECT_TRUE(ps->isPlaying());
  Run(1.0);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());

  ps->Play();
  Run(0.3);
  ASSERT_GT(ps->particleCount(), 0);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());  // still emitting
}

TEST_F(Particles, TimeScaleZeroFreezesThem) {
  auto* ps = Make();
  ps->startSpeed = 1;
  ps->rateOverTime = 10;
  Run(0.5);
  const int count = ps->particleCount();
  const Vec2 at = ps->particles().front().position;
  world_->SetTimeScale(0);
  // The world is still stepped 60 times here, but no game time passes.
  Run(1.0);
  EXPECT_EQ(ps->particleCount(), count);
  EXPECT_EQ(ps->particles().front().position, at);
}

TEST_F(Particles, PlayOnAwakeStartsWhenTheObjectFirstBecomesActive) {
  auto* go = world_->CreateGameObject("Fx");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  EXPECT_FALSE(ps->isPlaying());
  go->SetActive(true);
  // True at once, without a step in between.
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Particles, SameSeedSameParticlesOtherSeedOthers) {
  // Each call builds its own world, so equal results can come only from the seed, not from state
  // left by an earlier call. The circle and the speed range both bring random draws into the
  // positions.
  auto positions = [this](uint64_t seed) {
    engine::World world(seed);
    auto* ps = Make(world);
    ps->shape = engine::ParticleShape::Circle;
    ps->radius = 1;
    ps->startSpeed = {0.5f, 2};
    ps->rateOverTime = 40;
    RunOn(world, 0.5);
    std::vector<Vec2> out;
    for (const auto& p : ps->particles()) out.push_back(p.position);
    return out;
  };
  EXPECT_EQ(positions(11), positions(11));
  EXPECT_NE(positions(11), positions(12));
}

TEST_F(Particles, GravityPullsThemDown) {
  auto* ps = Make();
  ps->gravityModifier = 1;
  ps->startLifetime = 5;
  ps->bursts = {{0, 1}};
  // This step emits the particle and the next 60 let it fall for 1 s, so its speed ends near g and
  // its drop near g / 2.
  world_->Step(kFrame);
  Run(1.0);
  const auto& p = ps->particles().front();
  EXPECT_NEAR(p.position.y, -0.5 * ParticleSystem::kGravity, 0.2);  // half g t squared
  EXPECT_NEAR(p.position.x, 0, 1e-4);
  EXPECT_NEAR(p.velocity.y, -ParticleSystem::kGravity, 0.05);
}

struct SpaceCase {
  engine::SimulationSpace space;
  bool followsTheObject;
};

class ParticleSpace : public Particles, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(ParticleSpace, LocalOnesMoveWithTheObjectWorldOnesStay) {
  auto* ps = Make();
  ps->simulationSpace = GetParam().space;
  ps->bursts = {{0, 1}};
  ps->startLifetime = 5;
  ps->transform().SetPosition({1, 2, 0});
  world_->Step(kFrame);
  ps->transform().SetPosition({4, 2, 0});
  world_->Step(kFrame);
  Vec2 p = ps->particles().front().position;
  // Local particles are stored relative to the object and have to go through its transform to be
  // compared in world units. Emitted at x = 1, the local one is seen at 4 after the move and the
  // world one still at 1.
  Vec2 seen = GetParam().space == engine::SimulationSpace::Local ? ps->transform().TransformPoint(p) : p;
  EXPECT_NEAR(seen.x, GetParam().followsTheObject ? 4 : 1, 1e-4);
  EXPECT_NEAR(seen.y, 2, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleSpace,
                         ::testing::Values(SpaceCase{engine::SimulationSpace::Local, true},
                                           SpaceCase{engine::SimulationSpace::World, false}));

TEST_F(Particles, ShapesPlaceAndAimParticles) {
  auto* circle = Make();
  circle->shape = engine::ParticleShape::Circle;
  circle->radius = 0.5f;
  circle->startSpeed = 1;
  circle->bursts = {{0, 100}};
  auto* cone = Make();
  cone->shape = engine::ParticleShape::Cone;
  cone->radius = 0.3f;
  cone->angle = 20;
  cone->startSpeed = 1;
  cone->bursts = {{0, 100}};
  // Particles are read in the step that emits them, before they move: at speed 1 a single frame
  // would carry them 0.017 units, well past the 1e-4 allowed below.
  world_->Step(kFrame);
  for (const auto& p : circle->particles()) {
    EXPECT_LE(p.position.Length(), 0.5f + 1e-4f);
    // Heading straight out from the centre.
    if (p.position.Length() > 1e-3f) {
      // The speed is 1, so a dot product of 1 with the unit direction means the two are parallel.
      // Particles almost at the centre are skipped, having no usable direction.
      EXPECT_NEAR(Vec2::Dot(p.position.Normalized(), p.velocity), 1, 1e-3);
    }
  }
  float widest = 0;
  for (const auto& p : cone->particles()) {
    EXPECT_LE(std::abs(p.position.x), 0.3f + 1e-4f);
    EXPECT_NEAR(p.position.y, 0, 1e-4);
    // x comes first in atan2, so the angle is measured from straight up: velocity (0, 1) gives 0
    // degrees and (1, 0) gives 90.
    float off = std::abs(std::atan2(p.velocity.x, p.velocity.y)) * engine::kRad2Deg;
    EXPECT_LE(off, 20 + 1e-3);
    widest = std::max(widest, off);
  }
  // Without this, a cone that sent everything straight up would pass.
  EXPECT_GT(widest, 15);
}

TEST_F(Particles, ColourGoesFromStartToEndOverLifetime) {
  auto* ps = Make();
  ps->colorOverLifetime = true;
  ps->startColor = engine::Color(1, 0, 0, 1);
  ps->endColor = engine::Color(0, 0, 1, 0);
  ps->bursts = {{0, 1}};
  ps->startLifetime = 1;
  world_->Step(kFrame);
  Run(0.5);
  engine::DrawList list;
  ps->Submit(list);
  ASSERT_EQ(list.items().size(), 1u);
  const engine::Color c = list.items()[0].quad.color;
  // Halfway through a 1 s life each changing channel is at 0.5. One frame shifts it by 1/60, about
  // 0.017, which the tolerance covers.
  EXPECT_NEAR(c.r, 0.5f, 0.03f);
  EXPECT_NEAR(c.b, 0.5f, 0.03f);
  EXPECT_NEAR(c.a, 0.5f, 0.03f);
}

class ParticleDrawing : public render_test::RenderScene {};

TEST_F(ParticleDrawing, DrawsRoundParticles) {
  Screen(60, 60, 3);  // 10 px per unit
  auto* ps = Object("Fx")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->rateOverTime = 0;
  ps->startSpeed = 0;
  // A disc of radius 2. The point (1.6, 1.6) is 2.26 from the centre but inside the 4 x 4 square
  // around it, so a particle drawn as a plain square would fail.
  ps->startSize = 4;
  ps->startColor = engine::Color(0, 1, 0, 1);
  ps->Emit(1);
  render_test::Image img = Frame();
  EXPECT_TRUE(render_test::Near(AtWorld(img, {0, 0}), render_test::kGreen));
  EXPECT_TRUE(render_test::Near(AtWorld(img, {1.9f, 0}), render_test::kGreen));
  EXPECT_TRUE(render_test::Near(AtWorld(img, {1.6f, 1.6f}), render_test::kBlack));  // outside the disc
}

}  // namespace
