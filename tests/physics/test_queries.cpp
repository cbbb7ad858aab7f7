// Ray, line and overlap queries: layer masks, the "Ignore Raycast" default, triggers, starting
// inside a collider, and objects on their way out.
#include "physics_scene.h"

namespace physics_test {
namespace {

// A layer index, not a mask; LayerBit turns it into the bit that queries take.
constexpr int kLaserLayer = 8;

// Walls across the x axis at x = 2 (Default), 4 (layer 8) and 6 (Ignore Raycast), each 1 wide.
class Walls : public PhysicsScene {
 protected:
  // Each wall is 1 wide, so a ray from the origin along x meets their faces at 1.5, 3.5 and 5.5,
  // half a unit before the centres.
  Walls() {
    near = Wall("Near", 2, layers::kDefault);
    middle = Wall("Middle", 4, kLaserLayer);
    far = Wall("Far", 6, layers::kIgnoreRaycast);
  }
  GameObject* Wall(const char* name, float x, int layer) {
    GameObject* go = Object(name, {x, 0});
    go->SetLayer(layer);
    Box(go, {1, 4});
    return go;
  }
  GameObject *near, *middle, *far;
};

struct RayCase {
  const char* name;
  // Zero is a marker for calling Raycast without a mask argument, so this table cannot express a
  // mask that is really empty.
  int layerMask;
  bool nearRemoved;
  const char* expected;  // nullptr: no hit
  // Serves as both the hit's x and its distance, since the ray starts at x = 0. Unused when no hit
  // is expected.
  float expectedX;
};

class RayMasks : public Walls, public ::testing::WithParamInterface<RayCase> {};

// The direction has length 2 on purpose: the distance must still come out in world units, 1.5 for
// the near wall and not 0.75.
TEST_P(RayMasks, HitTheNearestColliderOfTheMaskedLayers) {
  const RayCase& c = GetParam();
  if (c.nearRemoved) near->SetActive(false);
  RaycastHit2D hit = c.layerMask == 0 ? physics.Raycast({0, 0}, {2, 0})  // the default mask
                                      : physics.Raycast({0, 0}, {2, 0}, Physics2D::kInfinity, c.layerMask);
  if (!c.expected) {
    // The streamed name is evaluated only if the expectation fails, so an empty hit's collider is
    // not dereferenced.
    EXPECT_FALSE(hit) << hit.collider->gameObject()->name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
  EXPECT_NEAR(hit.point.x, c.expectedX, 1e-3);
  EXPECT_NEAR(hit.point.y, 0, 1e-4);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4) << "facing the ray";
  EXPECT_NEAR(hit.distance, c.expectedX, 1e-3);
  // The walls are given colliders but no rigidbody, so the hit has none to report.
  EXPECT_EQ(hit.rigidbody, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, RayMasks,
    ::testing::Values(RayCase{"Default", 0, false, "Near", 1.5f},
                      RayCase{"OnlyLaserLayer", LayerBit(kLaserLayer), false, "Middle", 3.5f},
                      RayCase{"DefaultSkipsIgnoreRaycast", 0, true, "Middle", 3.5f},
                      RayCase{"IgnoreRaycastWhenAskedFor", LayerBit(layers::kIgnoreRaycast), false, "Far", 5.5f},
                      RayCase{"AllLayers", Physics2D::kAllLayers, false, "Near", 1.5f},
                      RayCase{"NoLayerMatches", LayerBit(20), false, nullptr, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Walls, RaycastAllListsEachColliderOnceNearestFirst) {
  std::vector<RaycastHit2D> hits = physics.RaycastAll({0, 0}, {1, 0}, 100, Physics2D::kAllLayers);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject(), near);
  EXPECT_EQ(hits[1].collider->gameObject(), middle);
  EXPECT_EQ(hits[2].collider->gameObject(), far);
  // The fraction is distance over ray length: 3.5 / 100 = 0.035.
  EXPECT_NEAR(hits[1].fraction, 0.035f, 1e-4);
}

TEST_F(Walls, ARayPassesOverTheColliderItIsToldToIgnore) {
  // A trigger edge across the ray at x = 1, in front of the near wall; the ray also starts inside
  // a small box.
  auto* edge = Object("Edge", {1, 0})->AddComponent<EdgeCollider2D>();
  edge->SetIsTrigger(true);
  edge->SetPoints(std::vector<Vec2>{{0, -1}, {0, 1}});
  // Covers x from -0.2 to 0.2, so it contains the ray's origin and is hit at x = 0 unless ignored.
  BoxCollider2D* start = Box(Object("Start", {0, 0}), {0.4f, 0.4f});

  struct Case {
    const char* name;
    Collider2D* ignore;
    const char* expected;
    float x;
  };
  // The last row ignores a collider that is not the nearest, which must leave the result as it was
  // with none ignored.
  const Case cases[] = {{"nothing", nullptr, "Start", 0},
                        {"the box it starts in", start, "Edge", 1},
                        {"a collider elsewhere", far->GetComponent<Collider2D>(), "Start", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit2D hit = physics.Raycast({0, 0}, {1, 0}, 20, Physics2D::kDefaultRaycastLayers, c.ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.point.x, c.x, 1e-3);
  }
  // Without the box, ignoring the edge finds the wall behind it.
  start->gameObject()->SetActive(false);
  // With nothing ignored the edge is hit, so the next cast reaches the wall just because the edge
  // is passed over.
  EXPECT_EQ(physics.Raycast({0, 0}, {1, 0}, 20, Physics2D::kDefaultRaycastLayers, nullptr).collider, edge);
  RaycastHit2D hit = physics.Raycast({0, 0}, {1, 0}, 20, Physics2D::kDefaultRaycastLayers, edge);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject(), near);
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-3);
}

TEST_F(Walls, LinecastStopsAtItsEnd) {
  struct Case {
    Vec2 end;
    const char* expected;
  };
  const Case cases[] = {{{1.4f, 0}, nullptr}, {{1.6f, 0}, "Near"}, {{10, 0}, "Near"}};
  for (const Case& c : cases) {
    RaycastHit2D hit = physics.Linecast({0, 0}, c.end);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.end.x;
      continue;
    }
    ASSERT_TRUE(hit) << c.end.x;
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.fraction, 1.5f / c.end.x, 1e-4);
  }
  // A line from inside a wall hits that wall at its start.
  RaycastHit2D inside = physics.Linecast({2, 0}, {3, 0});
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.collider->gameObject(), near);
  EXPECT_EQ(inside.distance, 0);
  // The wall spans 1.5 to 2.5, so this line lies wholly inside it and, with the flag off, has
  // nothing to hit.
  physics.queriesStartInColliders = false;
  EXPECT_FALSE(physics.Linecast({2, 0}, {2.4f, 0}));
}

