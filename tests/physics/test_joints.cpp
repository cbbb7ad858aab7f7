// Hinges with limits rewritten at run time, reference angles, joints of destroyed bodies, and
// distance / rope / spring joints.
#include "engine/physics/distance_joint2d.h"
#include "engine/physics/hinge_joint2d.h"
#include "physics_scene.h"

namespace physics_test {
namespace {

// A 2 m bar pinned at its left end to a kinematic anchor at the origin; gravity swings it down,
// which turns the anchor (the connected body) positively relative to the bar.
class Pendulum : public PhysicsScene {
 protected:
  Pendulum() {
    anchor = Object("Anchor", {0, 0});
    Body(anchor, RigidbodyType2D::Kinematic);
    bar = Object("Bar", {1, 0});
    Body(bar, RigidbodyType2D::Dynamic);
    Box(bar, {2, 0.2f});
    hinge = bar->AddComponent<HingeJoint2D>();
    hinge->SetAnchor({-1, 0});
    hinge->SetConnectedBody(anchor->GetComponent<Rigidbody2D>());
  }
  GameObject* anchor;
  GameObject* bar;
  HingeJoint2D* hinge;
};

TEST_F(Pendulum, LimitsSwitchedOnAtRunTimeTakeHold) {
  Steps(25);
  ASSERT_GT(hinge->jointAngle(), 25) << "swinging freely first";
  hinge->SetUseLimits(true);
  hinge->SetLimits({10, -10});  // given the wrong way round
  EXPECT_EQ(hinge->limits(), (JointAngleLimits2D{-10, 10}));
  Steps(25);
  // Box2D lets a loaded limit give by its angular slop of 2°.
  EXPECT_LE(hinge->jointAngle(), 12.5f);
  EXPECT_GE(hinge->jointAngle(), -12.5f);
  hinge->SetUseLimits(false);
  Steps(25);
  EXPECT_GT(hinge->jointAngle(), 30) << "free again";
}

TEST_F(Pendulum, LimitsClosingToZeroOverHalfASecondLockTheJointStraight) {
  hinge->SetUseLimits(true);
  hinge->SetLimits({-30, 45});
  Steps(50);
  EXPECT_NEAR(hinge->jointAngle(), 45, 1.5f) << "held at the upper limit";
  // What a value tween does: rewrite both limits every step on the way to 0.
  for (int i = 1; i <= 25; ++i) {
    float t = static_cast<float>(i) / 25;
    hinge->SetLimits({-30 * (1 - t), 45 * (1 - t)});
    Steps(1);
    EXPECT_LE(hinge->jointAngle(), 45 * (1 - t) + 9) << "follows within one step's correction, step " << i;
  }
  Steps(10);
  EXPECT_NEAR(hinge->jointAngle(), 0, 1.0f);
  EXPECT_NEAR(bar->transform().rotation(), 0, 1.0f) << "back to the pose it was made in";
}

TEST_F(PhysicsScene, JointAngleCountsFromThePoseTheJointWasMadeIn) {
  GameObject* anchor = Object("Anchor", {0, 0});
  Body(anchor, RigidbodyType2D::Kinematic);
  GameObject* arm = Object("Arm", {0, -1});
  arm->transform().SetRotation(30);
  Body(arm, RigidbodyType2D::Kinematic);
  auto* hinge = arm->AddComponent<HingeJoint2D>();
  hinge->SetConnectedBody(anchor->GetComponent<Rigidbody2D>());
  EXPECT_NEAR(hinge->referenceAngle(), -30, 1e-4);
  EXPECT_NEAR(hinge->jointAngle(), 0, 1e-4);
  anchor->transform().SetRotation(20);
  Steps(1);
  EXPECT_NEAR(hinge->jointAngle(), 20, 1e-3) << "the connected body's turn relative to this one";
}

// Anchor <- A <- B <- C, each link hinged to the one before it.
class Chain : public PhysicsScene, public ::testing::WithParamInterface<int> {
 protected:
  void Build() {
    GameObject* prev = Object("Anchor", {0, 0});
    Body(prev, RigidbodyType2D::Kinematic);
    links.push_back(prev);
    for (int i = 1; i <= 3; ++i) {
      GameObject* link = Object(std::string(1, static_cast<char>('A' + i - 1)), {static_cast<float>(i), 0});
      Body(link, RigidbodyType2D::Dynamic);
      Box(link, {0.8f, 0.2f});
      auto* h = link->AddComponent<HingeJoint2D>();
      h->SetAnchor({-0.5f, 0});
      h->SetConnectedBody(prev->GetComponent<Rigidbody2D>());
      hinges.push_back(h);
      links.push_back(link);
      prev = link;
    }
  }
  std::vector<GameObject*> links;   // Anchor, A, B, C
  std::vector<HingeJoint2D*> hinges;  // on A, B, C
};

TEST_P(Chain, DestroyingALinkRemovesExactlyTheJointsThatTouchIt) {
  Build();
  Steps(5);
  int gone = GetParam();  // index into links
  Handle<GameObject> goneHandle = links[static_cast<size_t>(gone)];
  world.Destroy(links[static_cast<size_t>(gone)]);
  // From the request on: the frame's later fixed steps must not be held by the dying link.
  for (int h = 0; h < 3; ++h) {
    int own = h + 1, connected = h;
    bool touches = connected == gone || own == gone;
    EXPECT_EQ(hinges[static_cast<size_t>(h)]->isConnected(), !touches) << "hinge on link " << own << " at the request";
  }
  Frames(1);
  ASSERT_FALSE(goneHandle);
  for (int h = 0; h < 3; ++h) {
    int own = h + 1, connected = h;
    if (own == gone) continue;  // destroyed with its object
    bool touches = connected == gone;
    EXPECT_EQ(hinges[static_cast<size_t>(h)]->isConnected(), !touches) << "hinge on link " << own;
  }
  Steps(30);  // the rest keeps simulating
  if (gone != 3) {
    float y = links[3]->transform().position().y;
    EXPECT_LT(y, -0.5f) << "the last link still falls or swings";
  }
}

INSTANTIATE_TEST_SUITE_P(Joints, Chain, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return std::string("Link") + std::to_string(info.param); });

struct DistanceCase {
  const char* name;
  int kind;  // 0 rigid distance, 1 rope, 2 spring 2 Hz, 3 spring with frequency 0
  float upSpeed;
  int steps;
  float minDistance, maxDistance;
};

class Distance : public PhysicsScene, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(Distance, KeepsTheWeightAtTheRightRange) {
  const DistanceCase& c = GetParam();
  GameObject* anchor = Object("Anchor", {0, 0});
  Body(anchor, RigidbodyType2D::Kinematic);
  GameObject* weight = Object("Weight", {0, -2});
  Rigidbody2D* rb = Body(weight, RigidbodyType2D::Dynamic);
  Circle(weight, 0.2f);
  Rigidbody2D* arb = anchor->GetComponent<Rigidbody2D>();
  if (c.kind <= 1) {
    auto* j = weight->AddComponent<DistanceJoint2D>();
    j->SetMaxDistanceOnly(c.kind == 1);
    j->SetConnectedBody(arb);
    EXPECT_NEAR(j->distance(), 2, 1e-4) << "configured from the start pose";
  } else {
    auto* j = weight->AddComponent<SpringJoint2D>();
    j->SetFrequency(c.kind == 2 ? 2.0f : 0.0f);
    j->SetDampingRatio(0.7f);
    j->SetConnectedBody(arb);
  }
  rb->SetVelocity({0, c.upSpeed});
  Steps(c.steps);
  float d = rb->position().Length();
  EXPECT_GE(d, c.minDistance);
  EXPECT_LE(d, c.maxDistance);
}

// A 2 Hz spring stretches by g / (2π·2)² ≈ 0.062 m under its weight.
INSTANTIATE_TEST_SUITE_P(Joints, Distance,
                         ::testing::Values(DistanceCase{"RigidPushedUp", 0, 6, 5, 1.98f, 2.02f},
                                           DistanceCase{"RopePushedUp", 1, 6, 5, 0, 1.7f},
                                           DistanceCase{"RopeHanging", 1, 0, 50, 1.98f, 2.02f},
                                           DistanceCase{"SpringHanging", 2, 0, 150, 2.05f, 2.075f},
                                           DistanceCase{"SpringWithoutFrequencyIsRigid", 3, 6, 5, 1.98f, 2.02f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, AJointWithoutABodyOnItsObjectSaysSoOnceAndDoesNothing) {
  log::ResetOnce();
  std::vector<std::string> lines;
  int sink = log::AddSink([&](log::Level, std::string_view text) { lines.emplace_back(text); });
  GameObject* go = Object("Loose", {0, 0});
  auto* hinge = go->AddComponent<HingeJoint2D>();
  hinge->SetEnabled(false);
  hinge->SetEnabled(true);
  log::RemoveSink(sink);
  EXPECT_FALSE(hinge->isConnected());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("HingeJoint2D on Loose needs a Rigidbody2D"), std::string::npos) << lines[0];
  Steps(2);
}

}  // namespace
}  // namespace physics_test
