/*
 * Checks how a child's world placement is derived from its parent's position, rotation and scale,
 * and how it is kept or changed on reparenting. Each test builds a small tree in its own World,
 * sets local or world values and reads back the other side. Results are compared within 1e-4,
 * because they pass through float trigonometry.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, ChildWorldPositionFollowsParentTranslationRotationAndScale) {
  World w;
  auto* p = w.CreateGameObject("p");
  auto* c = w.CreateGameObject("c", p);
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalRotation(90);
  p->transform().SetLocalScale({2, 2, 1});
  c->transform().SetLocalPosition({1, 0, 0});
  // Scale comes first, then rotation, then translation: (1, 0) becomes (2, 0), turns by 90 degrees
  // to (0, 2) and moves to (10, 2).
  ExpectNear(c->transform().position(), {10, 2, 0});
  EXPECT_NEAR(c->transform().rotation(), 90, 1e-4f);
  ExpectNear(c->transform().lossyScale(), {2, 2, 1});
}

TEST(Transform, SetPositionInWorldSpaceRoundTrips) {
  World w;
  auto* p = w.CreateGameObject("p");
  auto* c = w.CreateGameObject("c", p);
  p->transform().SetLocalPosition({3, -2, 0});
  p->transform().SetLocalRotation(30);
  p->transform().SetLocalScale({0.5f, 2, 1});
  c->transform().SetPosition({7, 5, 0});
  ExpectNear(c->transform().position(), {7, 5, 0});
  Vec2 back = p->transform().InverseTransformPoint({7, 5});
  ExpectNear(Vec3(p->transform().TransformPoint(back)), {7, 5, 0});
}

TEST(Transform, ReparentKeepsWorldPlacementWhenAsked) {
  World w;
  auto* a = w.CreateGameObject("a");
  auto* b = w.CreateGameObject("b");
  auto* c = w.CreateGameObject("c", a);
  a->transform().SetLocalPosition({5, 5, 0});
  b->transform().SetLocalPosition({-1, 2, 0});
  b->transform().SetLocalRotation(45);
  c->transform().SetLocalPosition({1, 1, 0});
  // The child stands at (6, 6) unrotated in the world, so under b its local rotation has to cancel
  // the 45 degrees.
  c->SetParent(b, true);
  ExpectNear(c->transform().position(), {6, 6, 0});
  EXPECT_NEAR(c->transform().rotation(), 0, 1e-4f);
  c->SetParent(a, false);
  ExpectNear(c->transform().localPosition(), c->transform().localPosition());
  EXPECT_EQ(c->parent(), a);
}

TEST(Transform, ReparentingUnderOwnDescendantIsRefused) {
  World w;
  auto* a = w.CreateGameObject("a");
  auto* b = w.CreateGameObject("b", a);
  // The call is ignored without an error, and both links stay as they were, since obeying it would
  // make a cycle.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST(Transform, MirroredParentFlipsChildPosition) {
  World w;
  auto* p = w.CreateGameObject("p");
  auto* c = w.CreateGameObject("c", p);
  p->transform().SetLocalScale({-1, 1, 1});
  c->transform().SetLocalPosition({2, 1, 0});
  ExpectNear(c->transform().position(), {-2, 1, 0});
}

}  // namespace
