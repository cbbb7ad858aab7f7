// The hazards that move or come and go: the laser's beam, the saw blade, the meteor and egg
// spawners, the release of eggs and bombs, the bomb conveyor, the stone and the native. All on
// the virtual clock: 60 frames a second, physics steps of 0.02 s.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/assets/prefab.h"
#include "engine/core/world.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/elements/bird_lay_eggs.h"
#include "game/elements/move_boom.h"
#include "game/elements/move_object.h"
#include "game/elements/spin_tween.h"
#include "game/elements/stone.h"
#include "game/elements/trap_boom.h"
#include "game/elements/trap_eggs.h"
#include "game/elements/trap_lazer.h"
#include "game/elements/trap_meteorite.h"
#include "game/elements/trap_native.h"
#include "game/elements/trap_simple.h"
#include "game/elements/trap_saw_blade.h"
#include "tests/support/game_world_test.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// A beam at 45 degrees covers its length divided by this along each axis.
constexpr float kRoot2 = 1.41421356f;

class HazardsTest : public test_support::PlayBoardTest {
 protected:
  void SetUp() override {
    NewWorld(7);
    AddPlayServices();
    // The prefab tests fetch this service to load from the asset roots. The alias that follows
    // makes a lookup of AssetDatabase give the same object, so both names share one set of assets.
    world->AddService<engine::Assets>(engine::AssetDatabase::DefaultRoots());
    world->Alias<engine::AssetDatabase>(*world->Get<engine::Assets>());
    // Has to run before a prefab is instantiated, since its components are created through the
    // types registered here.
    game::RegisterAllComponents(world->types());
    BuildPlayBoard();
  }
  GameObject* Obj(const std::string& name, Vec2 p, GameObject* parent = nullptr) {
    GameObject* go = world->CreateGameObject(name, parent ? parent : levelObject);
    go->transform().SetPosition({p.x, p.y, 0});
    return go;
  }
  // The size is the full extent around the centre: a box at x = 5.5 that is 1 wide has its left
  // face at x = 5.
  engine::BoxCollider2D* Box(const std::string& name, Vec2 centre, Vec2 size, const std::string& tag = "Untagged") {
    GameObject* go = Obj(name, centre);
    go->SetTag(tag);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    return box;
  }
  static void ExpectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want, float eps = 1e-3f) {
    // Stops before the loop could index past the shorter list. It leaves only this helper, so the
    // calling test carries on after a mismatch.
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, eps) << "point " << i;
      EXPECT_NEAR(got[i].y, want[i].y, eps) << "point " << i;
    }
  }
};

// --- the laser ---

class LaserTest : public HazardsTest {
 protected:
  // A laser at `start` aiming at `toward`, its trigger edge on a child object.
  TrapLazer* AddLaser(Vec2 start, Vec2 toward, int maxpoint = 2) {
    GameObject* go = Obj("Laser", {0, 0});
    // Kept inactive until the markers, the edge and maxpoint are set, because the laser wakes on
    // the SetActive(true) at the end.
    go->SetActive(false);
    line = go->AddComponent<engine::LineRenderer>();
    auto* laser = go->AddComponent<TrapLazer>();
    laser->startpoint = Obj("start", start, go);
    laser->directionpoint = Obj("direction", toward, go);
    // The edge sits on a child at the origin, so in most laser tests its local points equal the
    // world points of the beam.
    edge = Obj("Beam", {0, 0}, go)->AddComponent<engine::EdgeCollider2D>();
    edge->SetIsTrigger(true);
    laser->edgeCollider = edge;
    laser->maxpoint = maxpoint;
    go->SetActive(true);
    return laser;
  }
  std::vector<Vec2> LinePoints() const {
    std::vector<Vec2> out;
    for (const auto& p : line->positions) out.push_back({p.x, p.y});
    return out;
  }
  // A wall whose left face is x = 5 and a ceiling whose underside is y = 9.
  void AddWall() { Box("Wall", {5.5f, 0}, {1, 40}); }
  void AddCeiling() { Box("Ceiling", {0, 9.5f}, {40, 1}); }

  engine::LineRenderer* line = nullptr;
  engine::EdgeCollider2D* edge = nullptr;
};

