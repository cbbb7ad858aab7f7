// One fixed step of the same scene, (a) through the engine (World + Physics2D: transform sync,
// Box2D step, write-back, trigger overlaps of non-dynamic bodies, contact pairs) and (b) as raw
// Box2D: a ragdoll of six bodies on seven hinge joints hanging between two kinematic anchors that
// move every step, a static trigger and the ground.
// Target: the engine's step costs at most 1.2 times the raw one. The last lines print the ratios,
// for World::Step (which also runs every component's fixed/update/late hooks) and for the
// physics system's step alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace {

using engine::Vec2;

// Both sides advance by this step, and their anchor clocks add it too, so the two scenes follow
// the same anchor path.
constexpr float kDt = 0.02f;

enum class Kind { Dynamic, Kinematic, Static };

struct Part {
  const char* name;
  Kind kind;
  Vec2 pos;
  float angleDeg;
  Vec2 half;       // box half size; a circle of radius half.x when `circle`
  bool circle;
  bool sensor;
  float mass;
};

struct Pin {
  int own, connected;  // indices into the parts
  Vec2 at;             // world anchor
  bool limited;
  float lo, hi;        // degrees
};

// Pins and anchors refer to parts by index, so each builder has to create its bodies in the order
// of `parts`.
struct Scene {
  std::vector<Part> parts;
  std::vector<Pin> pins;
  int anchorL = 0, anchorR = 0;
};

// The scene both sides build: anchors 4.4 m apart, arms of two links each, torso and head.
Scene MakeScene() {
  Scene s;
  const Vec2 anchorL{-2.2f, 2}, anchorR{2.2f, 2};
  s.anchorL = 0;
  s.parts.push_back({"AnchorL", Kind::Kinematic, anchorL, 0, {0.15f, 0}, true, false, 0});
  s.anchorR = 1;
  s.parts.push_back({"AnchorR", Kind::Kinematic, anchorR, 0, {0.15f, 0}, true, false, 0});
  s.parts.push_back({"Ground", Kind::Static, {0, -5}, 0, {10, 0.5f}, false, false, 0});
  s.parts.push_back({"Trap", Kind::Static, {0, -2}, 0, {1, 0.3f}, false, true, 0});
  // The size before the push is the index the new part will get: 4 for the torso, then 5 for the
  // head.
  const int torso = static_cast<int>(s.parts.size());
  s.parts.push_back({"Torso", Kind::Dynamic, {0, 0}, 0, {0.3f, 0.4f}, false, false, 2});
  const int head = static_cast<int>(s.parts.size());
  s.parts.push_back({"Head", Kind::Dynamic, {0, 0.65f}, 0, {0.2f, 0.2f}, false, false, 0.6f});
  s.pins.push_back({head, torso, {0, 0.45f}, true, -20, 20});
  for (int side = 0; side < 2; ++side) {
    Vec2 shoulder{side == 0 ? -0.3f : 0.3f, 0.3f};
    Vec2 hand = side == 0 ? anchorL : anchorR;
    // For the left arm this is (-1.9, 1.7), about 2.55 long at 138.2 degrees. A quarter of that,
    // 0.64, is the half length of one link, so two links span shoulder to hand.
    Vec2 arm = hand - shoulder;
    float angle = std::atan2(arm.y, arm.x) * engine::kRad2Deg;
    Vec2 half{arm.Length() / 4, 0.08f};
    const int upper = static_cast<int>(s.parts.size());
    // Centres at one and three quarters of the arm make the links meet at its midpoint, where the
    // elbow pin goes.
    s.parts.push_back({side == 0 ? "UpperArmL" : "UpperArmR", Kind::Dynamic, shoulder + arm * 0.25f, angle, half, false,
                       false, 0.3f});
    const int fore = static_cast<int>(s.parts.size());
    s.parts.push_back({side == 0 ? "ForeArmL" : "ForeArmR", Kind::Dynamic, shoulder + arm * 0.75f, angle, half, false,
                       false, 0.3f});
    s.pins.push_back({torso, upper, shoulder, true, -60, 60});
    s.pins.push_back({upper, fore, shoulder + arm * 0.5f, false, 0, 0});
    s.pins.push_back({fore, side == 0 ? s.anchorL : s.anchorR, hand, false, 0, 0});
  }
  return s;
}

// Where an anchor is at game time t: a slow figure around its rest point.
Vec2 AnchorAt(Vec2 rest, float phase, float t) {
  return rest + Vec2{0.3f * std::sin(2 * t + phase), 0.2f * std::sin(3 * t + phase)};
}

// --- (a) through the engine ---

struct AnchorMover : engine::Component {
  engine::Rigidbody2D* rb = nullptr;
  Vec2 rest;
  float phase = 0;
  double time = 0;
  // The clock advances before it is used, so the first target is for t = 0.02, as in
  // RawScene::Step. `rb` must be set before the first call.
  void FixedUpdate() override {
    time += kDt;
    rb->MovePosition(AnchorAt(rest, phase, static_cast<float>(time)));
  }
};

