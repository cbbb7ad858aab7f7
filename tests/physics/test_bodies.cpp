// Rigidbody2D: gravity on the fixed step, constraints, kinematic moves, transform sync, body type
// changes and mass.
#include "engine/physics/hinge_joint2d.h"
#include "physics_scene.h"

namespace physics_test {
namespace {

constexpr float kG = 9.81f;
constexpr float kDt = 0.02f;

// Box2D integrates velocity first, then position: after n steps y = -g dt² n(n+1)/2.
float FallAfter(int steps, float gravityScale) {
  const auto n = static_cast<float>(steps);
  return -kG * gravityScale * kDt * kDt * n * (n + 1) / 2.0f;
}

struct FallCase {
  const char* name;
  float gravityScale;
  float timeScale;
  int frames;         // of 1/60 s
  int expectedSteps;  // fixed steps of 0.02 s of game time
};

class Falling : public PhysicsScene, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Falling, MovesOnlyOnFixedStepsOfGameTime) {
  const FallCase& c = GetParam();
  GameObject* go = Object("Ball", {0, 0});
  Rigidbody2D* rb = Body(go, RigidbodyType2D::Dynamic);
  Circle(go, 0.25f);
  rb->SetGravityScale(c.gravityScale);
  world.SetTimeScale(c.timeScale);
  Frames(c.frames);
  EXPECT_NEAR(rb->position().y, FallAfter(c.expectedSteps, c.gravityScale), 1e-3);
  EXPECT_NEAR(rb->velocity().y, -kG * c.gravityScale * kDt * static_cast<float>(c.expectedSteps), 1e-3);
  EXPECT_NEAR(go->transform().position().y, rb->position().y, 1e-6) << "the pose is written back";
  EXPECT_FLOAT_EQ(rb->position().x, 0);
}

INSTANTIATE_TEST_SUITE_P(Bodies, Falling,
                         ::testing::Values(FallCase{"OneSecond", 1, 1, 60, 50}, FallCase{"HeavierGravity", 2.2f, 1, 30, 25},
                                           FallCase{"NoGravity", 0, 1, 60, 50}, FallCase{"Paused", 1, 0, 60, 0},
                                           FallCase{"HalfSpeed", 1, 0.5f, 60, 25}),
                         [](const auto& test) { return std::string(test.param.name); });

// Pushes and twists its body on every fixed step.
struct Pusher : Component {
  Rigidbody2D* rb = nullptr;
  void FixedUpdate() override {
    rb->AddForce({30, 0});
    rb->AddTorque(2);
  }
};

struct ConstraintCase {
  const char* name;
  RigidbodyConstraints2D constraints;
  bool xMoves, yMoves, turns;
};

class Constraints : public PhysicsScene, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(Constraints, FrozenFreedomsHoldAgainstForcesAndTheOthersMove) {
  const ConstraintCase& c = GetParam();
  GameObject* go = Object("Box", {0, 5});
  Rigidbody2D* rb = Body(go, RigidbodyType2D::Dynamic);
  Box(go, {1, 1});
  rb->SetConstraints(c.constraints);
  go->AddComponent<Pusher>()->rb = rb;
  Steps(25);
  Vec2 p = rb->position();
  EXPECT_EQ(std::abs(p.x) > 0.5f, c.xMoves) << "x = " << p.x;
  EXPECT_EQ(std::abs(p.y - 5) > 0.5f, c.yMoves) << "y = " << p.y;
  EXPECT_EQ(std::abs(rb->rotation()) > 5, c.turns) << "rotation = " << rb->rotation();
  if (!c.xMoves) {
    EXPECT_NEAR(p.x, 0, 1e-3);
  }
  if (!c.yMoves) {
    EXPECT_NEAR(p.y, 5, 1e-3);
  }
  if (!c.turns) {
    EXPECT_NEAR(rb->rotation(), 0, 1e-3);
  }
}

using RC = RigidbodyConstraints2D;
INSTANTIATE_TEST_SUITE_P(Bodies, Constraints,
                         ::testing::Values(ConstraintCase{"None", RC::None, true, true, true},
                                           ConstraintCase{"FreezeX", RC::FreezePositionX, false, true, true},
                                           ConstraintCase{"FreezeY", RC::FreezePositionY, true, false, true},
                                           ConstraintCase{"FreezeRotation", RC::FreezeRotation, true, true, false},
                                           ConstraintCase{"FreezeXAndRotation", RC::FreezePositionX | RC::FreezeRotation,
                                                          false, true, false},
                                           ConstraintCase{"FreezeAll", RC::FreezeAll, false, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PhysicsScene, ConstraintsAreReplacedAsAWholeSetAndFollowATeleport) {
  GameObject* go = Object("Box", {0, 5});
  Rigidbody2D* rb = Body(go, RigidbodyType2D::Dynamic);
  Box(go, {1, 1});
  go->AddComponent<Pusher>()->rb = rb;
  rb->SetConstraints(RC::FreezePositionX | RC::FreezeRotation);
  Steps(10);
  EXPECT_NEAR(rb->position().x, 0, 1e-3);

  go->transform().SetPosition({3, 5});  // game code moves it: the lock holds at the new x
  Steps(10);
  EXPECT_NEAR(rb->position().x, 3, 1e-3);

  rb->SetConstraints(RC::FreezeRotation);
  EXPECT_EQ(rb->constraints(), RC::FreezeRotation);
  Steps(10);
  EXPECT_GT(rb->position().x, 3.2f) << "x is free again";
  EXPECT_NEAR(rb->rotation(), 0, 1e-3);
}

TEST_F(PhysicsScene, KinematicMovePositionIsReachedInOneStepThenTheBodyStops) {
  GameObject* go = Object("Hand", {0, 0});
  Rigidbody2D* rb = Body(go, RigidbodyType2D::Kinematic);
  Circle(go, 0.3f);
  rb->MovePosition({1.5f, -2});
  rb->MoveRotation(30);
  EXPECT_EQ(rb->position(), Vec2(0, 0)) << "applied at the next step, not at once";
  world.SetTimeScale(0);
  Frames(3);
  EXPECT_EQ(rb->position(), Vec2(0, 0)) << "no step while paused";
  world.SetTimeScale(1);
  Steps(1);
  EXPECT_NEAR(rb->position().x, 1.5f, 1e-4);
  EXPECT_NEAR(rb->position().y, -2, 1e-4);
  EXPECT_NEAR(rb->rotation(), 30, 1e-3);
  EXPECT_NEAR(go->transform().position().x, 1.5f, 1e-4);
  EXPECT_NEAR(go->transform().rotation(), 30, 1e-3);
  EXPECT_EQ(rb->velocity(), Vec2(0, 0));
  Steps(5);
  EXPECT_NEAR(rb->position().x, 1.5f, 1e-4) << "no drift after the move";
}

TEST_F(PhysicsScene, APendingMoveIsWhereTheNextStepLeavesAKinematicBody) {
  GameObject* go = Object("Balloon", {0, 0});
  Rigidbody2D* rb = Body(go, RigidbodyType2D::Kinematic);
  Circle(go, 0.3f);
  EXPECT_EQ(rb->PendingPosition(), Vec2(0, 0)) << "nothing asked: where it is";
  rb->MovePosition({0.5f, 0});
  rb->MovePosition({1, 0});  // the last request of a step wins
  EXPECT_EQ(rb->PendingPosition(), Vec2(1, 0));
  EXPECT_EQ(rb->position(), Vec2(0, 0));
  Steps(1);
  EXPECT_NEAR(rb->position().x, 1, 1e-4);
  EXPECT_NEAR(rb->PendingPosition().x, 1, 1e-4) << "the request is spent by the step";
}

TEST_F(PhysicsScene, AKinematicMovePushesDynamicBodiesOutOfItsWay) {
  physics.SetGravity({0, 0});
  GameObject* paddle = Object("Paddle", {0, 0});
  Rigidbody2D* prb = Body(paddle, RigidbodyType2D::Kinematic);
  Box(paddle, {1, 1});
  GameObject* ball = Object("Ball", {0.8f, 0});
  Rigidbody2D* brb = Body(ball, RigidbodyType2D::Dynamic);
  Circle(ball, 0.25f);
  for (int i = 1; i <= 10; ++i) {
    prb->MovePosition({0.1f * static_cast<float>(i), 0});
    Steps(1);
  }
  EXPECT_GT(brb->velocity().x, 0.5f) << "the paddle's velocity reached the ball through the contact";
  EXPECT_GT(brb->position().x, prb->position().x + 0.7f);
}

TEST_F(PhysicsScene, KinematicBodiesFollowTheirTransformAndDynamicOnesWriteWorldPosesUnderAParent) {
  GameObject* hand = Object("Hand", {0, 0});
  Rigidbody2D* hrb = Body(hand, RigidbodyType2D::Kinematic);
  hand->transform().SetPosition({2, 3});
  hand->transform().SetRotation(45);
  Steps(1);
  EXPECT_EQ(hrb->position(), Vec2(2, 3));
  EXPECT_NEAR(hrb->rotation(), 45, 1e-4);

  GameObject* parent = Object("Character", {10, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* part = world.CreateGameObject("Part", parent);
  part->transform().SetLocalPosition({1, 0, 0.5f});  // world (10, 2)
  Rigidbody2D* prb = Body(part, RigidbodyType2D::Dynamic);
  Box(part, {0.5f, 0.5f});
  EXPECT_NEAR(prb->position().x, 10, 1e-5);
  EXPECT_NEAR(prb->position().y, 2, 1e-5);
  Steps(25);
  Vec3 p = part->transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4) << "falls straight down in world space";
  EXPECT_NEAR(p.y, 2 + FallAfter(25, 1), 1e-3);
  EXPECT_FLOAT_EQ(part->transform().localPosition().z, 0.5f) << "z is kept";
  EXPECT_NEAR(parent->transform().position().x, 10, 1e-6) << "the parent stays";
}

TEST_F(PhysicsScene, SwitchingBodyTypesAtRunTimeKeepsJoints) {
  GameObject* anchor = Object("Anchor", {0, 0});
  Rigidbody2D* arb = Body(anchor, RigidbodyType2D::Kinematic);
  Circle(anchor, 0.2f);
  GameObject* arm = Object("Arm", {1, 0});
  Rigidbody2D* brb = Body(arm, RigidbodyType2D::Dynamic);
  Box(arm, {0.4f, 0.4f});
  auto* hinge = arm->AddComponent<HingeJoint2D>();
  hinge->SetAnchor({-1, 0});  // the pin sits on the anchor body
  hinge->SetConnectedBody(arb);
  ASSERT_TRUE(hinge->isConnected());

  auto jointGap = [&] {
    return Vec2::Distance(arm->transform().TransformPoint(hinge->anchor()),
                          anchor->transform().TransformPoint(hinge->connectedAnchor()));
  };
  const RigidbodyType2D sequence[][2] = {
      {RigidbodyType2D::Kinematic, RigidbodyType2D::Kinematic},
      {RigidbodyType2D::Kinematic, RigidbodyType2D::Dynamic},
      {RigidbodyType2D::Dynamic, RigidbodyType2D::Dynamic},
      {RigidbodyType2D::Static, RigidbodyType2D::Dynamic},
  };
  for (auto& types : sequence) {
    arb->SetBodyType(types[0]);
    brb->SetBodyType(types[1]);
    Steps(20);
    EXPECT_TRUE(hinge->isConnected());
    EXPECT_LT(jointGap(), 0.02f) << "anchor " << static_cast<int>(types[0]) << " arm " << static_cast<int>(types[1]);
  }
  EXPECT_LT(arm->transform().position().y, -0.5f) << "the arm swung down on the pin";
  EXPECT_TRUE(arb->bodyType() == RigidbodyType2D::Static && !arb->isKinematic());
}

TEST_F(PhysicsScene, MovingOrRemovingASupportWakesWhatHangsFromItOrRestsOnIt) {
  // A crate hanging from a kinematic hand, one resting on a static ledge, one on a shelf.
  GameObject* hand = Object("Hand", {0, 0});
  Rigidbody2D* handBody = Body(hand, RigidbodyType2D::Kinematic);
  GameObject* hanging = Object("Hanging", {0, -1});
  Rigidbody2D* hangingBody = Body(hanging, RigidbodyType2D::Dynamic);
  Box(hanging, {0.4f, 0.4f});
  hanging->AddComponent<HingeJoint2D>()->SetConnectedBody(handBody);
  GameObject* ledge = Object("Ledge", {5, 0});
  Box(ledge, {2, 0.2f});
  GameObject* resting = Object("Resting", {5, 0.3f});
  Rigidbody2D* restingBody = Body(resting, RigidbodyType2D::Dynamic);
  Box(resting, {0.4f, 0.4f});
  GameObject* shelf = Object("Shelf", {10, 0});
  BoxCollider2D* shelfShape = Box(shelf, {2, 0.2f});
  GameObject* stored = Object("Stored", {10, 0.3f});
  Rigidbody2D* storedBody = Body(stored, RigidbodyType2D::Dynamic);
  Box(stored, {0.4f, 0.4f});
  Steps(150);
  ASSERT_TRUE(hangingBody->IsSleeping() && restingBody->IsSleeping() && storedBody->IsSleeping());

  hand->transform().SetPosition({1, 0});
  ledge->transform().SetPosition({5, -1});  // the ledge drops away
  shelfShape->SetEnabled(false);
  Steps(20);
  EXPECT_GT(hanging->transform().position().x, 0.5f) << "follows the hand";
  EXPECT_LT(resting->transform().position().y, 0) << "falls with the ledge gone";
  EXPECT_LT(stored->transform().position().y, 0) << "falls with the shelf's shape gone";
}

struct MassCase {
  const char* name;
  bool autoMass;
  float mass;
  Vec2 size;
  float density;
  bool extraTrigger;
  float expectedMass;
};

class Mass : public PhysicsScene, public ::testing::WithParamInterface<MassCase> {};

TEST_P(Mass, DecidesHowFarAnImpulseGoes) {
  const MassCase& c = GetParam();
  physics.SetGravity({0, 0});
  GameObject* go = Object("Body", {0, 0});
  Rigidbody2D* rb = Body(go, RigidbodyType2D::Dynamic);
  rb->SetUseAutoMass(c.autoMass);
  rb->SetMass(c.mass);
  Box(go, c.size)->SetDensity(c.density);
  if (c.extraTrigger) Box(go, {3, 3}, true);
  EXPECT_NEAR(rb->mass(), c.expectedMass, 1e-4);
  rb->AddForce({6, 0}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->velocity().x, 6 / c.expectedMass, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Bodies, Mass,
                         ::testing::Values(MassCase{"GivenMass", false, 4, {1, 1}, 1, false, 4},
                                           MassCase{"GivenMassIgnoresShapeSize", false, 0.5f, {3, 2}, 7, false, 0.5f},
                                           MassCase{"FromDensityAndArea", true, 4, {2, 1}, 1.5f, false, 3},
                                           MassCase{"TriggersAddNoMass", true, 4, {1, 1}, 1, true, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace physics_test
