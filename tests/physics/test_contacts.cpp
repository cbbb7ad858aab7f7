// Contacts delivered after the step: trigger enter/exit (also between non-dynamic bodies, which
// Box2D itself never reports), collision enter with the other's tag, filters, and handlers that
// destroy or disable things.
#include "physics_scene.h"

namespace physics_test {
namespace {

using Events = std::vector<std::string>;

TEST_F(PhysicsScene, ADynamicBodyFallingThroughAStaticTriggerEntersThenExitsOnce) {
  GameObject* trap = Object("Trap", {0, -2});
  Box(trap, {2, 1}, true);
  auto* trapLog = trap->AddComponent<ContactLog>();
  GameObject* ball = Object("Stone", {0, 0});
  ball->SetTag("Stone");
  Body(ball, RigidbodyType2D::Dynamic);
  Circle(ball, 0.2f);
  auto* ballLog = ball->AddComponent<ContactLog>();
  std::string tagSeen;
  trapLog->onEnter = [&](Collider2D* other) { tagSeen = other->gameObject()->tag(); };
  Frames(90);
  EXPECT_EQ(trapLog->events, (Events{"enter Stone", "exit Stone"}));
  EXPECT_EQ(ballLog->events, (Events{"enter Trap", "exit Trap"}));
  EXPECT_EQ(tagSeen, "Stone");
}

// One pairing of a trigger and a hand, neither dynamic. byMovePosition needs the mover to have a
// body, because the test calls MovePosition on that object's Rigidbody2D.
struct NonDynamicCase {
  const char* name;
  bool trapHasBody;   // kinematic; otherwise a plain static collider
  bool handHasBody;   // kinematic; otherwise a plain static collider
  bool trapMoves;     // otherwise the hand moves
  bool byMovePosition;  // otherwise the mover's transform is set
};

class NonDynamicTriggers : public PhysicsScene, public ::testing::WithParamInterface<NonDynamicCase> {};

// Box2D itself reports nothing between two non-dynamic bodies; every pairing must still give one
// enter and one exit, at the right steps.
TEST_P(NonDynamicTriggers, AHandAndATrapThatAreNotDynamicStillMeet) {
  const NonDynamicCase& c = GetParam();
  // The still object waits at x 3 while the mover starts from 0, whichever of the two it is, so
  // the distances and event steps are the same for all cases.
  GameObject* trap = Object("Trap", {c.trapMoves ? 0.0f : 3.0f, 0});
  if (c.trapHasBody) Body(trap, RigidbodyType2D::Kinematic);
  Box(trap, {1, 1}, true);
  auto* trapLog = trap->AddComponent<ContactLog>();
  GameObject* hand = Object("Hand", {c.trapMoves ? 3.0f : 0.0f, 0});
  hand->SetTag("Hand");
  if (c.handHasBody) Body(hand, RigidbodyType2D::Kinematic);
  Circle(hand, 0.3f);
  auto* handLog = hand->AddComponent<ContactLog>();
  GameObject* mover = c.trapMoves ? trap : hand;

  std::vector<int> eventSteps;
  for (int step = 1; step <= 60; ++step) {
    Vec2 p{0.1f * static_cast<float>(step), 0};
    if (c.byMovePosition) {
      mover->GetComponent<Rigidbody2D>()->MovePosition(p);
    } else {
      mover->transform().SetPosition(p);
    }
    // Only events added by this step are recorded, so eventSteps holds the step number of each
    // trap event in order.
    size_t before = trapLog->events.size();
    Steps(1);
    for (size_t i = before; i < trapLog->events.size(); ++i) eventSteps.push_back(step);
  }
  ASSERT_EQ(trapLog->events, (Events{"enter Hand", "exit Hand"}));
  EXPECT_EQ(handLog->events, (Events{"enter Trap", "exit Trap"}));
  // The circle (r 0.3) and the box (1 wide) meet 2.2 apart and separate 3.8 apart, give or take
  // Box2D's skin of 0.01 on each shape.
  EXPECT_NEAR(eventSteps[0], 22, 1);
  // The touching distance is 0.5 + 0.3 = 0.8. At step 38 the mover is at x 3.8, exactly that far
  // past the other; step 39 is the first clearly beyond it.
  EXPECT_NEAR(eventSteps[1], 39, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, NonDynamicTriggers,
    ::testing::Values(NonDynamicCase{"StaticTrapHandTransform", false, true, false, false},
                      NonDynamicCase{"StaticTrapHandMovePosition", false, true, false, true},
                      NonDynamicCase{"KinematicTrapHandTransform", true, true, false, false},
                      NonDynamicCase{"KinematicTrapHandMovePosition", true, true, false, true},
                      NonDynamicCase{"MovingStaticTrapStillHand", false, true, true, false},
                      NonDynamicCase{"MovingKinematicTrapStaticArm", true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With the arm pinned at (0, 0) and its hand end at height 2, the arm touches the saw only while x
// is within about ±0.52. It moves about 0.05 per frame, so roughly twenty rewrites happen during
// the overlap, and none of them may produce another exit or enter.
TEST_F(PhysicsScene, AStaticArmEdgeRewrittenEveryFrameEntersATrapOnceAndLeavesOnce) {
  GameObject* trap = Object("Saw", {0, 2});
  Circle(trap, 0.5f, true);
  auto* trapLog = trap->AddComponent<ContactLog>();
  GameObject* arm = Object("ArmLeft", {0, 0});
  arm->SetTag("Arm");
  auto* edge = arm->AddComponent<EdgeCollider2D>();
  auto* armLog = arm->AddComponent<ContactLog>();
  // The hand end sweeps from left to right above the body end, the arm passing through the saw.
  for (int frame = 0; frame < 120; ++frame) {
    // Dividing by 119 makes the last of the 120 frames land on x 3, clear of the saw.
    float x = -3 + 6 * static_cast<float>(frame) / 119;
    edge->SetPoints({{x, 2}, {0, 0}});
    Frames(1);
  }
  EXPECT_EQ(trapLog->events, (Events{"enter ArmLeft", "exit ArmLeft"}));
  EXPECT_EQ(armLog->events, (Events{"enter Saw", "exit Saw"}));
}

TEST_F(PhysicsScene, CollisionEnterCarriesTheOthersTagContactsAndImpactSpeed) {
  // The argument sets the tag, not the name: the events below say Ground while the tag reads
  // Platform.
  GameObject* ground = Ground("Platform");
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* body = Object("Torso", {0, 2});
  body->SetTag("Player");
  Rigidbody2D* rb = Body(body, RigidbodyType2D::Dynamic);
  Box(body, {0.5f, 0.5f});
  auto* bodyLog = body->AddComponent<ContactLog>();
  Frames(120);
  ASSERT_EQ(bodyLog->events, (Events{"hit Ground"})) << "one enter, then it rests";
  ASSERT_EQ(groundLog->events, (Events{"hit Torso"}));
  const Collision2D& seenByBody = bodyLog->collisions[0];
  // In a Collision2D, gameObject and rigidbody describe the object that was hit, while
  // otherCollider and otherRigidbody belong to the receiver. The ground has no body, hence the
  // null rigidbody.
  EXPECT_EQ(seenByBody.gameObject->tag(), "Platform");
  EXPECT_EQ(seenByBody.otherCollider->gameObject(), body);
  EXPECT_EQ(seenByBody.rigidbody, nullptr);
  EXPECT_EQ(seenByBody.otherRigidbody, rb);
  ASSERT_GT(seenByBody.contactCount(), 0);
  EXPECT_NEAR(seenByBody.contacts[0].normal.y, 1, 1e-4) << "from the ground into the body";
  EXPECT_NEAR(seenByBody.contacts[0].point.y, 0, 0.05f);
  // The box falls 1.75 m before its underside reaches the ground, which gives about 5.9 m/s. The
  // value must come from before the impact is resolved, because afterwards the body is at rest.
  // The sign is 0 - (-5.9), so positive here and negative on the ground's side.
  EXPECT_GT(seenByBody.relativeVelocity.y, 5) << "the ground's velocity minus the falling body's";
  const Collision2D& seenByGround = groundLog->collisions[0];
  EXPECT_EQ(seenByGround.gameObject->tag(), "Player");
  EXPECT_EQ(seenByGround.rigidbody, rb);
  EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1, 1e-4);
  EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBody.relativeVelocity.y, 1e-5);
}

TEST_F(PhysicsScene, ContactsOfAChildColliderReachItsBodysObjectToo) {
  GameObject* trap = Object("Trap", {0, -2});
  Box(trap, {2, 1}, true);
  GameObject* character = Object("Character", {0, 0});
  Body(character, RigidbodyType2D::Dynamic);
  auto* characterLog = character->AddComponent<ContactLog>();
  GameObject* foot = world.CreateGameObject("Foot", character);
  Circle(foot, 0.2f);
  auto* footLog = foot->AddComponent<ContactLog>();
  Frames(90);
  // The character has the body and the foot has the only collider between them. The contact goes
  // to both objects, once each.
  EXPECT_EQ(footLog->events, (Events{"enter Trap", "exit Trap"}));
  EXPECT_EQ(characterLog->events, (Events{"enter Trap", "exit Trap"}));
}

TEST_F(PhysicsScene, DestroyingTheOtherObjectInsideTheEnterHandlerIsSafe) {
  GameObject* trap = Object("Trap", {0, -1});
  Box(trap, {4, 1}, true);
  auto* trapLog = trap->AddComponent<ContactLog>();
  // The stone is destroyed while its own enter event for this contact has not been delivered, so
  // that event has to be dropped.
  trapLog->onEnter = [&](Collider2D* other) { world.Destroy(other->gameObject()); };
  std::vector<Handle<GameObject>> stones;
  std::vector<std::string> heardByStones;
  for (int i = 0; i < 2; ++i) {  // both enter in the same step
    GameObject* s = Object("Stone" + std::to_string(i), {static_cast<float>(i) - 0.5f, 0});
    Body(s, RigidbodyType2D::Dynamic);
    Circle(s, 0.2f);
    s->AddComponent<ContactLog>()->onEnter = [&](Collider2D* other) { heardByStones.push_back(other->gameObject()->name()); };
    stones.emplace_back(s);
  }
  Frames(60);
  EXPECT_FALSE(stones[0]);
  EXPECT_FALSE(stones[1]);
  // The exits are held back until both enters are out, even though each stone is destroyed inside
  // its own enter callback. Outside a handler, the Removal test expects the exit at once.
  EXPECT_EQ(trapLog->events, (Events{"enter Stone0", "enter Stone1", "exit Stone0", "exit Stone1"}))
      << "each destroyed stone's collider leaves the trap";
  EXPECT_TRUE(heardByStones.empty()) << "objects on their way out hear nothing more";
  Frames(10);
}

// Breaks when something touches it: destroys its object, or only its collider.
struct BreakOnContact : Component {
  bool colliderOnly = false;
  // Both handlers end here, so the same component serves solid and trigger panes. It runs during
  // contact delivery, when further contacts for this pane may still be queued.
  void Break() {
    if (colliderOnly) {
      world().Destroy(gameObject()->GetComponent<Collider2D>());
    } else {
      world().Destroy(gameObject());
    }
  }
  void OnCollisionEnter2D(const Collision2D&) override { Break(); }
  void OnTriggerEnter2D(Collider2D*) override { Break(); }
};

TEST_F(PhysicsScene, AColliderDestroyedInAContactHandlerIsGoneForTheRestOfTheFrame) {
  // Two balls land on a pane in the same step of a stalled frame (several fixed steps). The
  // pane breaks on the first contact: from then on it holds nothing up, and the second ball,
  // whose contact was queued behind the break, hears nothing of it.
  struct Case {
    const char* what;
    bool trigger;
    bool colliderOnly;
    Events first;
  };
  const Case cases[] = {
      {"a solid pane destroyed", false, false, {"hit Pane"}},
      {"a solid pane's collider destroyed", false, true, {"hit Pane"}},
      {"a trigger pane destroyed", true, false, {"enter Pane", "exit Pane"}},
      {"a trigger pane's collider destroyed", true, true, {"enter Pane", "exit Pane"}},
  };
  // The cases share one scene, 10 apart, so a 3 wide pane and its balls cannot reach those of
  // another case.
  float x = -15;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* pane = Object("Pane", {x, -0.1f});
    Box(pane, {3, 0.2f}, c.trigger);
    pane->AddComponent<BreakOnContact>()->colliderOnly = c.colliderOnly;
    Rigidbody2D* balls[2];
    ContactLog* logs[2];
    for (int i = 0; i < 2; ++i) {
      // The pane's top is at y 0 and the ball's underside at 0.205 - 0.2 = 0.005, so both balls
      // touch it almost at once and most of the eight steps remain after the break. The checks
      // below rely on ball 0 being served first.
      GameObject* ball = Object("Ball", {x + (i ? 0.5f : -0.5f), 0.205f});
      balls[i] = Body(ball, RigidbodyType2D::Dynamic);
      Circle(ball, 0.2f);
      logs[i] = ball->AddComponent<ContactLog>();
    }
    world.Step(0.16);  // eight fixed steps in one frame
    EXPECT_EQ(logs[0]->events, c.first);
    // Empty also for trigger panes: a ball that never heard an enter must not hear an exit either.
    EXPECT_EQ(logs[1]->events, Events{});
    // A supported ball would be near 0. One step of 0.02 s adds about 0.2 m/s, so passing 0.6
    // takes more than three steps of free fall.
    for (Rigidbody2D* rb : balls) EXPECT_LT(rb->velocity().y, -0.6f) << "still held up by the broken pane";
    x += 10;
  }
}

// One way of removing a collider. exitAtOnce says whether the exit arrives inside the removing
// call or only with the next step.
struct RemovalCase {
  const char* name;
  int how;  // 0 disable the collider, 1 deactivate the object, 2 destroy the object
  bool exitAtOnce;
};

class Removal : public PhysicsScene, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(Removal, AColliderThatGoesAwayInsideATrapLeavesIt) {
  const RemovalCase& c = GetParam();
  GameObject* trap = Object("Trap", {0, 0});
  Box(trap, {2, 2}, true);
  auto* trapLog = trap->AddComponent<ContactLog>();
  GameObject* hand = Object("Hand", {0, 0});
  Body(hand, RigidbodyType2D::Kinematic);
  CircleCollider2D* shape = Circle(hand, 0.3f);
  Steps(1);
  ASSERT_EQ(trapLog->events, (Events{"enter Hand"}));
  if (c.how == 0) shape->SetEnabled(false);
  if (c.how == 1) hand->SetActive(false);
  if (c.how == 2) world.Destroy(hand);
  // A count of 2 is the enter plus an exit already delivered by the call above, before any further
  // step has run.
  EXPECT_EQ(trapLog->events.size(), c.exitAtOnce ? 2u : 1u);
  Steps(1);
  EXPECT_EQ(trapLog->events, (Events{"enter Hand", "exit Hand"}));
  if (c.how == 2) return;
  if (c.how == 0) shape->SetEnabled(true);
  if (c.how == 1) hand->SetActive(true);
  // Nothing has moved, so the new enter comes purely from the shape's return, and no record of the
  // earlier overlap may suppress it.
  Steps(1);
  EXPECT_EQ(trapLog->events, (Events{"enter Hand", "exit Hand", "enter Hand"})) << "back in";
}

INSTANTIATE_TEST_SUITE_P(Contacts, Removal,
                         ::testing::Values(RemovalCase{"DisableCollider", 0, true}, RemovalCase{"DeactivateObject", 1, true},
                                           RemovalCase{"DestroyObject", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, IgnoredPairsNeitherCollideNorTrigger) {
  GameObject* ground = Ground();
  GameObject* trap = Object("Trap", {0, 1});
  BoxCollider2D* trapShape = Box(trap, {1, 0.5f}, true);
  GameObject* ball = Object("Ball", {0, 2});
  Rigidbody2D* rb = Body(ball, RigidbodyType2D::Dynamic);
  CircleCollider2D* ballShape = Circle(ball, 0.25f);
  auto* log = ball->AddComponent<ContactLog>();
  Collider2D* groundShape = ground->GetComponent<Collider2D>();
  physics.IgnoreCollision(ballShape, groundShape);
  physics.IgnoreCollision(ballShape, trapShape);
  EXPECT_TRUE(physics.GetIgnoreCollision(groundShape, ballShape));
  Steps(40);
  EXPECT_LT(rb->position().y, -1) << "fell through the ground";
  EXPECT_TRUE(log->events.empty());

  // Only the ground pair is restored. At y 0.5 the ball's top reaches 0.75, the lower edge of the
  // trap, so the pair that is still ignored keeps trap events out of the log.
  physics.IgnoreCollision(ballShape, groundShape, false);
  rb->SetPosition({0, 0.5f});
  rb->SetVelocity({0, 0});
  Steps(40);
  EXPECT_NEAR(rb->position().y, 0.25f, 0.03f) << "stands on the ground again";
  EXPECT_EQ(log->events, (Events{"hit Ground"}));
}

TEST_F(PhysicsScene, IgnoredLayerPairsNeitherCollideNorTriggerEvenBetweenKinematicBodies) {
  constexpr int kHands = 9, kTraps = 10;
  GameObject* trap = Object("Trap", {0, 0});
  trap->SetLayer(kTraps);
  Box(trap, {1, 1}, true);
  auto* trapLog = trap->AddComponent<ContactLog>();
  GameObject* hand = Object("Hand", {3, 0});
  hand->SetLayer(kHands);
  Body(hand, RigidbodyType2D::Kinematic);
  Circle(hand, 0.3f);
  physics.IgnoreLayerCollision(kHands, kTraps);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(kTraps, kHands));
  // The hand is put right inside the trap, so the layer filter alone keeps them from meeting.
  hand->transform().SetPosition({0, 0});
  Steps(2);
  EXPECT_TRUE(trapLog->events.empty());
  physics.IgnoreLayerCollision(kHands, kTraps, false);
  // Neither object moves here: lifting the filter has to be enough for an existing overlap to be
  // found at the next step.
  Steps(1);
  EXPECT_EQ(trapLog->events, (Events{"enter Hand"}));
  EXPECT_TRUE(trap->GetComponent<Collider2D>()->IsTouching(hand->GetComponent<Collider2D>()));
}

TEST_F(PhysicsScene, ContactsWaitForTheNextStepAndNeverRunWhilePaused) {
  GameObject* trap = Object("Trap", {0, 0});
  Box(trap, {1, 1}, true);
  auto* trapLog = trap->AddComponent<ContactLog>();
  GameObject* hand = Object("Hand", {5, 0});
  Body(hand, RigidbodyType2D::Kinematic);
  Circle(hand, 0.3f);
  // At time scale 0 the frames run no fixed steps, so the overlap made below stays unreported
  // until a step runs.
  world.SetTimeScale(0);
  hand->transform().SetPosition({0, 0});
  Frames(30);
  EXPECT_TRUE(trapLog->events.empty());
  world.SetTimeScale(1);
  Steps(1);
  EXPECT_EQ(trapLog->events, (Events{"enter Hand"}));
}

}  // namespace
}  // namespace physics_test