class EngineScene {
 public:
  EngineScene() {
    engine::log::SetEcho(false);
    physics_ = &engine::Physics2D::Of(world_);
    Scene s = MakeScene();
    engine::GameObject* character = world_.CreateGameObject("Character");
    std::vector<engine::GameObject*> objects;
    for (const Part& p : s.parts) {
      bool inCharacter = p.kind != Kind::Static;
      engine::GameObject* go = world_.CreateGameObject(p.name, inCharacter ? character : nullptr);
      go->transform().SetPosition(p.pos);
      go->transform().SetRotation(p.angleDeg);
      if (p.kind != Kind::Static) {
        auto* rb = go->AddComponent<engine::Rigidbody2D>();
        rb->SetBodyType(p.kind == Kind::Dynamic ? engine::RigidbodyType2D::Dynamic : engine::RigidbodyType2D::Kinematic);
        if (p.kind == Kind::Dynamic) rb->SetMass(p.mass);
      }
      if (p.circle) {
        go->AddComponent<engine::CircleCollider2D>()->SetRadius(p.half.x);
      } else {
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        // The scene stores half sizes and the collider is given the full size, hence the doubling;
        // SetAsBox on the raw side takes the halves as they are.
        box->SetSize(p.half * 2);
        box->SetIsTrigger(p.sensor);
      }
      objects.push_back(go);
    }
    // Joints need a second pass because a pin may connect to a part later in the list, as the
    // torso does to the upper arms.
    for (const Pin& pin : s.pins) {
      engine::GameObject* own = objects[static_cast<size_t>(pin.own)];
      auto* hinge = own->AddComponent<engine::HingeJoint2D>();
      // The pin is a world point and is converted to the owner's local space, so the owner's
      // position and rotation have to be set before this.
      hinge->SetAnchor(own->transform().InverseTransformPoint(pin.at));
      hinge->SetUseLimits(pin.limited);
      hinge->SetLimits({pin.lo, pin.hi});
      hinge->SetConnectedBody(objects[static_cast<size_t>(pin.connected)]->GetComponent<engine::Rigidbody2D>());
    }
    for (int i : {s.anchorL, s.anchorR}) {
      auto* mover = objects[static_cast<size_t>(i)]->AddComponent<AnchorMover>();
      mover->rb = objects[static_cast<size_t>(i)]->GetComponent<engine::Rigidbody2D>();
      mover->rest = s.parts[static_cast<size_t>(i)].pos;
      mover->phase = i == s.anchorL ? 0.0f : 1.5f;
      movers_.push_back(mover);
    }
  }
  void Step() { world_.Step(kDt); }  // exactly one fixed step
  // The physics system's share alone: the anchors' moves and Physics2D::FixedStep.
  void StepPhysicsOnly() {
    // World::Step is bypassed here, so the movers are called by hand, before the step that is to
    // carry out their moves.
    for (AnchorMover* m : movers_) m->FixedUpdate();
    physics_->FixedStep(kDt);
  }

 private:
  engine::World world_;
  engine::Physics2D* physics_ = nullptr;
  std::vector<AnchorMover*> movers_;
};

// --- (b) raw Box2D ---

