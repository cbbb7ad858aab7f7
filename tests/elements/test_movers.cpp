/*
 * Checks the shuttles that travel between two markers, the rotator tied to a trap, and the scaling
 * helper, by stepping frames of 1/60 s and comparing positions, angles and flags with
 * hand-computed values. Both shuttle kinds share one fixture and one back-and-forth check, with a
 * looser tolerance for the kind that moves a physics body. A shuttle is configured before its
 * first frame, waits out its start delay and then moves while the level is playing. The rotator
 * tests disarm the trap at chosen moments to see whether a turn stops, completes or repeats.
 */
#include <string>
#include <type_traits>

#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/tween/tweens.h"
#include "game/elements/move_around.h"
#include "game/elements/move_object.h"
#include "game/elements/move_position.h"
#include "game/elements/scale_object.h"
#include "game/elements/trap.h"
#include "game/support/runtime.h"
#include "tests/support/game_world_test.h"

namespace {

constexpr int kDelayFrames = 12;  // the 0.2 s start delay, in frames of 1/60 s

class MoversTest : public test_support::PlayBoardTest {
 public:
  // For the checks both shuttle kinds share.
  using test_support::PlayBoardTest::Frames;
  using test_support::PlayBoardTest::world;
  static engine::Vec2 At(const Shuttle* s) { return s->transform().position().xy(); }