TEST_F(LaserTest, TheBeamBouncesUntilItHasMaxpointPoints) {
  // Aimed up and right at 45 degrees: the wall is met at (5, 5); the reflected beam leaves 0.01
  // off it up and left and meets the ceiling at (1, 9).
  const Vec2 bounce{5 - 0.01f / kRoot2, 5 + 0.01f / kRoot2};
  // The reflected beam runs along x + y = 10 and so meets y = 9 at x = 1. From there it heads down
  // and left, starting 0.01 off the ceiling.
  const Vec2 second{1 - 0.01f / kRoot2, 9 - 0.01f / kRoot2};
  // A segment that meets nothing is 20 long, which at 45 degrees is about 14.14 along each axis.
  const float free = 20 / kRoot2;
  struct Case {
    const char* name;
    bool wall, ceiling;
    int maxpoint;
    std::vector<Vec2> points;
  };
  // The start point is not counted in maxpoint: 2 gives three points and 3 gives four. Values 0
  // and 1 both give a single segment, so a beam has at least one end point.
  const Case cases[] = {
      {"nothing in the way: one segment of maxLength", false, false, 2, {{0, 0}, {free, free}}},
      {"one bounce, then the free end", true, false, 2, {{0, 0}, {5, 5}, {bounce.x - free, bounce.y + free}}},
      {"one bounce, then the second surface", true, true, 2, {{0, 0}, {5, 5}, {1, 9}}},
      {"maxpoint 1 ends at the first surface", true, true, 1, {{0, 0}, {5, 5}}},
      {"maxpoint 0 too", true, true, 0, {{0, 0}, {5, 5}}},
      {"maxpoint 3 bounces twice", true, true, 3, {{0, 0}, {5, 5}, {1, 9}, {second.x - free, second.y - free}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so that a wall or ceiling from the row before cannot stop the
    // beam.
    NewWorld(7);
    AddPlayServices();
    BuildPlayBoard();
    if (c.wall) AddWall();
    if (c.ceiling) AddCeiling();
    TrapLazer* laser = AddLaser({0, 0}, {1, 1}, c.maxpoint);
    Frames(1);
    ExpectPoints(laser->targets, c.points);
    // The line and the trigger follow the beam.
    ExpectPoints(LinePoints(), c.points);
    ExpectPoints(edge->points(), c.points);
    EXPECT_TRUE(laser->isShoot);
  }
}

TEST_F(LaserTest, TheBeamFreezesHalfAUnitIntoTheCharacter) {
  struct Case {
    const char* tag;
    bool freezes;
  };
  const Case cases[] = {{"Player", true}, {"Hand", true}, {"Arm", true}, {"Stone", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    NewWorld(7);
    AddPlayServices();
    BuildPlayBoard();
    engine::BoxCollider2D* body = Box("Body", {3, 0}, {1, 1}, c.tag);
    // With maxpoint 1 the beam over a Stone ends on its face at x = 2.5 and has no bounce to add,
    // which leaves two points in both outcomes.
    TrapLazer* laser = AddLaser({0, 0}, {1, 0}, 1);
    Frames(1);
    if (!c.freezes) {
      ExpectPoints(laser->targets, {{0, 0}, {2.5f, 0}});
      EXPECT_TRUE(laser->isShoot);
      continue;
    }
    // The near face is at 2.5 and the beam goes 0.5 further in, to x = 3. The trigger edge gets
    // the same end, so it reaches inside the body instead of just touching its face.
    ExpectPoints(laser->targets, {{0, 0}, {3, 0}});
    ExpectPoints(edge->points(), {{0, 0}, {3, 0}});
    EXPECT_FALSE(laser->isShoot);
    // Frozen for good: the character leaving the beam changes nothing.
    body->gameObject()->SetActive(false);
    Frames(5);
    ExpectPoints(laser->targets, {{0, 0}, {3, 0}});
    ExpectPoints(LinePoints(), {{0, 0}, {3, 0}});
  }
}

TEST_F(LaserTest, TheBeamFreezesOnTheCharacterAfterABounceToo) {
  AddWall();
  // On the reflected path, entered through its underside (y = 7.7) at x = 2.3.
  Box("Body", {2, 8.2f}, {1, 1}, "Player");
  TrapLazer* laser = AddLaser({0, 0}, {1, 1});
  Frames(1);
  // Half a unit along a 45 degree path is about 0.354 on each axis, so the beam entering at (2.3,
  // 7.7) and going up and left ends near (1.946, 8.054).
  const float half = 0.5f / kRoot2;
  ExpectPoints(laser->targets, {{0, 0}, {5, 5}, {2.3f - half, 7.7f + half}});
  EXPECT_FALSE(laser->isShoot);
}

TEST_F(LaserTest, TheBeamsOwnColliderNeverStopsIt) {
  TrapLazer* laser = AddLaser({0, 0}, {1, 0});
  // Before the first frame the trigger edge lies across the beam's path, and its object sits
  // off the origin: the beam passes it, and the edge gets the beam in its own object's space.
  edge->SetPoints(std::vector<Vec2>{{2, -1}, {2, 1}});
  edge->transform().SetPosition({1, 2, 0});
  Frames(1);
  ExpectPoints(laser->targets, {{0, 0}, {20, 0}});
  // The object stands at (1, 2), so the world points (0, 0) and (20, 0) become (-1, -2) and (19,
  // -2) in its own space.
  ExpectPoints(edge->points(), {{-1, -2}, {19, -2}});
}

TEST_F(LaserTest, TheBeamKeepsItsShapeWhileTheLevelIsNotPlayed) {
  TrapLazer* laser = AddLaser({0, 0}, {1, 0});
  Frames(1);
  controller->IsEnding = true;
  // Put into the beam's path while the level is ending. Had the beam been traced again in these
  // frames, it would have stopped at x = 5.
  Box("Wall", {5.5f, 0}, {1, 4});
  Frames(3);
  ExpectPoints(laser->targets, {{0, 0}, {20, 0}});
  controller->IsEnding = false;
  Frames(1);
  // The wall is hit head on, so the beam returns along its own path: it starts 0.01 off the wall
  // at 4.99 and runs 20 units to -15.01, hence the wider tolerance.
  ExpectPoints(laser->targets, {{0, 0}, {5, 0}, {-15, 0}}, 0.02f);
  // A disarmed laser stands still as well.
  laser->ActiveTrap();
  EXPECT_FALSE(laser->isActivated);
  world->Find("Wall")->SetActive(false);
  Frames(3);
  // With the wall gone, a live beam would be back to two points; three show that the disarmed
  // laser kept its last shape.
  EXPECT_EQ(laser->targets.size(), 3u);
}

TEST_F(LaserTest, ThePlainShotIsOneStraightLineAndLeavesTheColliderAlone) {
  AddWall();
  TrapLazer* laser = AddLaser({0, 0}, {0, 3});
  controller->IsPlaying = false;  // no live beam
  // Marker points that no shot would produce, so any write to the edge by Shoot would show up in
  // the last check.
  edge->SetPoints(std::vector<Vec2>{{7, 7}, {8, 8}});
  laser->Shoot();
  // The marker at (0, 3) gives only the direction. The shot is 20 long however far away the marker
  // stands.
  ExpectPoints(laser->targets, {{0, 0}, {0, 20}});
  ExpectPoints(LinePoints(), {{0, 0}, {0, 20}});
  ExpectPoints(edge->points(), {{7, 7}, {8, 8}});
}

TEST_F(LaserTest, ALaserWithoutItsMarkersShootsNothing) {
  TrapLazer* laser = AddLaser({0, 0}, {1, 0});
  // Cleared after the laser woke, with the start marker still set: one missing marker is enough
  // for both the live beam and the plain shot to draw nothing.
  laser->directionpoint = {};
  Frames(2);
  laser->Shoot();
  EXPECT_TRUE(laser->targets.empty());
  EXPECT_EQ(line->positionCount(), 0);
  // isShoot stays true, so having no beam is not treated like a beam frozen on the character.
  EXPECT_TRUE(laser->isShoot);
}

// --- the saw blade ---

class SawBladeTest : public HazardsTest {
 protected:
  TrapSawBlade* AddBlade(Vec2 a, Vec2 b) {
    GameObject* go = Obj("Saw", {0, 0});
    go->SetActive(false);
    auto* saw = go->AddComponent<TrapSawBlade>();
    saw->pos0 = Obj("pos0", a, go);
    saw->pos1 = Obj("pos1", b, go);
    // Hidden and away from both ends, so seeing it active on pos0 after activation proves that the
    // saw placed and showed it.
    GameObject* blade = Obj("Blade", {9, 9}, go);
    blade->SetActive(false);
    spin = Obj("Spin", {0, 0}, blade)->AddComponent<SpinTween>();
    saw->Skeleton = blade;
    go->SetActive(true);
    return saw;
  }
  Vec2 BladeAt(TrapSawBlade* saw) const { return saw->Skeleton->transform().position().xy(); }
  SpinTween* spin = nullptr;
};

TEST_F(SawBladeTest, TheBladeShuttlesAtOneUnitASecondAndTurnsAtEachEnd) {
  TrapSawBlade* saw = AddBlade({0, 0}, {2, 0});
  EXPECT_TRUE(saw->Skeleton->activeSelf());
  ExpectPoints({BladeAt(saw)}, {{0, 0}});
  struct Sample {
    float seconds;  // since the start
    float x;
    bool forward;
    float rotation, scaleY;
  };
  // Sampled at whole physics steps (a second is 50 of them, 60 frames).
  const Sample samples[] = {{1.0f, 1.0f, true, 0, 1},    {2.5f, 1.5f, false, 180, -1},
                            {3.5f, 0.5f, false, 180, -1}, {4.5f, 0.5f, true, 0, 1},
                            {7.0f, 1.0f, false, 180, -1}};
  // Time of the sample before, so each round steps only the difference; 1.0 s to 2.5 s is 90
  // frames. There and back over 2 units takes 4 s, so 7.0 s falls at 3 s of the second round, on
  // the way back at x = 1.
  float at = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.seconds);
    Frames(static_cast<int>(std::lround((s.seconds - at) * 60)));
    at = s.seconds;
    EXPECT_NEAR(BladeAt(saw).x, s.x, 1e-3);
    EXPECT_EQ(saw->forward, s.forward);
    // Facing left may be reported as 180 or -180, which are the same direction, so the sign is
    // dropped.
    EXPECT_NEAR(std::fabs(saw->Skeleton->transform().rotation()), s.rotation, 1e-3);
    EXPECT_EQ(saw->Skeleton->transform().localScale().y, s.scaleY);
  }
}

TEST_F(SawBladeTest, TheBladeTurnsToItsTargetAndIsMirroredUnlessItGoesRight) {
  struct Case {
    Vec2 target;
    float rotation, scaleY;
  };
  // The rotation is the direction from pos0 to the target. scaleY is 1 only when the target lies
  // to the right; straight up and straight down have no x part and count as mirrored.
  const Case cases[] = {{{3, 0}, 0, 1},       {{3, 3}, 45, 1},   {{0, 3}, 90, -1},
                        {{0, -3}, -90, -1},   {{-3, 0}, 180, -1}, {{-3, -3}, -135, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.target.x) + "," + ::testing::PrintToString(c.target.y));
    NewWorld(7);
    AddPlayServices();
    BuildPlayBoard();
    TrapSawBlade* saw = AddBlade({0, 0}, c.target);
    Frames(2);  // one physics step
    float r = saw->Skeleton->transform().rotation();
    if (c.rotation == 180) r = std::fabs(r);
    EXPECT_NEAR(r, c.rotation, 1e-3);
    EXPECT_EQ(saw->Skeleton->transform().localScale().y, c.scaleY);
  }
}

