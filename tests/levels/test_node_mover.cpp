// The level mover: where its track puts an object after so many game seconds, on fixed steps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/elements/mover.h"

namespace {

using engine::Vec2;

// Each test builds a mover with Make, fills in its track, then steps the one world of the fixture
// and compares where the object stands with the point worked out by hand. The fields are set
// before the first step, because that is when the mover starts and goes to the head of its track.
class Mover : public ::testing::Test {
 protected:
  void SetUp() override { engine::log::SetEcho(false); }
  // The parent is attached before the position is set, so `at` is local to the parent.
  NodeMover* Make(Vec2 at, engine::GameObject* parent = nullptr) {
    auto* go = world.CreateGameObject("Moving");
    if (parent) go->SetParent(parent, false);
    go->transform().SetLocalPosition({at.x, at.y, 0});
    return go->AddComponent<NodeMover>();
  }
  // Whole fixed steps of 0.02 s of game time.
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest count; a quotient landing just under a whole number would
    // otherwise lose a step.
    for (int i = 0, n = static_cast<int>(s / 0.02 + 0.5); i < n; ++i) world.Step(0.02);
  }
  engine::World world{3};
};

// Waypoint rows use speed and delay, sine rows amplitude and phase. Phase is a fraction of the
// period: 0.25 puts the sine at its peak, 1 + 2 = 3, at time 0.
struct TrackCase {
  const char* name;
  NodeMover::Mode mode;
  std::vector<Vec2> waypoints;
  float speed, delay;
  Vec2 amplitude;
  float phase;
  double at;
  Vec2 expected;
};

TEST_F(Mover, TheTrackPutsTheObjectWhereTheTimeSays) {
  // The waypoint track runs out and back. On the second lap, 4.5 s at speed 2 is 9 units; a round
  // trip is 8, which leaves x at 1. Back round the corner, 6.5 units on a path of 4 is 2.5 back
  // from the end: 2 down the side, then 0.5 along, to x 1.5.
  const std::vector<TrackCase> cases = {
      {"half way out", NodeMover::Mode::Waypoints, {{0, 0}, {4, 0}}, 2, 0, {}, 0, 1.0, {2, 0}},
      {"turned at the end", NodeMover::Mode::Waypoints, {{0, 0}, {4, 0}}, 2, 0, {}, 0, 3.0, {2, 0}},
      {"second lap", NodeMover::Mode::Waypoints, {{0, 0}, {4, 0}}, 2, 0, {}, 0, 4.5, {1, 0}},
      {"round a corner", NodeMover::Mode::Waypoints, {{0, 0}, {2, 0}, {2, 2}}, 1, 0, {}, 0, 2.5, {2, 0.5f}},
      {"back round the corner", NodeMover::Mode::Waypoints, {{0, 0}, {2, 0}, {2, 2}}, 1, 0, {}, 0, 6.5, {1.5f, 0}},
      {"waiting at the start", NodeMover::Mode::Waypoints, {{0, 0}, {4, 0}}, 2, 1, {}, 0, 0.6, {0, 0}},
      {"moving after the wait", NodeMover::Mode::Waypoints, {{0, 0}, {4, 0}}, 2, 1, {}, 0, 1.5, {1, 0}},
      {"a still track", NodeMover::Mode::Waypoints, {{3, 3}, {3, 3}}, 2, 0, {}, 0, 1.3, {3, 3}},
      {"sine at its peak", NodeMover::Mode::Sine, {}, 0, 0, {0, 2}, 0, 1.0, {1, 3}},
      {"sine through the centre", NodeMover::Mode::Sine, {}, 0, 0, {0, 2}, 0, 2.0, {1, 1}},
      {"sine at its trough", NodeMover::Mode::Sine, {}, 0, 0, {0, 2}, 0, 3.0, {1, -1}},
      {"sine a quarter turn in", NodeMover::Mode::Sine, {}, 0, 0, {0, 2}, 0.25f, 0.0, {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NodeMover* m = Make({1, 1});  // the sine swings about where the object starts
    m->mode = c.mode;
    m->waypoints = c.waypoints;
    m->speed = c.speed;
    m->delayStart = c.delay;
    m->amplitude = c.amplitude;
    m->period = 4;
    m->phase = c.phase;
    // Needed for the row at 0.0 s too, where Seconds takes no step at all.
    world.Step(0.0);  // Start: the object goes to where the track begins
    Seconds(c.at);
    Vec2 p = m->transform().localPosition().xy();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    world.DestroyImmediate(m->gameObject());
  }
}

TEST_F(Mover, AFrozenTimeScaleHoldsTheTrackAndItGoesOnWhereItStopped) {
  NodeMover* m = Make({0, 0});
  m->waypoints = {{0, 0}, {10, 0}};
  m->speed = 1;
  Seconds(1.0);
  world.SetTimeScale(0);
  // Two unscaled seconds pass here; a track that counted them would end at 4, not 2.
  for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
  EXPECT_NEAR(m->transform().position().x, 1.0f, 1e-3f);
  world.SetTimeScale(1);
  Seconds(1.0);
  EXPECT_NEAR(m->transform().position().x, 2.0f, 1e-3f);
}

TEST_F(Mover, WaypointsAreInTheParentsSpace) {
  auto* parent = world.CreateGameObject("Carrier");
  parent->transform().SetPosition({5, -2, 0});
  NodeMover* m = Make({0, 0}, parent);
  m->waypoints = {{0, 0}, {0, 4}};
  m->speed = 2;
  Seconds(1.0);
  // Local (0, 2) plus the parent's (5, -2) gives (5, 0) in the world.
  EXPECT_NEAR(m->transform().position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(m->transform().position().y, 0.0f, 1e-3f);
}

TEST_F(Mover, AKinematicBodyIsCarriedByThePhysicsStep) {
  NodeMover* m = Make({0, 0});
  auto* rb = m->gameObject()->AddComponent<engine::Rigidbody2D>();
  rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
  m->waypoints = {{0, 0}, {6, 0}};
  m->speed = 3;
  Seconds(1.0);
  // The body reaches the point of a step on the physics step after it was asked to go there.
  EXPECT_NEAR(m->transform().position().x, 3.0f, 0.07f);
  EXPECT_EQ(rb->bodyType(), engine::RigidbodyType2D::Kinematic);
}

}  // namespace