class RawScene {
 public:
  RawScene() : world_(b2Vec2(0, -9.81f)) {
    Scene s = MakeScene();
    for (const Part& p : s.parts) {
      b2BodyDef def;
      def.type = p.kind == Kind::Dynamic ? b2_dynamicBody : p.kind == Kind::Kinematic ? b2_kinematicBody : b2_staticBody;
      def.position.Set(p.pos.x, p.pos.y);
      def.angle = p.angleDeg * engine::kDeg2Rad;
      // Damping and the friction below are set explicitly because Box2D's defaults differ: 0 and
      // 0.2.
      def.angularDamping = 0.05f;
      b2Body* body = world_.CreateBody(&def);
      b2FixtureDef fd;
      fd.friction = 0.4f;
      fd.isSensor = p.sensor;
      // The shapes can live on the stack because CreateFixture clones the one it is given.
      b2CircleShape circle;
      b2PolygonShape box;
      if (p.circle) {
        circle.m_radius = p.half.x;
        fd.shape = &circle;
      } else {
        box.SetAsBox(p.half.x, p.half.y);
        fd.shape = &box;
      }
      // Density 1 gives every dynamic body a non-zero mass, which the rescaling below divides by.
      fd.density = 1;
      body->CreateFixture(&fd);
      if (p.kind == Kind::Dynamic) {
        b2MassData md;
        body->GetMassData(&md);
        // Inertia grows in proportion to mass, so it is scaled by the same factor, and before
        // `md.mass` is overwritten. The torso box is 0.6 by 0.8, which gives 0.48 at density 1; a
        // mass of 2 multiplies its inertia by about 4.17.
        md.I *= p.mass / md.mass;
        md.mass = p.mass;
        body->SetMassData(&md);
      }
      bodies_.push_back(body);
    }
    for (const Pin& pin : s.pins) {
      b2RevoluteJointDef def;
      // Initialize derives the local anchors and the reference angle from the bodies' current
      // poses. The limits therefore count from the starting pose: an upper arm set at 138 degrees
      // starts at joint angle 0, inside -60 to 60.
      def.Initialize(bodies_[static_cast<size_t>(pin.own)], bodies_[static_cast<size_t>(pin.connected)],
                     b2Vec2(pin.at.x, pin.at.y));
      def.enableLimit = pin.limited;
      def.lowerAngle = pin.lo * engine::kDeg2Rad;
      def.upperAngle = pin.hi * engine::kDeg2Rad;
      world_.CreateJoint(&def);
    }
    anchors_ = {{bodies_[static_cast<size_t>(s.anchorL)], s.parts[static_cast<size_t>(s.anchorL)].pos, 0.0f},
                {bodies_[static_cast<size_t>(s.anchorR)], s.parts[static_cast<size_t>(s.anchorR)].pos, 1.5f}};
  }
  void Step() {
    time_ += kDt;
    for (auto& a : anchors_) {
      Vec2 target = AnchorAt(a.rest, a.phase, static_cast<float>(time_));
      b2Vec2 p = a.body->GetPosition();
      // A kinematic body moves by velocity, so the distance to the target is divided by the step
      // to arrive in exactly one step. The left anchor's first move of about 0.012 in x gives 0.6
      // m/s. The right one, with phase 1.5, starts 0.3 from its target and gets about 15 m/s, a
      // jolt that falls in the untimed steps.
      a.body->SetLinearVelocity(b2Vec2((target.x - p.x) / kDt, (target.y - p.y) / kDt));
    }
    world_.Step(kDt, 8, 3);
    // The velocity holds for one step only; the next call works out a new one from the position
    // reached.
    for (auto& a : anchors_) a.body->SetLinearVelocity(b2Vec2(0, 0));
  }

 private:
  struct Anchor {
    b2Body* body;
    Vec2 rest;
    float phase;
  };
  b2World world_;
  std::vector<b2Body*> bodies_;
  std::vector<Anchor> anchors_;
  double time_ = 0;
};

// The 100 untimed steps are two seconds of game time, and the raw benchmark runs the same number
// before it is timed.
void BM_EngineStep(benchmark::State& state) {
  EngineScene scene;
  for (int i = 0; i < 100; ++i) scene.Step();  // settle
  for (auto _ : state) scene.Step();
}
// Repetitions are what produce the median that RatioReporter collects; a single run would report
// no aggregates and leave the ratio lines out.
BENCHMARK(BM_EngineStep)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Settles with full world steps, then times only the anchor moves and the physics system on that
// same state.
void BM_PhysicsSystemStep(benchmark::State& state) {
  EngineScene scene;
  for (int i = 0; i < 100; ++i) scene.Step();
  for (auto _ : state) scene.StepPhysicsOnly();
}
BENCHMARK(BM_PhysicsSystemStep)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DStep(benchmark::State& state) {
  RawScene scene;
  for (int i = 0; i < 100; ++i) scene.Step();
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_RawBox2DStep)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The console table, plus the medians kept for the ratio line.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The bare function name is the key because the full run name also carries suffixes such as
    // the repetition count, which PrintRatio's lookups would not match. The time is in the
    // benchmark's own unit, so all three must stay in microseconds for the printed "us" to hold.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians_[r.run_name.function_name] = r.GetAdjustedCPUTime();
  }
  void PrintRatio() const {
    auto raw = medians_.find("BM_RawBox2DStep");
    // A filter on the command line can leave the raw benchmark out; without its median there is
    // nothing to divide by.
    if (raw == medians_.end() || raw->second <= 0) return;
    std::printf("physics step, median CPU time; raw Box2D %.2f us\n", raw->second);
    const char* rows[][2] = {{"BM_EngineStep", "World::Step (one fixed step, every component hook)"},
                             {"BM_PhysicsSystemStep", "Physics2D::FixedStep alone"}};
    for (auto& row : rows) {
      auto it = medians_.find(row[0]);
      if (it == medians_.end()) continue;
      // With a raw median of 10 us, an engine median of 12 us prints as 1.20 x raw, just on the
      // target.
      std::printf("  %-52s %.2f us = %.2f x raw (target <= 1.20)\n", row[1], it->second, it->second / raw->second);
    }
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions: a busy machine then slows all three alike and the ratios hold.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  // Placed right after the program name, so a flag given on the command line is parsed later and
  // can override it. The text is a writable local array because Initialize takes `char**`.
  args.insert(args.begin() + 1, interleave);
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  // Initialize removes the flags it knows and lowers `n`, so whatever is left over is an unknown
  // argument.
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Has to follow the run, since the medians are gathered while results are reported.
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