 protected:
  void SetUp() override {
    NewWorld(7);
    AddPlayServices();
    BuildPlayBoard();
  }
  engine::GameObject* Marker(const std::string& name, engine::Vec2 p) {
    auto* go = world->CreateGameObject(name, levelObject);
    go->transform().SetPosition({p.x, p.y, 0});
    return go;
  }
  // A shuttle of kind S from `a` to `b`; a MovePosition carries a kinematic body.
  template <class S>
  S* AddShuttle(engine::Vec2 a, engine::Vec2 b, float speed, bool facing = false, bool noRepeat = false) {
    auto* go = world->CreateGameObject("Shuttle", levelObject);
    // Deliberately away from both ends, so that finding the shuttle on pos0 after one frame proves
    // it was placed there.
    go->transform().SetPosition({5, 5, 0});
    if constexpr (std::is_same_v<S, MovePosition>) {
      go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
      go->AddComponent<engine::BoxCollider2D>();
    }
    S* s = go->AddComponent<S>();
    // The object is active, so the component is already awake here. The fields must be set before
    // the next frame, when the shuttle takes its place on pos0.
    s->pos0 = Marker("pos0", a);
    s->pos1 = Marker("pos1", b);
    s->speed = speed;
    s->isFacing = facing;
    s->noRepeat = noRepeat;
    return s;
  }
};

// Steps until the start delay has run out; the shuttle's first step is in the next frame.
void RunUntilMoving(MoversTest& t, const Shuttle* s) {
  // Gives up after 30 frames, or 0.5 s, well over the 0.2 s delay. A failed assertion leaves just
  // this helper, and the calling test carries on.
  for (int i = 0; i < 30 && !s->isMove; ++i) t.Frames(1);
  ASSERT_TRUE(s->isMove);
}

// 0 -> 2 at 2 units/s: one second a leg. A body's transform shows the last physics step, up to
// one frame behind; `tol` allows for that.
template <class S>
void ExpectBackAndForth(MoversTest& t, S* s, float tol) {
  t.Frames(1);
  EXPECT_EQ(MoversTest::At(s), engine::Vec2(0, 0)) << "placed on pos0 at once";
  EXPECT_FALSE(s->isMove);
  RunUntilMoving(t, s);
  // This is the world's time, not the time since the shuttle was added, so the check means
  // something only in a newly made world.
  EXPECT_GE(t.world->time().unscaledTime, 0.2 - 1e-9) << "waited its start delay";
  EXPECT_NEAR(MoversTest::At(s).x, 0, tol);
  // 30 frames at 2 units/s cover 1 unit, half the leg.
  t.Frames(30);
  EXPECT_NEAR(MoversTest::At(s).x, 1, tol + 1e-4f);
  t.Frames(30);
  EXPECT_NEAR(MoversTest::At(s).x, 2, tol + 1e-4f);
  EXPECT_TRUE(s->forward) << "the turn is noticed on the next frame";
  t.Frames(1);
  EXPECT_FALSE(s->forward) << "turned at pos1";
  // index names the end reached last: 1 after the turn at pos1, 0 again after the turn at pos0.
  EXPECT_EQ(s->index, 1);
  EXPECT_LE(MoversTest::At(s).x, 2 + 1e-4f) << "never past pos1";
  // The turning frame already takes a step back, so it and these 59 make up the 60 frames of the
  // return leg.
  t.Frames(59);
  EXPECT_NEAR(MoversTest::At(s).x, 0, tol + 1e-4f);
  EXPECT_FALSE(s->forward);
  t.Frames(1);
  EXPECT_TRUE(s->forward) << "turned at pos0";
  EXPECT_EQ(s->index, 0);
}

TEST_F(MoversTest, BothShuttlesWaitTheirStartDelayThenGoBackAndForthAtTheirSpeed) {
  {
    SCOPED_TRACE("MoveObject");
    ExpectBackAndForth(*this, AddShuttle<MoveObject>({0, 0}, {2, 0}, 2), 1e-4f);
  }
  // A second world resets the clock that the start delay check reads, and leaves the first shuttle
  // behind.
  NewWorld(7);
  AddPlayServices();
  BuildPlayBoard();
  {
    SCOPED_TRACE("MovePosition");
    auto* s = AddShuttle<MovePosition>({0, 0}, {2, 0}, 2);
    // A frame at 2 units/s covers 0.033 units, so 0.07 allows about two frames of travel.
    ExpectBackAndForth(*this, s, 0.07f);
    // AddShuttle does not set rigidbody, so the shuttle must have found the body on its own
    // object.
    EXPECT_EQ(s->rigidbody.get(), s->gameObject()->GetComponent<engine::Rigidbody2D>());
  }
}

TEST_F(MoversTest, NoRepeatMakesOneTripForTheObjectShuttleOnly) {
  auto* once = AddShuttle<MoveObject>({0, 0}, {1, 0}, 2, false, true);
  auto* body = AddShuttle<MovePosition>({0, 3}, {1, 3}, 2, false, true);
  // After the delay about 40 moving frames cover 1.33 units, more than the 1 unit leg: the object
  // shuttle has finished, while the body shuttle has turned despite noRepeat.
  Frames(1 + kDelayFrames + 40);
  EXPECT_FALSE(once->isMove);
  EXPECT_EQ(At(once), engine::Vec2(1, 0));
  EXPECT_TRUE(body->isMove);
  Frames(60);
  EXPECT_EQ(At(once), engine::Vec2(1, 0)) << "stays at pos1";
  // About 100 moving frames make 3.33 units: out, back, out again and a third of the way back,
  // near x = 0.67.
  EXPECT_LT(At(body).x, 0.9f) << "the body shuttle came back";
}

TEST_F(MoversTest, FacingFollowsTheWayToTheWaypoint) {
  struct Case {
    const char* name;
    engine::Vec2 to;
    float objectScaleX;  // MoveObject: mirrored while heading right
    float bodyScaleY;    // MovePosition: upside down unless heading right
    // Degrees counter-clockwise from heading right. A sprite turned by 180 and flipped in y ends
    // up as a left-right mirror image, not upside down.
    float bodyAngle;
  };
  const Case cases[] = {
      {"right", {2, 0}, -1, 1, 0},
      {"left", {-2, 0}, 1, -1, 180},
      {"up", {0, 2}, 1, -1, 90},
      {"down", {0, -2}, 1, -1, -90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* obj = AddShuttle<MoveObject>({0, 0}, c.to, 1, true);
    auto* body = AddShuttle<MovePosition>({0, 0}, c.to, 1, true);
    Frames(1 + kDelayFrames + 6);
    EXPECT_EQ(obj->transform().localScale().x, c.objectScaleX);
    EXPECT_EQ(body->transform().localScale().y, c.bodyScaleY);
    EXPECT_NEAR(body->transform().localRotation(), c.bodyAngle, 1e-3);
    obj->gameObject()->SetActive(false);
    body->gameObject()->SetActive(false);
  }
}

TEST_F(MoversTest, CoincidingEndsAlternateEveryFrameWithoutMoving) {
  auto* s = AddShuttle<MoveObject>({1, 1}, {1, 1}, 3);
  RunUntilMoving(*this, s);
  bool was = s->forward;
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    // The target is reached before any step, so each frame turns the shuttle round again. The zero
    // distance must not disturb its position.
    EXPECT_NE(s->forward, was);
    was = s->forward;
    EXPECT_EQ(At(s), engine::Vec2(1, 1));
  }
}

TEST_F(MoversTest, ZeroSpeedStaysOnPos0) {
  auto* s = AddShuttle<MoveObject>({0, 0}, {2, 0}, 0);
  // 200 frames are 3.3 s, so the delay is long over and only the zero speed keeps the shuttle in
  // place.
  Frames(200);
  EXPECT_TRUE(s->isMove);
  EXPECT_EQ(At(s), engine::Vec2(0, 0));
  EXPECT_EQ(s->index, 0);
}

TEST_F(MoversTest, AShuttleHoldsStillWhileTheLevelIsNotPlayingAndStopsForGoodOnStopMove) {
  auto* s = AddShuttle<MoveObject>({0, 0}, {2, 0}, 1);
  Frames(1 + kDelayFrames + 30);
  float x = At(s).x;
  controller->IsEnding = true;
  Frames(30);
  EXPECT_EQ(At(s).x, x);
  controller->IsEnding = false;
  Frames(30);
  // Exactly 30 frames' worth is added, so the time spent ending is not made up in a jump.
  EXPECT_NEAR(At(s).x, x + 0.5f, 1e-3);
  s->StopMove();
  x = At(s).x;
  Frames(30);
  EXPECT_EQ(At(s).x, x);
}

TEST_F(MoversTest, TheStartDelayRunsOnRealTime) {
  auto* s = AddShuttle<MoveObject>({0, 0}, {2, 0}, 1);
  // A delay on scaled time would never run out at scale 0.
  world->SetTimeScale(0);
  Frames(1 + kDelayFrames + 1);
  EXPECT_TRUE(s->isMove);
}

class RotatorTest : public MoversTest {
 protected:
  MoveAround* AddRotator() {
    auto* trapGo = world->CreateGameObject("Trap", levelObject);
    trap = trapGo->AddComponent<Trap>();
    auto* carrier = world->CreateGameObject("Carrier", levelObject);
    // A start angle other than 0 shows that turns are added to the carrier's own rotation.
    carrier->transform().SetLocalRotation(10);
    auto* r = carrier->AddComponent<MoveAround>();
    r->trap = trap;
    return r;
  }
  float Angle(const MoveAround* r) const { return r->transform().localRotation(); }
  Trap* trap = nullptr;
};

TEST_F(RotatorTest, TurnsOnceEverySixSecondsWhileItsTrapIsArmed) {
  MoveAround* r = AddRotator();
  Frames(180);
  EXPECT_NEAR(Angle(r), 10 + 180, 1e-2);
  Frames(180);
  EXPECT_NEAR(Angle(r), 10 + 360, 1.0) << "counter-clockwise, past 360";
  Frames(60);
  EXPECT_NEAR(Angle(r), 10 + 420, 1.0) << "the next turn follows at once";
}

TEST_F(RotatorTest, StopsMidTurnWhenItsTrapIsDisarmed) {
  MoveAround* r = AddRotator();
  Frames(90);
  trap->Deactivate();
  Frames(1);
  float stopped = Angle(r);
  // 90 frames are 1.5 s, a quarter of the 6 s turn. One frame is 1 degree, so the tolerance allows
  // for stopping a frame or two late.
  EXPECT_NEAR(stopped, 10 + 90, 2.0);
  Frames(600);
  EXPECT_EQ(Angle(r), stopped);
}

TEST_F(RotatorTest, ATrapDisarmedAsATurnEndsStartsNoOtherTurn) {
  // Queued before the turn, this lands in the turn's last frame just ahead of its completion.
  game::Tweens().DelayedCall(MoveAround::kTurnSeconds, [this] { trap->Deactivate(); });
  MoveAround* r = AddRotator();
  // One frame more than the 360 of a full turn, so both the disarming and the completion have run.
  Frames(361);
  EXPECT_FALSE(trap->isActivated);
  EXPECT_NEAR(Angle(r), 370, 1e-3) << "the turn itself completes";
  Frames(120);
  EXPECT_NEAR(Angle(r), 370, 1e-3);
  EXPECT_FALSE(r->sequence.IsActive());
}

TEST_F(RotatorTest, WithoutATrapItDoesNotSpin) {
  MoveAround* r = AddRotator();
  // Cleared before the first frame, so the rotator starts with no trap to ask.
  r->trap.reset();
  Frames(120);
  EXPECT_NEAR(Angle(r), 10, 1.0);
}

TEST_F(MoversTest, DoScaleStartsAtOnceWithoutADelayAndCallsBackOnlyWhenGiven) {
  auto* a = world->CreateGameObject("A")->AddComponent<ScaleObject>();
  a->DoScale(0, 0.5f, 2);
  // A zero delay must not cost a tween of its own. The count is exact because nothing else is
  // tweening in this world.
  EXPECT_EQ(game::Tweens().ActiveCount(), 1) << "the scale itself, no delayed call";
  Frames(1);
  EXPECT_GT(a->transform().localScale().x, 1);
  Frames(30);
  EXPECT_EQ(a->transform().localScale(), engine::Vec3(2, 2, 2));

  auto* b = world->CreateGameObject("B")->AddComponent<ScaleObject>();
  int called = 0;
  b->DoScale(0.25f, 0.5f, 0, [&called] { ++called; });
  // The delay of 0.25 s is 15 frames and the scaling another 30. The callback is therefore due
  // near frame 45: not at 13 + 30 = 43, but by 53.
  Frames(13);
  EXPECT_EQ(b->transform().localScale().x, 1) << "still waiting";
  Frames(30);
  EXPECT_EQ(called, 0);
  Frames(10);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(b->transform().localScale(), engine::Vec3(0, 0, 0));
  Frames(30);
  EXPECT_EQ(called, 1);
}

}  // namespace