TEST_F(SawBladeTest, TheBladeStopsWhereItIsWhenItSpringsOrStandsDown) {
  TrapSawBlade* saw = AddBlade({0, 0}, {2, 0});
  Frames(30);  // 0.5 s
  // Springing ends the travel but leaves the blade's own spin running. Deactivate, called further
  // down, has to stop the spin as well.
  saw->ActiveTrap();
  Vec2 stopped = BladeAt(saw);
  EXPECT_NEAR(stopped.x, 0.5f, 1e-3);
  Frames(60);
  EXPECT_EQ(BladeAt(saw), stopped);
  EXPECT_FALSE(saw->isActivated);
  EXPECT_TRUE(spin->IsPlaying()) << "its own spin keeps running";
  float turned = spin->transform().localRotation();
  Frames(10);
  EXPECT_NE(spin->transform().localRotation(), turned);

  saw->Deactivate();
  EXPECT_FALSE(spin->IsPlaying());
  turned = spin->transform().localRotation();
  Frames(10);
  EXPECT_EQ(spin->transform().localRotation(), turned);
}

TEST_F(SawBladeTest, TheBladeHoldsWhileTheLevelIsNotPlayedAndGoesOnAfter) {
  TrapSawBlade* saw = AddBlade({0, 0}, {2, 0});
  Frames(30);
  controller->IsEnding = true;
  Vec2 held = BladeAt(saw);
  Frames(60);
  EXPECT_EQ(BladeAt(saw), held);
  controller->IsEnding = false;
  // 0.5 s of travel before the pause and 0.5 s after it give x = 1. The second spent waiting is
  // not made up afterwards.
  Frames(30);
  EXPECT_NEAR(BladeAt(saw).x, 1.0f, 1e-3);
}

