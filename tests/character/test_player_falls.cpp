// Letting go: which hand drops when, the fall sound, the ragdoll and the landing pin.
#include "character_fixture.h"

namespace character_test {
namespace {

using engine::RigidbodyConstraints2D;

class Falls : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    Frames(1);
  }
  // The ragdoll counts as on only when all three hold: the landing sensor is armed, the torso's
  // box collides and the torso falls with gravity scale 2.
  bool Ragdoll() const { return sensor->enable && box->enabled() && torsoBody->gravityScale() == 2; }
};

TEST_F(Falls, DelayTwoDropsTheGivenHandThenTheOtherAfterATenthOfASecondOfRealTime) {
  for (float timeScale : {1.0f, 0.0f}) {  // real time: a paused game does not hold it back
    SCOPED_TRACE(timeScale);
    TearDown();
    SetUp();
    world->SetTimeScale(timeScale);
    player->SetKimanticHandDelay2(right, 2.2f);
    EXPECT_FALSE(right->IsKinematic());
    EXPECT_FLOAT_EQ(right->rigidbody->gravityScale(), 2.2f);
    EXPECT_TRUE(left->IsKinematic());
    // A tenth of a second is 6 frames, so after 5 the second hand still holds. The sound and the
    // ragdoll wait for that second hand, since the figure hangs on until then.
    Frames(5);
    EXPECT_TRUE(left->IsKinematic());
    EXPECT_EQ(Sounds("sfx_roi_xuong_dich"), 0);
    EXPECT_FALSE(Ragdoll());
    Frames(1);
    EXPECT_FALSE(left->IsKinematic());
    EXPECT_FLOAT_EQ(left->rigidbody->gravityScale(), 2.2f);
    EXPECT_EQ(Sounds("sfx_roi_xuong_dich"), 1);
    EXPECT_TRUE(Ragdoll());
    // The limbs get the ragdoll's own gravity scale of 2, while the hands keep the 2.2 passed in.
    EXPECT_FLOAT_EQ(limbBody->gravityScale(), 2);
    Frames(30);
    EXPECT_EQ(Sounds("sfx_roi_xuong_dich"), 1);
  }
}

TEST_F(Falls, DelayWithoutAHandDrawsWhichHandGoesFirstAndWaitsAFifthOfASecond) {
  struct Case {
    int draw;
    bool leftFirst;
  };
  for (Case c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.draw);
    TearDown();
    SetUp();
    // A seed whose next draw from 0..1 is the one wanted.
    for (uint64_t seed = 1;; ++seed) {
      // Equal seeds give equal draws, so the probe shows what the world's generator will return
      // next. Seeding comes after SetUp and right before the call, so that no other draw can use
      // up the value.
      engine::Random probe(seed);
      if (probe.Range(0, 2) == c.draw) {
        world->random().Seed(seed);
        break;
      }
    }
    HandController* first = c.leftFirst ? left : right;
    HandController* second = c.leftFirst ? right : left;
    player->SetKimanticHandDelay(nullptr, 2.2f);
    EXPECT_FALSE(first->IsKinematic());
    EXPECT_TRUE(second->IsKinematic());
    // The wait here is 0.2 s, 12 frames, twice that of the variant above.
    Frames(11);
    EXPECT_TRUE(second->IsKinematic());
    EXPECT_FALSE(Ragdoll());
    Frames(1);
    EXPECT_FALSE(second->IsKinematic());
    EXPECT_EQ(Sounds("sfx_roi_xuong_dich"), 1);
    EXPECT_TRUE(Ragdoll());
  }
}

TEST_F(Falls, AllAtOnceSoundsAtOnceAndTheWholeFigureFallsAtTheHandsPace) {
  player->SetKimanticAll(false, 5);
  EXPECT_EQ(Sounds("sfx_roi_xuong_dich"), 1);
  for (HandController* h : {left, right}) {
    EXPECT_FALSE(h->IsKinematic());
    EXPECT_FLOAT_EQ(h->rigidbody->gravityScale(), 5);
  }
  // Longer than either delayed drop and than the half second the joint limits take to close, so a
  // ragdoll started late by mistake would show up in the checks.
  Frames(40);
  EXPECT_FALSE(joint->useLimits());
  EXPECT_EQ(joint->limits(), (engine::JointAngleLimits2D{-30, 45}));
  EXPECT_FALSE(box->enabled());
  EXPECT_FALSE(sensor->enable);
  // Hands under a stronger pull than the limbs would plunge ahead of the figure like stilts.
  EXPECT_FLOAT_EQ(limbBody->gravityScale(), 5);
  EXPECT_EQ(Sounds("sfx_roi_xuong_dich"), 1);
}

TEST_F(Falls, JointLimitsCloseToZeroInHalfASecondWithLimitsSwitchedOn) {
  player->ChangeType();
  EXPECT_TRUE(joint->useLimits());
  // Half of the 30 frames. Only a value strictly between start and end is required, so the test
  // does not depend on the shape of the easing.
  Frames(15);
  engine::JointAngleLimits2D half = joint->limits();
  EXPECT_GT(half.max, 0);
  EXPECT_LT(half.max, 45);
  EXPECT_LT(half.min, 0);
  EXPECT_GT(half.min, -30);
  Frames(15);
  EXPECT_EQ(joint->limits(), (engine::JointAngleLimits2D{0, 0}));
}

// The torso falls onto a platform; what it touches first decides whether the ragdoll is pinned.
class Landing : public Falls {
 protected:
  engine::GameObject* Ground(const std::string& tag, float top) {
    // The box is 1 high and centred on the object, so placing it half a unit lower puts its
    // surface at top: -0.6 gives a centre of -1.1.
    auto* g = Object("Ground" + tag, nullptr, {0, top - 0.5f});
    g->SetTag(tag);
    g->AddComponent<engine::BoxCollider2D>()->SetSize({40, 1});
    return g;
  }
  // Makes the torso fall and collide but does not arm the sensor; tests that need it armed do so
  // before calling this.
  void Drop() {
    torsoBody->SetBodyType(engine::RigidbodyType2D::Dynamic);
    box->SetEnabled(true);
  }
};

TEST_F(Landing, AFirstContactWithAPlatformFreezesTheJointBodiesInX) {
  Ground("Platform", -0.6f);
  sensor->enable = true;
  Drop();
  Frames(60);
  EXPECT_FALSE(sensor->enable);
  EXPECT_EQ(limbBody->constraints(), RigidbodyConstraints2D::FreezePositionX);  // rotation freeze replaced
}

TEST_F(Landing, AFirstContactWithAnythingElseDisarmsTheSensorForGood) {
  auto* stone = Ground("Stone", -0.6f);
  Ground("Platform", -3);
  sensor->enable = true;
  Drop();
  Frames(30);
  EXPECT_FALSE(sensor->enable);
  // With the stone gone, the torso falls on to the platform at -3. That second contact must not
  // pin the bodies, because the first one already used up the sensor.
  stone->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
  Frames(60);
  EXPECT_LT(At(torso).y, -2);  // reached the platform
  EXPECT_EQ(limbBody->constraints(), RigidbodyConstraints2D::FreezeRotation);
}

TEST_F(Landing, AnUnarmedSensorIgnoresThePlatform) {
  Ground("Platform", -0.6f);
  Drop();
  Frames(60);
  // The rotation freeze is what the limb starts with, so finding it here means the landing changed
  // nothing.
  EXPECT_EQ(limbBody->constraints(), RigidbodyConstraints2D::FreezeRotation);
}

}  // namespace
}  // namespace character_test
