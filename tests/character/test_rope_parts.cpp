// The line and physics helpers of level assets: wrapping rope, followers, scrolling lines,
// self-righting bodies and assemblies that do not collide with themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/tween/tweens.h"
#include "game/character/rope_parts.h"
#include "game/play/game_controller.h"
#include "game/flow/boot.h"
#include "game/support/runtime.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kObstacleLayer = 8;

// Gives every test its own world and undoes the state that lives outside it, namely the game's
// world pointer, its game state and the controller instance, so that tests do not depend on their
// order.
class Parts : public ::testing::Test {
 protected:
  // The game code is pointed at this world before any object exists, because AddComponent on an
  // active object runs Awake at once.
  void SetUp() override {
    engine::log::SetEcho(false);
    game::SetWorld(&world);
    world.AddService<engine::Tweens>(world);
  }
  void TearDown() override {
    // The loop walks a copy of the root list, since DestroyImmediate takes entries out of the real
    // one. The game's world pointer is still set at this point, so teardown hooks can use it.
    for (auto* r : std::vector<engine::GameObject*>(world.roots())) world.DestroyImmediate(r);
    game::SetWorld(nullptr);
    game::ResetGameState();
    GameController::Instance.reset();
  }
  engine::GameObject* Object(const char* name, Vec2 p) {
    auto* go = world.CreateGameObject(name);
    go->transform().SetPosition({p.x, p.y, 0});
    return go;
  }
  // A frame of 1/60 s is shorter than the 0.02 s physics step, so the first frame of a fresh world
  // runs no step, and 60 frames run 50.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
  }

  engine::World world{5};
  // Members are initialised in declaration order, so world has to stay above this line.
  engine::Physics2D& physics = engine::Physics2D::Of(world);
};

// A rope from (0, 0) to a moving end at (10, 0) across a circle of radius 1 at (5, 0.5).
class RopeWrap : public Parts {
 protected:
  // The circle spans y from -0.5 to 1.5, so the straight rope along y = 0 crosses it. The fields
  // of Rope are filled after AddComponent has already run its Awake, so Start is the first hook
  // that can rely on them.
  void SetUp() override {
    Parts::SetUp();
    auto* obstacle = Object("Obstacle", {5, 0.5f});
    obstacle->SetLayer(kObstacleLayer);
    obstacle->AddComponent<engine::CircleCollider2D>()->SetRadius(1);
    end = Object("End", {10, 0});
    auto* go = Object("Rope", {0, 0});
    line = go->AddComponent<engine::LineRenderer>();
    edge = go->AddComponent<engine::EdgeCollider2D>();  // on the default layer: not wrapped around
    rope = go->AddComponent<Rope>();
    rope->startPos = Object("Start", {0, 0});
    rope->player = end;
    rope->rope = line;
    rope->edgeCollider = edge;
    rope->collMask = engine::LayerBit(kObstacleLayer);
  }
  std::vector<Vec2> Corners() const {
    std::vector<Vec2> out;
    for (const Vec3& p : rope->ropePositions) out.push_back(p.xy());
    return out;
  }
  // The size check keeps the loop inside both vectors. Its ASSERT leaves just this helper, and the
  // calling test goes on.
  static void ExpectNear(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "corner " << i;
      EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "corner " << i;
    }
  }

  engine::GameObject* end = nullptr;
  engine::LineRenderer* line = nullptr;
  engine::EdgeCollider2D* edge = nullptr;
  Rope* rope = nullptr;
  // The line from the end meets the circle at p = (5 + sqrt(0.75), 0); the wrap point lies on
  // the ray from the centre through p, 0.2 beyond the surface.
  const Vec2 centre{5, 0.5f};
  // This point is 0.5 below the centre on a circle of radius 1, so its x offset is sqrt(1 - 0.25),
  // about 0.866. The vector from the centre is therefore of unit length, and 1.2 times it puts q
  // at about (6.039, -0.1).
  const Vec2 p{5 + std::sqrt(0.75f), 0};
  const Vec2 q = centre + (p - centre) * 1.2f;
};