TEST_F(PhysicsScene, TriggersAreHitUnlessTurnedOff) {
  GameObject* trap = Object("Trap", {3, 0});
  Box(trap, {1, 1}, true);
  Box(Object("Wall", {5, 0}), {1, 1});
  EXPECT_EQ(physics.Raycast({0, 0}, {1, 0}).collider->gameObject(), trap);
  EXPECT_EQ(physics.OverlapPoint({3, 0})->gameObject(), trap);
  // The one flag governs rays and overlaps alike: the ray goes on to the wall, and the point query
  // finds nothing.
  physics.queriesHitTriggers = false;
  EXPECT_EQ(physics.Raycast({0, 0}, {1, 0}).collider->gameObject()->name(), "Wall");
  EXPECT_EQ(physics.OverlapPoint({3, 0}), nullptr);
}

TEST_F(PhysicsScene, OverlapsHonourMasksAndSkipObjectsBeingDestroyed) {
  GameObject* a = Object("A", {0, 0});
  Circle(a, 0.5f);
  GameObject* b = Object("B", {1.2f, 0});
  b->SetLayer(kLaserLayer);
  Box(b, {1, 1});
  // The query circle spans x 0.4 to 0.8, touching A, which ends at 0.5, and B, which starts at
  // 0.7.
  EXPECT_EQ(physics.OverlapCircleAll({0.6f, 0}, 0.2f, Physics2D::kAllLayers).size(), 2u);
  EXPECT_EQ(physics.OverlapCircle({0.6f, 0}, 0.2f, LayerBit(kLaserLayer))->gameObject(), b);
  EXPECT_EQ(physics.OverlapCircleAll({3, 0}, 0.5f, Physics2D::kAllLayers).size(), 0u);
  EXPECT_EQ(physics.OverlapPoint({0.1f, 0.1f})->gameObject(), a);
  // Just over 1 from A's centre, so outside its radius of 0.5, yet inside B, which reaches y =
  // 0.5.
  EXPECT_EQ(physics.OverlapPoint({0.9f, 0.45f}, LayerBit(kLaserLayer))->gameObject(), b);

  // No frame runs before the queries below, so they must skip A while it is still waiting to be
  // destroyed.
  world.Destroy(a);
  EXPECT_EQ(physics.OverlapPoint({0.1f, 0.1f}), nullptr) << "pending destroy";
  // The ray ends at x = -0.2, past A's edge at -0.5 but short of B, so only A could have been hit.
  EXPECT_FALSE(physics.Raycast({-3, 0}, {1, 0}, 2.8f));
}

// The wall stands in the path of the x-axis rays, so each miss comes from a zero direction, a zero
// or negative length, or equal end points. The infinite ray at the end shows that the wall can be
// hit.
TEST_F(PhysicsScene, DegenerateRaysFindNothing) {
  Box(Object("Wall", {2, 0}), {1, 1});
  EXPECT_FALSE(physics.Raycast({0, 0}, {0, 0}));
  EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 0));
  EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, -5));
  EXPECT_FALSE(physics.Linecast({0, 0}, {0, 0}));
  EXPECT_TRUE(physics.Raycast({0, 0}, {1, 0}, Physics2D::kInfinity)) << "an infinite ray is cut far away";
}

}  // namespace
}  // namespace physics_test