// --- spawners ---

class SpawnerTest : public HazardsTest {
 protected:
  // A spawner whose template is an inactive child named `hazard`.
  template <class S>
  S* AddSpawner(const char* hazard, Vec2 from) {
    // The spawner is returned still inactive, so that the caller can add components to the
    // template and further markers; the caller must activate it to start the spawning.
    spawner = Obj("Spawner", {0, 0});
    spawner->SetActive(false);
    auto* s = spawner->AddComponent<S>();
    s->pos0 = Obj("pos0", from, spawner);
    GameObject* temp = Obj(hazard, {0, 0}, spawner);
    // An inactive template does not act as a hazard itself, and Live can tell it from its copies,
    // which bear the same name.
    temp->SetActive(false);
    s->goTemp = temp;
    return s;
  }
  // The live copies of the template.
  std::vector<GameObject*> Live(const char* hazard) const {
    std::vector<GameObject*> out;
    // A copy already marked for destruction may still be among the children for a while, so it is
    // left out; otherwise two could be counted at the moment one replaces another.
    for (GameObject* c : spawner->children())
      if (c->name() == hazard && c->activeSelf() && !c->pendingDestroy()) out.push_back(c);
    return out;
  }
  // Runs `frames` frames and returns the frames (counted from 1) on which a new copy appeared,
  // and the most copies alive at once.
  std::vector<int> SpawnFrames(const char* hazard, int frames, size_t* most = nullptr,
                               const std::function<void(int)>& each = {}) {
    // Remembers the copies already reported, so each one adds a single frame number, the one on
    // which it was first seen alive.
    std::set<GameObject*> seen;
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
      // Called before the step, so a flag changed at f = 270 already applies to frame 270, and a
      // position read here is the one the frame before left.
      if (each) each(f);
      Frames(1);
      std::vector<GameObject*> live = Live(hazard);
      if (most) *most = std::max(*most, live.size());
      for (GameObject* go : live)
        if (seen.insert(go).second) out.push_back(f);
    }
    return out;
  }
  GameObject* spawner = nullptr;
};

TEST_F(SpawnerTest, OneMeteorAtATimeLeavesEveryFiveSecondsAndEndsItsFlightAtPos1) {
  auto* meteors = AddSpawner<TrapMeteorite>("Meteor", {-4, 3});
  meteors->pos1 = Obj("pos1", {4, -3}, spawner);
  meteors->goTemp->AddComponent<TrapNormal>();
  spawner->SetActive(true);
  size_t most = 0;
  Vec2 last{};
  std::vector<int> spawned = SpawnFrames("Meteor", 16 * 60, &most, [&](int) {
    std::vector<GameObject*> live = Live("Meteor");
    if (!live.empty()) last = live.front()->transform().position().xy();
  });
  // 16 s are 960 frames. The first meteor leaves on frame 1 and the others follow 300 frames
  // apart; a fifth would come only at 1201.
  EXPECT_EQ(spawned, (std::vector<int>{1, 301, 601, 901}));
  EXPECT_EQ(most, 1u);
  // The fourth meteor left on frame 901 and its place was last read before frame 960, so it has
  // reached pos1 in less than a second and is still alive there.
  ExpectPoints({last}, {{4, -3}}, 0.05f);
  // Each is a plain trap, armed.
  TrapNormal* meteor = Live("Meteor").front()->GetComponent<TrapNormal>();
  ASSERT_NE(meteor, nullptr);
  EXPECT_TRUE(meteor->isActivated);
  EXPECT_EQ(meteor->trapType, TrapType::Normal);
}