TEST_F(RopeWrap, TheFirstWrapStoresItsPointTwiceOutsideTheObstacle) {
  Frames(1);
  ExpectNear(Corners(), {{0, 0}, q, q, {10, 0}});
  std::vector<Vec2> drawn;
  for (const Vec3& v : line->positions) drawn.push_back(v.xy());
  ExpectNear(drawn, {{0, 0}, q, q, {10, 0}});
  ExpectNear(edge->points(), {{0, 0}, q, q, {10, 0}});
}

TEST_F(RopeWrap, TheCopyGoesFirstThenTheWrapPointOnceTheEndSeesPastIt) {
  Frames(1);
  Frames(1);
  ExpectNear(Corners(), {{0, 0}, q, {10, 0}});
  Frames(5);  // the end still cannot see the start: the wrap point stays
  ExpectNear(Corners(), {{0, 0}, q, {10, 0}});

  // The segment from (10, -3) to (0, 0) passes about 1.92 from the circle's centre, well beyond
  // the radius of 1.
  end->transform().SetPosition({10, -3, 0});  // a clear line to the start
  Frames(1);
  ASSERT_EQ(rope->ropePositions.size(), 2u);
  EXPECT_EQ(rope->ropePositions[0].xy(), Vec2(0, 0));
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1).xy(), Vec2(10, -3));  // the drawn end follows every frame
}

TEST_F(RopeWrap, TheDrawnEndFollowsTheMovingEndWithoutTouchingTheCollider) {
  auto* obstacle = world.Find("Obstacle");
  // Switched off before the first frame, so the rope is laid straight and has two points.
  obstacle->SetActive(false);
  Frames(1);
  end->transform().SetPosition({9, 1, 0});
  Frames(1);
  EXPECT_EQ(line->GetPosition(1).xy(), Vec2(9, 1));
  ExpectNear(edge->points(), {{0, 0}, {10, 0}});
}

// Two frames of 0.01 s add up to the first 0.02 s step. On that step the dot lands exactly on the
// target, without easing.
TEST_F(Parts, LineUpdateMovesTheDotOnPhysicsStepsOnly) {
  auto* target = Object("Target", {0, 0});
  auto* follower = Object("Dot", {0, 0})->AddComponent<LineUpdate>();
  follower->dot = follower->gameObject();
  follower->target = target;
  target->transform().SetPosition({3, 4, 0});
  world.Step(0.01);  // no physics step yet
  EXPECT_EQ(follower->transform().position().xy(), Vec2(0, 0));
  world.Step(0.01);
  EXPECT_EQ(follower->transform().position().xy(), Vec2(3, 4));
}

TEST_F(Parts, LinkLineMoveScrollsHalfARepeatASecondWhilePlaying) {
  auto* controller = Object("GameController", {0, 0})->AddComponent<GameController>();
  controller->IsPlaying = true;
  auto* go = Object("Link", {0, 0});
  auto* line = go->AddComponent<engine::LineRenderer>();
  go->AddComponent<LinkLineMove>();
  Frames(60);
  EXPECT_NEAR(line->textureOffset, -0.5f, 1e-4f);
  controller->IsEnding = true;
  Frames(30);
  EXPECT_NEAR(line->textureOffset, -0.5f, 1e-4f);
  controller->IsEnding = false;
  Frames(1);
  // The offset follows total game time and is not summed up frame by frame: 91 frames have passed,
  // so it jumps to about -0.758. Adding up just the 61 playing frames would give about -0.508.
  EXPECT_NEAR(line->textureOffset, -0.5f * 91 / 60, 1e-4f);
}

