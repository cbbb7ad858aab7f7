/*
 * Drives the switches, the ray, the camera, the ending decoration and the balloon on a small play
 * board stepped 60 frames to the second. A helper builds the object inactive, fills its fields and
 * activates it; the test then calls a touch or outcome method itself, or waits for the flight to
 * end, and reads back fields, object visibility and traced lines. The controller's IsPlaying and
 * IsEnding flags are shared by everything on the board, so tests set them to pause or block a
 * feature. Most timing checks step to just before a deadline and then just past it.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/elements/balloon_handle.h"
#include "game/elements/feature_camera.h"
#include "game/elements/feature_end.h"
#include "game/elements/feature_on_off.h"
#include "game/elements/feature_ray.h"
#include "game/elements/feature_swith.h"
#include "game/elements/trap.h"
#include "game/support/runtime.h"
#include "tests/character/character_fixture.h"
#include "tests/support/game_world_test.h"

namespace {

class FeaturesTest : public test_support::PlayBoardTest {
 protected:
  void SetUp() override {
    NewWorld(9);
    AddPlayServices();
    BuildPlayBoard();
  }
  // Parts made here hang from levelObject and not from the feature that uses them, so switching a
  // feature off later leaves its parts as they were.
  engine::GameObject* Object(const std::string& name, engine::Vec2 p = {0, 0}) {
    auto* go = world->CreateGameObject(name, levelObject);
    go->transform().SetPosition({p.x, p.y, 0});
    return go;
  }
  // A feature that wakes only once `fill` has set its fields, as a level load does.
  template <class F>
  F* Add(const char* name, const std::function<void(F&)>& fill) {
    auto* go = Object(name);
    // Switched off before the component goes on: added to an active object, the component would
    // wake at once with its handles still empty.
    go->SetActive(false);
    F* f = go->AddComponent<F>();
    fill(*f);
    go->SetActive(true);
    return f;
  }
  // Tests hand the returned collider straight to OnTriggerEnter2D, so no overlap has to be
  // arranged and only the tag tells one toucher from another.
  engine::Collider2D* Toucher(const std::string& tag) {
    auto* go = world->CreateGameObject("Toucher" + tag);
    go->SetTag(tag);
    return go->AddComponent<engine::BoxCollider2D>();
  }
  engine::Collider2D* Hand() { return Toucher("Hand"); }
  // Reads the object's own flag, not its parents'. An empty handle counts as not shown, so a check
  // for hidden also passes for a part that was never set.
  static bool Shown(const engine::Handle<engine::GameObject>& h) { return h && h->activeSelf(); }
  // The handle must be live here, unlike in Shown: it is dereferenced without a check.
  static engine::Vec2 At(const engine::Handle<engine::GameObject>& h) { return h->transform().position().xy(); }
};

class SwitchTest : public FeaturesTest {
 protected:
  FeatureSwith* AddSwitch(bool oneTurn) {
    return Add<FeatureSwith>("Switch", [&](FeatureSwith& f) {
      f.render = Object("render");
      f.renderOpen = Object("renderOpen");
      // Placed away from both points, so finding the bar on point0 after activation proves that
      // the switch itself put it there.
      f.thanhChan = Object("bar", {5, 5});
      f.point0 = Object("point0", {0, 0});
      f.point1 = Object("point1", {0, 3});
      f.isOneTurn = oneTurn;
    });
  }
};

// No frame is stepped before the checks, so the whole starting state has to be in place as soon as
// the switch is activated.
TEST_F(SwitchTest, StartsClosedWithTheBarrierOnPoint0) {
  FeatureSwith* f = AddSwitch(false);
  EXPECT_EQ(f->featureType, FeatureType::Swith);
  EXPECT_TRUE(f->isActivated);
  EXPECT_TRUE(Shown(f->render));
  EXPECT_FALSE(Shown(f->renderOpen));
  EXPECT_EQ(At(f->thanhChan), engine::Vec2(0, 0));
}

// Times count from the first throw. The touch at 0.5 s is dropped because the bar is still moving,
// the bar has arrived by frame 61, and the touch at frame 72 (30 + 31 + 11, 1.2 s) is accepted and
// sends it back.
TEST_F(SwitchTest, AThrowDuringTheBarrierMoveIsIgnoredAndALaterOneMovesItBack) {
  FeatureSwith* f = AddSwitch(false);
  Frames(1);
  f->OnTriggerEnter2D(Hand());
  EXPECT_TRUE(f->isOpen);
  EXPECT_TRUE(Shown(f->renderOpen));
  EXPECT_FALSE(Shown(f->render));
  Frames(30);
  f->OnTriggerEnter2D(Hand());  // 0.5 s: still moving
  EXPECT_TRUE(f->isOpen);
  // The count stays at 1 because a refused touch must be turned away before the sound is played,
  // not just before the bar moves.
  EXPECT_EQ(CountTraced("\"name\":\"sfx_cong_tac\""), 1);
  Frames(31);
  EXPECT_EQ(At(f->thanhChan), engine::Vec2(0, 3));
  EXPECT_FALSE(f->isMove);
  Frames(11);  // 1.2 s
  f->OnTriggerEnter2D(Hand());
  EXPECT_FALSE(f->isOpen);
  Frames(61);
  EXPECT_EQ(At(f->thanhChan), engine::Vec2(0, 0));
  EXPECT_EQ(CountTraced("\"ev\":\"feature\",\"kind\":\"FeatureSwith\",\"what\":\"switch_open\""), 1);
  EXPECT_EQ(CountTraced("\"ev\":\"feature\",\"kind\":\"FeatureSwith\",\"what\":\"switch_close\""), 1);
}

TEST_F(SwitchTest, AOneTurnSwitchNeverMovesAgain) {
  FeatureSwith* f = AddSwitch(true);
  Frames(1);
  f->OnTriggerEnter2D(Hand());
  // 1.5 s is later than the 1.2 s at which an ordinary switch takes its next throw, so the refusal
  // below comes from isOneTurn and not from the wait.
  Frames(90);
  f->OnTriggerEnter2D(Hand());
  Frames(90);
  EXPECT_TRUE(f->isOpen);
  // An ordinary switch clears isMove when its bar arrives; here it stays set although the bar
  // already lies on point1.
  EXPECT_TRUE(f->isMove);
  EXPECT_EQ(At(f->thanhChan), engine::Vec2(0, 3));
  EXPECT_EQ(CountTraced("\"name\":\"sfx_cong_tac\""), 1);
}

TEST_F(SwitchTest, OnlyAHandThrowsItAndOnlyWhilePlaying) {
  struct Case {
    const char* what;
    const char* tag;
    bool playing, ending, won;
  };
  // Each row breaks one condition for a throw: the tag, IsPlaying, IsEnding, or a switch already
  // stood down by a win.
  const Case cases[] = {
      {"a body", "Player", true, false, false},
      {"an arm", "Arm", true, false, false},
      {"not playing", "Hand", false, false, false},
      {"ending", "Hand", true, true, false},
      {"after a win", "Hand", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeatureSwith* f = AddSwitch(false);
    if (c.won) f->ActiveFeature();
    // Both flags are written for every row, so a value left by the row before cannot decide the
    // result.
    controller->IsPlaying = c.playing;
    controller->IsEnding = c.ending;
    f->OnTriggerEnter2D(Toucher(c.tag));
    EXPECT_FALSE(f->isOpen);
    EXPECT_FALSE(f->isMove);
    f->gameObject()->SetActive(false);
  }
  // The trace is never reset between rows, so this one check covers all five touches.
  EXPECT_FALSE(Traced("\"name\":\"sfx_cong_tac\""));
}

TEST_F(SwitchTest, AWinShowsItOpenAndLeavesTheBarrierWhereItIs) {
  FeatureSwith* f = AddSwitch(false);
  Frames(1);
  f->ActiveFeature();
  EXPECT_FALSE(f->isActivated);
  EXPECT_FALSE(Shown(f->render));
  EXPECT_TRUE(Shown(f->renderOpen));
  // A win changes the pictures only. isOpen keeps its value, so after a win the look and the state
  // may differ.
  EXPECT_FALSE(f->isOpen);
  EXPECT_EQ(At(f->thanhChan), engine::Vec2(0, 0));
}

TEST_F(FeaturesTest, AnOnOffSwitchFlipsOnEveryTouch) {
  auto* f = Add<FeatureOnOff>("OnOff", [&](FeatureOnOff& o) {
    o.render = Object("render");
    o.renderOpen = Object("renderOpen");
    o.target = Object("door");
  });
  EXPECT_TRUE(Shown(f->target));
  EXPECT_FALSE(Shown(f->renderOpen));
  Frames(1);
  // Three touches within one frame go open, closed, open. An odd count is needed to end open, and
  // three sounds show that no touch was skipped.
  for (int i = 0; i < 3; ++i) f->OnTriggerEnter2D(Hand());  // no cool-down
  EXPECT_TRUE(f->isOpen);
  EXPECT_TRUE(Shown(f->renderOpen));
  EXPECT_FALSE(Shown(f->render));
  EXPECT_FALSE(Shown(f->target));
  EXPECT_EQ(CountTraced("\"name\":\"sfx_cong_tac\""), 3);
  f->ActiveFeature();
  EXPECT_FALSE(f->isActivated);
  EXPECT_FALSE(Shown(f->target)) << "a win leaves the switched object alone";
  // Had the win not stood the switch down, this would be a fourth flip and isOpen would become
  // false.
  f->OnTriggerEnter2D(Hand());
  EXPECT_TRUE(f->isOpen);
}

TEST_F(FeaturesTest, ARayPushesItsBarrierToPoint1AtThreeUnitsASecond) {
  auto* f = Add<FeatureRay>("Ray", [&](FeatureRay& r) {
    r.thanhChan = Object("bar", {0, 0});
    r.point0 = Object("point0", {0, 0});
    r.point1 = Object("point1", {3, 0});
  });
  Frames(30);
  EXPECT_EQ(At(f->thanhChan), engine::Vec2(0, 0)) << "waits for a hand";
  f->OnTriggerEnter2D(Toucher("Player"));
  Frames(5);
  EXPECT_FALSE(f->isMove);
  f->OnTriggerEnter2D(Hand());
  // Half a second at 3 units a second carries the bar from 0 to 1.5.
  Frames(30);
  EXPECT_NEAR(At(f->thanhChan).x, 1.5f, 1e-4);
  f->OnTriggerEnter2D(Hand());
  EXPECT_EQ(CountTraced("\"name\":\"sfx_ray\""), 2) << "every touch sounds";
  controller->IsEnding = true;
  Frames(30);
  EXPECT_NEAR(At(f->thanhChan).x, 1.5f, 1e-4) << "holds while the level is ending";
  controller->IsEnding = false;
  // A further second would take the bar from 1.5 to 4.5 if nothing stopped it, so this step is
  // long enough to show the stop at 3.
  Frames(60);
  EXPECT_NEAR(At(f->thanhChan).x, 3, 1e-3) << "stops on point1";
  // The tolerance above would let the bar end slightly past point1; this check allows no overshoot
  // at all.
  EXPECT_LE(At(f->thanhChan).x, 3);
  EXPECT_EQ(CountTraced("\"kind\":\"FeatureRay\",\"what\":\"ray\""), 2);
}

class CameraTest : public FeaturesTest {
 protected:
  FeatureCamera* AddCamera() {
    return Add<FeatureCamera>("Camera", [&](FeatureCamera& c) {
      auto* view = Object("View");
      // Equal to angle_min below, so the first upward leg covers the whole 60 degrees and its
      // frames can be counted.
      view->transform().SetLocalRotation(-30);
      // A sprite so the fade has something to fade.
      view->AddComponent<engine::SpriteRenderer>()->picture = "Features/Camera/view";
      c.View = view->AddComponent<Trap>();
      c.View->trapType = TrapType::View;
      c.hide = Object("hide");
      c.hide->AddComponent<engine::SpriteRenderer>()->picture = "Features/Camera/camera";
      c.render = Object("render");
      c.renderOpen = Object("renderOpen");
      c.angle_min = -30;
      c.angle_max = 30;
      c.speed = 5;
    });
  }
  float Angle(const FeatureCamera* c) const { return c->View->transform().localRotation(); }
};

TEST_F(CameraTest, SweepsFromEndToEndInTwelveSecondsTurningExactlyAtTheEnds) {
  FeatureCamera* c = AddCamera();
  EXPECT_FALSE(c->isMove);
  // The sweep starts some frames after activation, so the test waits for isMove instead of
  // assuming a delay. The limit of 30 keeps a camera that never starts from hanging the run.
  int frames = 0;
  while (!c->isMove && frames < 30) Frames(1), ++frames;
  EXPECT_EQ(Angle(c), -30) << "still before the sweep";
  float hi = -1000, lo = 1000;
  int upFrames = 0;
  while (c->isUp && upFrames < 1000) {
    Frames(1);
    ++upFrames;
    hi = std::max(hi, Angle(c));
  }
  // 60 degrees at 5 a second: 720 frames, plus the one that turns.
  EXPECT_NEAR(upFrames, 721, 1);
  // Compared exactly, since hi is the largest angle seen on any frame: the view must be set to 30
  // when it would pass it, not turned back a little beyond.
  EXPECT_EQ(hi, 30.0f);
  EXPECT_EQ(Angle(c), 30.0f);
  int downFrames = 0;
  while (!c->isUp && downFrames < 1000) {
    Frames(1);
    ++downFrames;
    lo = std::min(lo, Angle(c));
  }
  EXPECT_NEAR(downFrames, 721, 1);
  EXPECT_EQ(lo, -30.0f);
}

TEST_F(CameraTest, AStoredViewAngleIsReadInsideMinus180To180) {
  // The result lies above -180 and up to 180, so -180 itself reads as 180. Other values move by
  // whole turns: 540 - 360 = 180, -190 + 360 = 170.
  const float cases[][2] = {{350, -10}, {-190, 170}, {180, 180}, {-180, 180}, {540, 180}, {0, 0}, {-30, -30}};
  for (const auto& c : cases) EXPECT_NEAR(FeatureCamera::NormalizedAngle(c[0]), c[1], 1e-4) << c[0];
  // A view stored at 350 degrees is at -10: inside the sweep, going up from there.
  FeatureCamera* cam = AddCamera();
  // Set after the camera woke but before its sweep began, so the camera has to take its starting
  // angle from the view at that later point.
  cam->View->transform().SetLocalRotation(350);
  while (!cam->isMove) Frames(1);
  Frames(1);
  EXPECT_NEAR(Angle(cam), -10 + 5.0f / 60, 1e-3);
}

TEST_F(CameraTest, ItsSwitchDoesNothingBeforeTheSweepAndTurnsItOffForGoodAfter) {
  FeatureCamera* c = AddCamera();
  // Five frames are still inside the wait before the sweep, when a hand on the switch must change
  // nothing and make no sound.
  Frames(5);
  c->OnTriggerEnter2D(Hand());
  EXPECT_TRUE(c->isActivated);
  EXPECT_TRUE(c->View->isActivated);
  EXPECT_FALSE(Traced("\"name\":\"sfx_cong_tac\""));
  Frames(60);
  float a = Angle(c);
  c->OnTriggerEnter2D(Hand());
  EXPECT_FALSE(c->isMove);
  EXPECT_FALSE(c->isActivated);
  EXPECT_FALSE(c->View->isActivated) << "the view stands down";
  EXPECT_FALSE(Shown(c->render));
  EXPECT_TRUE(Shown(c->renderOpen));
  EXPECT_EQ(CountTraced("\"kind\":\"FeatureCamera\",\"what\":\"camera_off\""), 1);
  // Half a second is 30 frames; the extra one lets the fade finish and hide the object.
  Frames(31);
  EXPECT_FALSE(Shown(c->hide)) << "faded out in 0.5 s";
  EXPECT_EQ(Angle(c), a);
  // The camera is already off, so this touch must stay silent and the count remains 1 from the
  // touch that worked.
  c->OnTriggerEnter2D(Hand());
  EXPECT_EQ(CountTraced("\"name\":\"sfx_cong_tac\""), 1);
}

TEST_F(CameraTest, ALossSwitchesTheViewOffAndAWinOnlyTheCamera) {
  FeatureCamera* lost = AddCamera();
  FeatureCamera* won = AddCamera();
  // Both cameras have to be sweeping by now, or the unchanged angle checked at the end would prove
  // nothing.
  Frames(20);
  lost->Deactivate();
  won->ActiveFeature();
  EXPECT_FALSE(lost->View->isActivated);
  EXPECT_TRUE(won->View->isActivated) << "a win stands the traps down itself";
  float a = Angle(won);
  Frames(10);
  EXPECT_EQ(Angle(won), a) << "no sweep once the outcome is in";
}

class EndingTest : public FeaturesTest {
 protected:
  // Without the optional parts, lose2, itemWin and itemBe stay empty handles, which the decoration
  // has to cope with. The star objects start out active.
  FeatureEnd* AddEnd(bool withOptional, int stars = 2) {
    return Add<FeatureEnd>("End", [&](FeatureEnd& e) {
      e.be = Object("be");
      e.lose = Object("lose");
      e.active = Object("active");
      if (withOptional) {
        e.lose2 = Object("lose2");
        e.itemWin = Object("itemWin");
        e.itemWin->AddComponent<engine::SpriteRenderer>()->picture = "Features/EndDecor/flag";
        e.itemBe = Object("itemBe");
        e.itemBe->AddComponent<engine::SpriteRenderer>()->picture = "Features/EndDecor/box";
      }
      for (int i = 0; i < stars; ++i) e.listLose.emplace_back(Object("star" + std::to_string(i)));
      // The two delays differ so that a test can tell which one ran: 0.5 s is 30 frames and 0.25 s
      // is 15.
      e.delayWin = 0.5f;
      e.delayLose = 0.25f;
    });
  }
};

TEST_F(EndingTest, ShowsThePlayDecorationUntilTheOutcome) {
  FeatureEnd* e = AddEnd(true);
  EXPECT_EQ(e->featureType, FeatureType::Ending);
  EXPECT_TRUE(Shown(e->be));
  EXPECT_FALSE(Shown(e->lose));
  EXPECT_FALSE(Shown(e->active));
  EXPECT_FALSE(Shown(e->lose2));
}

TEST_F(EndingTest, AWinFadesTheItemsAtOnceAndShowsActiveAfterItsRealTimeDelay) {
  FeatureEnd* e = AddEnd(true);
  Frames(1);
  world->SetTimeScale(0);  // the switch waits on real time
  e->ActiveFeature();
  EXPECT_TRUE(Shown(e->itemWin));
  // 27 frames are 0.45 s, short of delayWin; the 5 frames further down make 32, or 0.53 s. Game
  // time stands still throughout, so only a wait on real time can pass.
  Frames(27);
  EXPECT_TRUE(e->isActivated);
  EXPECT_TRUE(Shown(e->be));
  Frames(5);
  EXPECT_FALSE(e->isActivated);
  EXPECT_FALSE(Shown(e->be));
  EXPECT_FALSE(Shown(e->lose));
  EXPECT_TRUE(Shown(e->active));
  // Game time runs again before the fade of itemBe is checked.
  world->SetTimeScale(1);
  Frames(20);
  EXPECT_FALSE(Shown(e->itemBe)) << "faded out";
  EXPECT_TRUE(Traced("\"kind\":\"FeatureEnd\",\"what\":\"end_win\""));
}

TEST_F(EndingTest, ALossShowsLoseAfterItsDelayAndTheSecondFallShowsLose2AtOnce) {
  FeatureEnd* e = AddEnd(true);
  Frames(1);
  e->Deactivate();
  // 13 frames are 0.22 s, before delayLose; the next 3 make 16, or 0.27 s, just after it.
  Frames(13);
  EXPECT_TRUE(Shown(e->be));
  Frames(3);
  EXPECT_FALSE(Shown(e->be));
  EXPECT_TRUE(Shown(e->lose));
  EXPECT_FALSE(Shown(e->active));

  FeatureEnd* second = AddEnd(true);
  second->ActionLose2();
  EXPECT_FALSE(second->isActivated);
  EXPECT_FALSE(Shown(second->be));
  EXPECT_FALSE(Shown(second->lose));
  EXPECT_TRUE(Shown(second->lose2));

  FeatureEnd* plain = AddEnd(false);
  plain->ActionLose2();  // no lose2: only hides
  // ActionLose2 had nothing to show on this decoration, yet a later win must still reach active.
  // 40 frames cover the 0.5 s delay.
  plain->ActiveFeature();
  Frames(40);
  EXPECT_TRUE(Shown(plain->active));
}

TEST_F(EndingTest, AStarLoseShowsTheDecorationOfEachCollectedStarInsideTheList) {
  struct Case {
    const char* name;
    std::vector<int> indices;
    std::vector<bool> shown;
  };
  // listLose has two entries, so the valid indices are 0 and 1. Index 2, a negative one and a huge
  // one must be skipped without touching the list, and an empty set of indices shows nothing.
  const Case cases[] = {
      {"0 and 2 of two", {0, 2}, {true, false}},
      {"1 only", {1}, {false, true}},
      {"negative and huge", {-1, 1000000}, {false, false}},
      {"none", {}, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FeatureEnd* e = AddEnd(false);
    // The stars were created active, so they are hidden first; otherwise they would look as if the
    // call had shown them.
    for (auto& h : e->listLose) h->SetActive(false);
    e->ActionLoseType(c.indices);
    EXPECT_FALSE(e->isActivated);
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(Shown(e->listLose[i]), c.shown[i]) << i;
    EXPECT_TRUE(Shown(e->be)) << "the loss report itself switches the rest";
    e->gameObject()->SetActive(false);
  }
}

// The level board's outcomes reach every ending feature.
class OutcomeReportTest : public EndingTest {
 protected:
  // The base SetUp has to come first, because AddEnd needs the world and the level object it
  // builds.
  void SetUp() override {
    EndingTest::SetUp();
    ending = AddEnd(true);
    level->endingFeatures.emplace_back(ending);
    level->finishPos = {0, -50, 0};  // no character: the body is "at" finishPos only when forced
  }
  FeatureEnd* ending = nullptr;
};

TEST_F(OutcomeReportTest, AForcedWinReportsActiveFeature) {
  level->CheckWin2(true);
  Frames(40);  // 0.1 s to the outcome, then the decoration's own 0.5 s
  EXPECT_TRUE(Shown(ending->active));
  EXPECT_FALSE(Shown(ending->be));
}

TEST_F(OutcomeReportTest, AFallReportsTheLossExceptOnLevel6) {
  for (int levelNumber : {5, 6}) {
    SCOPED_TRACE(levelNumber);
    GameManager::CurrentLevel = levelNumber;
    FeatureEnd* e = AddEnd(false);
    // Replaces the whole list, so the level reports only to this round's decoration and not to the
    // one made in SetUp or in the round before.
    level->endingFeatures = {engine::Handle<Feature>(e)};
    controller->IsEnding = false;
    controller->IsPlaying = true;
    level->CheckWin2(false);
    // 0.2 s and 0.25 s make 27 frames, so 30 is just past the moment when lose appears.
    Frames(30);  // the fall outcome at 0.2 s, the decoration's own 0.25 s: before the replay
    EXPECT_EQ(Shown(e->lose), levelNumber != 6);
    EXPECT_EQ(e->isActivated, levelNumber == 6);
    game::Tweens().KillAll();  // no replay of this level
  }
}

class BalloonTest : public character_test::CharacterTest {
 protected:
  // A balloon carrying `carried` from the node's place 5 units up.
  BalloonHandle* AddBalloon(Node* carried) {
    engine::Vec2 start = carried->transform().position().xy();
    auto* go = world->CreateGameObject("Balloon", levelObject);
    go->SetActive(false);
    go->transform().SetPosition({start.x, start.y, 0});
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    carried->gameObject()->SetParent(go, true);
    auto* b = go->AddComponent<BalloonHandle>();
    // Both end points hang from levelObject; as children of the balloon they would move along with
    // it and the flight would never reach its end.
    auto* p0 = world->CreateGameObject("pos0", levelObject);
    p0->transform().SetPosition({start.x, start.y, 0});
    auto* p1 = world->CreateGameObject("pos1", levelObject);
    p1->transform().SetPosition({start.x, start.y + 5, 0});
    b->pos0 = p0;
    b->pos1 = p1;
    b->node = carried;
    go->SetActive(true);
    return b;
  }
  // Frames until the balloon's flight has ended (at most 10 s).
  int FlightFrames(const BalloonHandle* b) {
    int n = 0;
    // One frame is stepped before isMove is read, so a flight that only begins on that frame is
    // not taken for one already over.
    do Frames(1), ++n;
    while (b->isMove && n < 600);
    return n;
  }
};

TEST_F(BalloonTest, FlightEndsAfterFiveSecondsAndDropsTheHandOnItsNode) {
  ASSERT_TRUE(leftNode->hasHand);
  BalloonHandle* b = AddBalloon(leftNode);
  int n = FlightFrames(b);
  EXPECT_NEAR(n, 301, 2) << "5 units at 1 a second";
  EXPECT_NEAR(b->transform().position().y, 7, 1e-4);
  EXPECT_TRUE(Traced("\"kind\":\"BalloonHandle\",\"what\":\"balloon_end\""));
  EXPECT_FALSE(left->IsKinematic()) << "the hand on the balloon's node let go";
  EXPECT_TRUE(controller->IsLockHande);
}

TEST_F(BalloonTest, WithNoHandOnItsNodeAndNoFinishHeldTheLevelIsLost) {
  BalloonHandle* b = AddBalloon(AddNode({0, 4}));
  FlightFrames(b);
  EXPECT_TRUE(left->IsKinematic()) << "no hand to drop";
  // 6 frames are 0.1 s, inside the wait; the 14 that follow make 20, or 0.33 s, safely after it.
  Frames(6);
  EXPECT_TRUE(controller->IsPlaying) << "the loss waits 0.2 s";
  Frames(14);
  EXPECT_FALSE(controller->IsPlaying);
}

TEST_F(BalloonTest, WithNoHandOnItsNodeAFinishHeldKeepsTheLevelGoing) {
  leftNode->nodeType = NodeType::Finish;
  BalloonHandle* b = AddBalloon(AddNode({0, 4}));
  FlightFrames(b);
  // Half a second is well past the 0.2 s after which the loss would have come, so still playing
  // means that no loss was started.
  Frames(30);
  EXPECT_TRUE(controller->IsPlaying);
  EXPECT_TRUE(left->IsKinematic());
}

TEST_F(BalloonTest, ItHoldsStillWhileTheLevelIsEnding) {
  BalloonHandle* b = AddBalloon(AddNode({0, 4}));
  Frames(30);
  float y = b->transform().position().y;
  controller->IsEnding = true;
  Frames(60);
  // At 1 unit a second, one physics step of 0.02 s moves the balloon 0.02 units, which is the most
  // it may still drift after the flag is set.
  EXPECT_NEAR(b->transform().position().y, y, 0.02f);
  // The flight is paused, not ended: isMove stays set while IsEnding holds the balloon.
  EXPECT_TRUE(b->isMove);
}

}  // namespace