TEST_F(SpawnerTest, TheBirdLaysAnEggEveryFourSecondsThatFallsAtOnce) {
  auto* bird = AddSpawner<BirdLayEggs>("Egg", {1, 4});
  // The template is kinematic, so a copy falls only if the bird releases it. That is why the
  // body's state is checked as well as its height.
  bird->goTemp->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  bird->goTemp->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
  bird->goTemp->AddComponent<TrapEggs>();
  spawner->SetActive(true);
  std::vector<int> spawned = SpawnFrames("Egg", 9 * 60);
  EXPECT_EQ(spawned, (std::vector<int>{1, 241, 481}));
  // The last one left a second ago: falling.
  ASSERT_EQ(Live("Egg").size(), 1u);
  // Laid on frame 481 of 540, so it has had about a second to fall from y = 4.
  GameObject* egg = Live("Egg").front();
  EXPECT_FALSE(egg->GetComponent<engine::Rigidbody2D>()->isKinematic());
  EXPECT_LT(egg->transform().position().y, 4);
}

TEST_F(SpawnerTest, ASpawnerWhoseIntervalEndsWhileTheLevelIsNotPlayedStopsForGood) {
  struct Case {
    const char* name;
    bool* flag;
    bool offValue;
  };
  // The flags are held by pointer, so a row can change the controller in the middle of a run.
  // offValue is the value that stops play: false for IsPlaying, true for IsEnding.
  const Case cases[] = {{"not playing", &controller->IsPlaying, false}, {"ending", &controller->IsEnding, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* meteors = AddSpawner<TrapMeteorite>("Meteor", {0, 0});
    meteors->pos1 = Obj("pos1", {1, 0}, spawner);
    meteors->goTemp->AddComponent<TrapNormal>();
    spawner->SetActive(true);
    // Off from 4.5 s to 5.5 s: the first interval ends at 5 s inside it.
    std::vector<int> spawned = SpawnFrames("Meteor", 16 * 60, nullptr, [&](int f) {
      // Frame 270 is 4.5 s and frame 330 is 5.5 s, so the flag is off at frame 301, when the
      // second meteor would be due.
      if (f == 270) *c.flag = c.offValue;
      if (f == 330) *c.flag = !c.offValue;
    });
    // Play is back on for more than 10 s after frame 330, yet nothing else spawns: the spawner
    // looks once at the end of its interval and does not try again.
    EXPECT_EQ(spawned, std::vector<int>{1});
    EXPECT_FALSE(meteors->layEggs);
    world->Destroy(spawner);
    Frames(1);
  }
}

// --- eggs and bombs ---

class ReleaseTest : public HazardsTest {
 protected:
  // The body starts kinematic, so the hazard hangs in place until it is released. The hazard
  // component goes on last, since the object is active and it wakes with the body and collider
  // already there.
  template <class T>
  T* AddHazard(const char* name, Vec2 p) {
    GameObject* go = Obj(name, p);
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
    return go->AddComponent<T>();
  }
};

TEST_F(ReleaseTest, AnUntouchedEggFallsForTwoSecondsLiesStillAndIsGoneAtThree) {
  auto* egg = AddHazard<TrapEggs>("Egg", {0, 5});
  // The handle turns false once the object is destroyed, which a raw pointer could not show. It is
  // what the checks near 3 s rely on.
  engine::Handle<GameObject> go = egg->gameObject();
  engine::Rigidbody2D* body = egg->body.get();
  ASSERT_NE(body, nullptr);
  Frames(1);
  egg->StartDestroy();
  // Counted from the release: 118 frames are 1.97 s, the next 3 pass 2 s, 55 more make 176 or 2.93
  // s, and the last 6 reach 3.03 s.
  Frames(118);  // just before 2 s
  EXPECT_FALSE(body->isKinematic());
  // From y = 5 a fall of some 19 units ends near -14, so being below 0 leaves a wide margin.
  EXPECT_LT(go->transform().position().y, 0);  // about 2 s of free fall: some 19 units
  Frames(3);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
  EXPECT_TRUE(engine::HasConstraints(body->constraints(), engine::RigidbodyConstraints2D::FreezeRotation));
  float y = go->transform().position().y;
  Frames(55);  // just before 3 s
  ASSERT_TRUE(go);
  EXPECT_EQ(go->transform().position().y, y);
  Frames(6);
  EXPECT_FALSE(go);
}

TEST_F(ReleaseTest, AnEggThatSpringsBreaksAtOnce) {
  auto* egg = AddHazard<TrapEggs>("Egg", {0, 5});
  engine::Handle<GameObject> go = egg->gameObject();
  Frames(1);
  egg->StartDestroy();
  Frames(30);
  egg->ActiveTrap();
  EXPECT_FALSE(egg->isActivated);
  // Heard in the same call as the hit, with no frame stepped in between.
  EXPECT_EQ(CountTraced("\"name\":\"sfx_bomb\""), 1);
  Frames(1);
  // Gone from the board at once, but kept: the hit's loss is still to be handed over by it.
  ASSERT_TRUE(go);
  EXPECT_FALSE(go->activeInHierarchy());
}

TEST_F(ReleaseTest, ABombExplodesTwoSecondsAfterItsDropUnlessItHasSprung) {
  for (bool sprung : {false, true}) {
    SCOPED_TRACE(sprung ? "sprung" : "untouched");
    // The shipped prefab is used because the test needs a real skeleton, whose current animation
    // tells when the bomb explodes.
    auto prefab = world->Get<engine::Assets>()->LoadPrefab("Traps/Bomb");
    ASSERT_TRUE(prefab);
    GameObject* go = prefab->Instantiate(*world, levelObject);
    ASSERT_NE(go, nullptr);
    engine::Handle<GameObject> bomb = go;
    auto* boom = go->GetComponent<TrapBoom>();
    ASSERT_NE(boom, nullptr);
    ASSERT_TRUE(boom->skeleton && boom->collider);
    Frames(1);
    EXPECT_EQ(boom->skeleton->CurrentAnimationName(), "idle");
    boom->StartDestroy();
    Frames(30);
    if (sprung) {
      boom->ActiveTrap();
      // A bomb sprung by a touch loses its collider at once, whereas one that explodes on its own
      // timer keeps it, as checked further down.
      EXPECT_FALSE(boom->collider->enabled());
      EXPECT_EQ(boom->skeleton->CurrentAnimationName(), "no");
      // 30 + 240 frames are 4.5 s after the drop, well past the 3 s by which an untouched bomb is
      // gone, so springing must have cancelled the removal.
      Frames(240);
      EXPECT_TRUE(bomb) << "a sprung bomb stays";
      world->Destroy(go);
      Frames(1);
      continue;
    }
    // 30 + 88 frames are 1.97 s and the 3 that follow pass 2 s. The final 61 make 182, just over a
    // second after the explosion began, when the object is gone.
    Frames(88);  // just before 2 s
    EXPECT_EQ(boom->skeleton->CurrentAnimationName(), "idle");
    Frames(3);
    EXPECT_EQ(boom->skeleton->CurrentAnimationName(), "no");
    EXPECT_TRUE(boom->isActivated) << "still dangerous while it explodes";
    EXPECT_TRUE(boom->collider->enabled());
    Frames(61);
    EXPECT_FALSE(bomb);
  }
}

// --- the conveyor ---

class ConveyorTest : public ReleaseTest {
 protected:
  void SetUp() override {
    ReleaseTest::SetUp();
    belt = Obj("Conveyor", {0, 0});
    // Inactive while it is wired, so the conveyor wakes with both bombs, both markers and the
    // template in place.
    belt->SetActive(false);
    conveyor = belt->AddComponent<MoveBoom>();
    // Bomb1 rides behind and Bomb2 ahead, 0.3 from the end at x = 0.8. Both hang from levelObject,
    // while a bomb that enters later is a child of the belt.
    first = AddHazard<TrapBoom>("Bomb1", {-0.5f, 0});
    last = AddHazard<TrapBoom>("Bomb2", {0.5f, 0});
    conveyor->go1 = first->gameObject();
    conveyor->go2 = last->gameObject();
    conveyor->pos0 = Obj("pos0", {-1, 0}, belt);
    conveyor->pos2 = Obj("pos2", {0.8f, 0}, belt);
    GameObject* temp = AddHazard<TrapBoom>("Bomb", {0, 0})->gameObject();
    // AddHazard makes it active, so it is switched off here to serve only as the source of copies.
    temp->SetActive(false);
    temp->SetParent(belt);
    conveyor->goTemp = temp;
    belt->SetActive(true);
  }
  GameObject* belt = nullptr;
  MoveBoom* conveyor = nullptr;
  TrapBoom *first = nullptr, *last = nullptr;
};

TEST_F(ConveyorTest, TheBombAtTheEndDropsOffAndANewOneEntersAtTheStart) {
  // 0.3 units a second: the last bomb comes within 0.1 of the end after 0.2 units, 40 frames.
  Frames(38);
  // 0.3 units a second is 0.005 a frame, so after 38 frames the bomb is at 0.69, one hundredth
  // short of the 0.7 where it drops.
  EXPECT_NEAR(last->transform().position().x, 0.5f + 38 * 0.005f, 1e-3);
  EXPECT_NEAR(first->transform().position().x, -0.5f + 38 * 0.005f, 1e-3);
  EXPECT_EQ(conveyor->boom2.get(), last);
  EXPECT_TRUE(last->gameObject()->GetComponent<engine::Rigidbody2D>()->isKinematic());
  Frames(4);
  EXPECT_FALSE(last->gameObject()->GetComponent<engine::Rigidbody2D>()->isKinematic()) << "released";
  // The places move up by one: the bomb behind becomes boom2, next to drop, and the new one takes
  // boom1.
  EXPECT_EQ(conveyor->boom2.get(), first);
  TrapBoom* entered = conveyor->boom1.get();
  ASSERT_NE(entered, nullptr);
  EXPECT_NE(entered, first);
  EXPECT_EQ(entered->transform().parent(), &belt->transform());
  EXPECT_TRUE(entered->gameObject()->activeInHierarchy());
  // The new bomb starts at pos0, x = -1, and has ridden for about two frames by now. The tolerance
  // allows a frame either way.
  EXPECT_NEAR(entered->transform().position().x, -1 + 0.005f * 2, 0.006f);
  // The released bomb is no longer carried; the other two ride on.
  float x = last->transform().position().x;
  float firstX = first->transform().position().x;
  Frames(30);
  // Only x is compared: the released bomb falls, but the belt must no longer move it sideways.
  EXPECT_NEAR(last->transform().position().x, x, 1e-3);
  EXPECT_NEAR(first->transform().position().x, firstX + 30 * 0.005f, 1e-3);
}

TEST_F(ConveyorTest, TheConveyorStandsStillWhileTheLevelIsNotPlayed) {
  Frames(1);
  controller->IsPlaying = false;
  float x = last->transform().position().x;
  Frames(60);
  EXPECT_EQ(last->transform().position().x, x);
  // isMove stays set, so the stop comes from IsPlaying alone and the belt goes on by itself when
  // play returns.
  EXPECT_TRUE(conveyor->isMove);
  controller->IsPlaying = true;
  Frames(10);
  EXPECT_NEAR(last->transform().position().x, x + 10 * 0.005f, 1e-3);
}

// --- the stone ---

class StoneTest : public HazardsTest {
 protected:
  Stone* AddStone(Vec2 p) {
    GameObject* go = Obj("Stone", p);
    go->SetTag("Stone");
    go->AddComponent<engine::Rigidbody2D>();
    go->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 0.5f});
    // Added after the body and the box, so both are already on the object when the stone wakes.
    return go->AddComponent<Stone>();
  }
};