// With force 2 and frames of 1/60 s the fraction is 2 / 60 = 1 / 30 of the remaining angle. The
// 0.02 s physics step would give 1 / 25 instead.
TEST_F(Parts, BalanceTurnsAThirtiethOfTheShortestWayPerStepAtSixtyFrames) {
  struct Case {
    float from, to;
    float firstTurn;
  };
  const Case cases[] = {
      {350, 10, 20.0f / 30},    // through 0, not back round through 180
      {10, 350, -20.0f / 30},
      {0, 90, 3},
      {170, -170, 20.0f / 30},
      {0, 180, 6},              // half a turn goes the positive way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    auto* go = Object("Balanced", {0, 0});
    go->transform().SetRotation(c.from);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    // A kinematic body is not turned by forces or contacts, so the measured turn comes from
    // Balance.
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* b = go->AddComponent<Balance>();
    b->targetRotation = c.to;
    b->force = 2;
    bool first = true;
    for (int i = 0; i < 120; ++i) {
      float before = rb->rotation();
      Frames(1);
      // A plain difference, which needs a rotation that is not wrapped: going from 350 to 10 the
      // body has to run on past 360 towards 370.
      float turn = rb->rotation() - before;
      if (turn == 0) continue;  // a frame without a physics step
      // The remainder lies between -180 and 180, which is the shortest way: 10 - 350 = -340
      // becomes 20. An exact half turn from 0 to 180 stays +180, hence the first turn of 6.
      float d = std::remainder(c.to - before, 360.0f);
      EXPECT_NEAR(turn, d / 30, 1e-3f) << "frame " << i;
      if (first) {
        EXPECT_NEAR(turn, c.firstTurn, 1e-3f);
      }
      first = false;
    }
    // Fails if the body did not turn at all, a case in which the loop would have skipped every
    // check.
    EXPECT_FALSE(first);
    world.DestroyImmediate(go);
  }
}

TEST_F(Parts, AnAssemblyNeverCollidesWithItselfAndLetsThePlayerThrough) {
  auto* root = Object("Assembly", {0, 0});
  auto* a = root->AddComponent<engine::BoxCollider2D>();
  auto* b = Object("B", {0, 3})->AddComponent<engine::CircleCollider2D>();
  b->gameObject()->SetParent(root);
  auto* hidden = Object("Hidden", {0, 6});
  hidden->SetParent(root);
  auto* c = hidden->AddComponent<engine::CircleCollider2D>();
  hidden->SetActive(false);
  auto* d = Object("D", {0, 9})->AddComponent<engine::CircleCollider2D>();
  d->gameObject()->SetParent(b->gameObject());
  // Added last, so that the colliders are in place and the hidden one is already inactive when it
  // starts. D hangs below B, which shows that deeper descendants are covered too.
  root->AddComponent<IgnoreCollision>();
  Frames(1);
  EXPECT_TRUE(physics.GetIgnoreCollision(a, b));
  EXPECT_TRUE(physics.GetIgnoreCollision(a, d));
  EXPECT_TRUE(physics.GetIgnoreCollision(b, d));
  EXPECT_FALSE(physics.GetIgnoreCollision(a, c));  // inactive when the assembly started
}

// The ledge reaches from y = -0.25 to 0.25 and the faller starts above it, so ending below -1
// means it went through. The ignored pair and the resulting position have to agree.
TEST_F(Parts, OnlyThePlayerIsLetThroughOnContact) {
  for (auto [tag, through] : {std::pair{"Player", true}, std::pair{"Stone", false}}) {
    SCOPED_TRACE(tag);
    auto* ledge = Object("Ledge", {0, 0});
    auto* ledgeBox = ledge->AddComponent<engine::BoxCollider2D>();
    ledgeBox->SetSize({4, 0.5f});
    ledge->AddComponent<IgnoreCollision>();
    auto* faller = Object("Faller", {0, 1});
    faller->SetTag(tag);
    faller->AddComponent<engine::Rigidbody2D>();
    auto* fallerBox = faller->AddComponent<engine::BoxCollider2D>();
    Frames(90);
    EXPECT_EQ(physics.GetIgnoreCollision(ledgeBox, fallerBox), through);
    EXPECT_EQ(faller->transform().position().y < -1, through);
    // Both cases build at the same spot, so a ledge left over from the first would get in the way
    // of the second.
    world.DestroyImmediate(ledge);
    world.DestroyImmediate(faller);
  }
}

}  // namespace