TEST_F(StoneTest, AStoneLandingOnAPlatformStopsATenthOfASecondLater) {
  struct Case {
    const char* tag;
    bool stops;
  };
  const Case cases[] = {{"Platform", true}, {"Untagged", false}, {"Player", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Stone* stone = AddStone({0, 10});
    // Far below and without a collider, so the stone cannot really meet it in these few frames;
    // the only contact is the one passed in by hand.
    GameObject* ground = Obj("Ground", {0, -20});
    ground->SetTag(c.tag);
    Frames(1);
    engine::Collision2D contact;
    contact.gameObject = ground;
    stone->OnCollisionEnter2D(contact);
    // 5 frames are 0.083 s and 2 more make 0.117 s, one on each side of the tenth of a second.
    Frames(5);  // 0.083 s
    EXPECT_FALSE(stone->rigidbody->isKinematic());
    EXPECT_TRUE(stone->boxCollider->enabled());
    Frames(2);  // 0.117 s
    EXPECT_EQ(stone->rigidbody->isKinematic(), c.stops);
    // The box goes off together with the body turning kinematic. Kinematic keeps the stone from
    // sinking through the platform once it has no collider.
    EXPECT_EQ(stone->boxCollider->enabled(), !c.stops);
    if (c.stops) {
      EXPECT_EQ(stone->rigidbody->velocity(), (Vec2{0, 0}));
    }
    world->Destroy(stone->gameObject());
    world->Destroy(ground);
    Frames(1);
  }
}

TEST_F(StoneTest, AFallingStoneComesToRestOnThePlatformItHits) {
  Stone* stone = AddStone({0, 3});
  Box("Platform", {0, -0.5f}, {10, 1}, "Platform");
  // Here the contact comes from physics. The stone's underside starts 2.75 above the platform's
  // top at y = 0 and falls for about 0.75 s, so 2 s leave ample time for the stop.
  Frames(120);
  EXPECT_TRUE(stone->rigidbody->isKinematic());
  EXPECT_FALSE(stone->boxCollider->enabled());
  float y = stone->transform().position().y;
  // The platform's centre is at -0.5, so this tells a stone that was held from one that went
  // through.
  EXPECT_GT(y, -0.5f);
  Frames(60);
  EXPECT_EQ(stone->transform().position().y, y);
}

// --- the native ---

class NativeTest : public HazardsTest {
 protected:
  void SetUp() override {
    HazardsTest::SetUp();
    GameObject* go = Obj("Native", {2, 0});
    go->SetActive(false);
    native = go->AddComponent<TrapNative>();
    patrol = go->AddComponent<MoveObject>();
    // Starts out patrolling, so that a test can see the native stop it.
    patrol->isMove = true;
    native->move = patrol;
    native->Be = Obj("Be", {0, 0}, go);
    native->Lose = Obj("Lose", {0, 0}, go);
    // The knocked-out look needs a sprite, as it is faded out before the native disappears.
    native->Lose->AddComponent<engine::SpriteRenderer>()->picture = "Traps/Pictures/native_out";
    native->Active = Obj("Active", {0, 0}, go);
    // The names are set but no skeleton is wired by this fixture, so the tests judge the native by
    // which of its three objects is active.
    native->animBe = "idle";
    native->animLose = "catch";
    native->animWin = "win";
    go->SetActive(true);
  }
  // Which of idle, knocked out and having caught shows.
  std::vector<bool> Looks() const {
    return {native->Be->activeSelf(), native->Lose->activeSelf(), native->Active->activeSelf()};
  }
  TrapNative* native = nullptr;
  MoveObject* patrol = nullptr;
};

TEST_F(NativeTest, AStoneDisarmsTheNativeAtOnceAndKnocksItOutAMomentLater) {
  EXPECT_EQ(Looks(), (std::vector<bool>{true, false, false}));
  Frames(1);
  native->ActionStone();
  EXPECT_FALSE(native->isActivated) << "harmless at once";
  // Counted from the stone: 17 frames are 0.28 s and 2 more make 0.32 s, one on each side of the
  // delay. Until then the native looks idle and keeps patrolling, although it is already harmless.
  Frames(17);  // 0.28 s
  EXPECT_EQ(Looks(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(patrol->isMove);
  EXPECT_FALSE(Traced("sfx_136_Native"));
  Frames(2);  // 0.32 s
  EXPECT_EQ(Looks(), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(patrol->isMove);
  EXPECT_EQ(CountTraced("\"name\":\"sfx_136_Native\""), 1);
  // A second stone changes nothing.
  native->ActionStone();
  // Faded out from 1.5 s, gone by 2 s.
  Frames(68);  // 1.45 s
  EXPECT_TRUE(native->gameObject()->activeSelf());
  Frames(40);  // 2.1 s
  EXPECT_FALSE(native->gameObject()->activeSelf());
  EXPECT_EQ(CountTraced("\"name\":\"sfx_136_Native\""), 1);
}

TEST_F(NativeTest, TheNativeCatchingTheCharacterShowsItsCatch) {
  Frames(1);
  native->ActiveTrap();
  EXPECT_FALSE(native->isActivated);
  // No frame is stepped after ActiveTrap, so the change of look, like the disarming, has to happen
  // within the call.
  EXPECT_EQ(Looks(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(CountTraced("\"name\":\"sfx_lose_lvl136\""), 1);
}

// --- the prefabs ---

TEST_F(HazardsTest, EveryHazardPrefabBuildsWithItsPartsWired) {
  struct Case {
    const char* path;
    // Returns true when the instantiated prefab has its component and the parts that component
    // relies on. Each one looks for the component first, so a missing one gives false instead of a
    // null access.
    std::function<bool(GameObject&)> wired;
  };
  const Case cases[] = {
      {"Traps/Laser",
       [](GameObject& go) {
         auto* t = go.GetComponentInChildren<TrapLazer>();
         return t && t->startpoint && t->directionpoint && t->edgeCollider && t->lineRenderer && !t->glows.empty();
       }},
      {"Traps/SawBlade",
       [](GameObject& go) {
         auto* t = go.GetComponentInChildren<TrapSawBlade>();
         // The two end points must already be in Tagets right after instantiation, before a frame
         // has run.
         return t && t->Tagets.size() == 2 && t->Skeleton &&
                t->Skeleton->GetComponentInChildren<SpinTween>() != nullptr;
       }},
      {"Traps/Meteor",
       [](GameObject& go) {
         auto* t = go.GetComponentInChildren<TrapMeteorite>();
         return t && t->pos0 && t->pos1 && t->goTemp && t->goTemp->GetComponent<TrapNormal>();
       }},
      {"Traps/Bird",
       [](GameObject& go) {
         auto* t = go.GetComponentInChildren<BirdLayEggs>();
         return t && t->pos0 && t->goTemp && t->goTemp->GetComponent<TrapEggs>();
       }},
      {"Traps/BombConveyor",
       [](GameObject& go) {
         auto* t = go.GetComponentInChildren<MoveBoom>();
         return t && t->go1 && t->go2 && t->pos0 && t->pos2 && t->goTemp && t->goTemp->GetComponent<TrapBoom>();
       }},
      {"Traps/Stone",
       [](GameObject& go) {
         auto* t = go.GetComponentInChildren<Stone>();
         // The tag is read from the root object, so it has to be stored there in the prefab.
         return t && t->boxCollider && t->rigidbody && go.tag() == "Stone";
       }},
      {"Traps/Native",
       [](GameObject& go) {
         auto* t = go.GetComponentInChildren<TrapNative>();
         return t && t->skeleton && t->posLose && t->Be && t->Lose && t->Active && !t->animBe.empty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> errors;
    // Both calls add their messages to errors, and a failed assertion prints them, naming what
    // could not be loaded or built.
    auto prefab = world->Get<engine::Assets>()->LoadPrefab(c.path, &errors);
    ASSERT_TRUE(prefab) << ::testing::PrintToString(errors);
    GameObject* go = prefab->Instantiate(*world, levelObject, &errors);
    ASSERT_NE(go, nullptr) << ::testing::PrintToString(errors);
    EXPECT_TRUE(c.wired(*go));
    // Half a second of play on a board without a character: the hazards must cope with what a full
    // level would provide. The objects stay, so later rows run beside the earlier ones.
    Frames(30);  // runs without the other half of its scene
  }
}

}  // namespace
