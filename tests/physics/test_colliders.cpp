// Colliders: shapes from fields and transforms, rewritten edges, enable/disable, closest points,
// polygons, and which body a collider belongs to.
#include "engine/physics/polygon_split.h"
#include "physics_scene.h"

namespace physics_test {
namespace {

TEST_F(PhysicsScene, AnEdgeRewrittenEveryFrameCollidesWhereItNowIsAndHitsOnce) {
  GameObject* arm = Object("Arm", {0, 0});
  auto* edge = arm->AddComponent<EdgeCollider2D>();
  edge->SetPoints({{5, 0}, {6, 0}});  // not under the ball yet
  GameObject* ball = Object("Ball", {0, 2});
  Rigidbody2D* rb = Body(ball, RigidbodyType2D::Dynamic);
  Circle(ball, 0.5f);
  auto* log = ball->AddComponent<ContactLog>();
  for (int i = 0; i < 90; ++i) {
    // The heights cycle through 0, 0.001 and 0.002, so the points differ from the previous frame's
    // on each call while the surface moves far less than the 0.05 tolerance below.
    float wobble = 0.001f * static_cast<float>(i % 3);  // new points every frame, as an arm does
    edge->SetPoints({{-1, wobble}, {1, wobble}});
    Frames(1);
  }
  EXPECT_NEAR(rb->position().y, 0.5f, 0.05f) << "resting on the rewritten edge";
  EXPECT_EQ(log->events, std::vector<std::string>{"hit Arm"}) << "one contact, not one per rewrite";
  // The edge now spans x 5 to 6, well clear of the ball at x 0, so a contact kept from the old
  // points would hold the ball up and fail the check.
  edge->SetPoints({{5, 0}, {6, 0}});
  Frames(30);
  EXPECT_LT(rb->position().y, -0.5f) << "the edge moved away: the ball falls";
}

// One scale combination. expectedSize is in world units: the local size times the absolute product
// of the two scales, except that a circle uses its larger axis for both.
struct ScaleCase {
  const char* name;
  Vec3 parentScale;
  Vec3 childScale;
  bool circle;
  Vec2 expectedSize;  // bounds
};

class Scaling : public PhysicsScene, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(Scaling, ShapesFollowTheLossyScale) {
  const ScaleCase& c = GetParam();
  GameObject* parent = Object("Parent", {1, 1});
  parent->transform().SetLocalScale(c.parentScale);
  GameObject* child = world.CreateGameObject("Child", parent);
  child->transform().SetLocalScale(c.childScale);
  // The box is 1 by 2 and the circle 1 across before scaling. ParentAndChild gives 1·2·1 = 2 wide
  // and 2·2·0.5 = 2 high; Mirrored gives 1·|-3| = 3, so a negative scale must not yield a negative
  // width.
  Collider2D* col = c.circle ? static_cast<Collider2D*>(Circle(child, 0.5f)) : Box(child, {1, 2});
  Rect b = col->bounds();
  EXPECT_NEAR(b.width, c.expectedSize.x, 1e-3);
  EXPECT_NEAR(b.height, c.expectedSize.y, 1e-3);
  EXPECT_NEAR(b.Center().x, 1, 1e-4);
  EXPECT_NEAR(b.Center().y, 1, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Colliders, Scaling,
                         ::testing::Values(ScaleCase{"Unscaled", {1, 1, 1}, {1, 1, 1}, false, {1, 2}},
                                           ScaleCase{"ParentAndChild", {2, 2, 1}, {1, 0.5f, 1}, false, {2, 2}},
                                           ScaleCase{"Mirrored", {-3, 1, 1}, {1, 1, 1}, false, {3, 2}},
                                           ScaleCase{"CircleTakesTheLargerAxis", {3, 1, 1}, {1, 1, 1}, true, {3, 3}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PhysicsScene, AScaleChangeAtRunTimeRebuildsTheShapesAtTheNextStep) {
  GameObject* go = Object("Crate", {0, 0});
  Rigidbody2D* rb = Body(go, RigidbodyType2D::Dynamic);
  rb->SetGravityScale(0);
  BoxCollider2D* box = Box(go, {1, 1});
  go->transform().SetLocalScale({4, 1, 1});
  Steps(1);
  EXPECT_NEAR(box->bounds().width, 4, 1e-3);
  // The scaled half width is 2, so x 1.8 is inside; the unscaled box ended at 0.5. This shows that
  // the physics shape was rebuilt, not just the reported bounds.
  EXPECT_TRUE(physics.OverlapPoint({1.8f, 0}) == box);
}

TEST_F(PhysicsScene, DisablingAColliderRemovesItsShapeAndEnablingBringsItBack) {
  Ground();
  GameObject* wall = Object("Wall", {3, 1});
  BoxCollider2D* box = Box(wall, {1, 2});
  EXPECT_TRUE(physics.Raycast({0, 1}, {1, 0}) .collider == box);
  box->SetEnabled(false);
  EXPECT_FALSE(box->hasShapes());
  EXPECT_FALSE(physics.Raycast({0, 1}, {1, 0}));
  wall->SetActive(false);
  // A collider has shapes only while it is enabled and its object is active, so enabling it here
  // must not create them yet.
  box->SetEnabled(true);
  EXPECT_FALSE(physics.Raycast({0, 1}, {1, 0})) << "still inactive";
  // Moved while no shapes exist. Activation has to read the current transform: the near face is
  // then at 5 - 0.5 = 4.5, where shapes from the old position would give 2.5.
  wall->transform().SetPosition({5, 1});
  wall->SetActive(true);
  RaycastHit2D hit = physics.Raycast({0, 1}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3) << "rebuilt where the object is now";
}

// One query against one shape. query and expected are offsets from the object's position, not
// world points.
struct ClosestCase {
  const char* name;
  int shape;  // 0 box 2x1, 1 circle r 1, 2 edge (-1,0)-(1,0)
  Vec2 query;
  Vec2 expected;
};

class Closest : public PhysicsScene, public ::testing::WithParamInterface<ClosestCase> {};

TEST_P(Closest, PointIsOnTheSurfaceOrThePointItselfInside) {
  const ClosestCase& c = GetParam();
  GameObject* go = Object("Thing", {10, 0});
  Collider2D* col = nullptr;
  if (c.shape == 0) col = Box(go, {2, 1});
  if (c.shape == 1) col = Circle(go, 1);
  if (c.shape == 2) {
    auto* e = go->AddComponent<EdgeCollider2D>();
    e->SetPoints({{-1, 0}, {1, 0}});
    col = e;
  }
  // Outside points clamp to the shape: for the 2 by 1 box, (2, 2) becomes (1, 0.5), and for the
  // edge, (2, 1) ends at its endpoint (1, 0). A point inside the box comes back unchanged.
  Vec2 p = col->ClosestPoint(Vec2{10, 0} + c.query);
  EXPECT_NEAR(p.x, 10 + c.expected.x, 1e-3);
  EXPECT_NEAR(p.y, c.expected.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Colliders, Closest,
                         ::testing::Values(ClosestCase{"BoxSide", 0, {3, 0.2f}, {1, 0.2f}},
                                           ClosestCase{"BoxCorner", 0, {2, 2}, {1, 0.5f}},
                                           ClosestCase{"InsideBox", 0, {0.3f, 0.1f}, {0.3f, 0.1f}},
                                           ClosestCase{"Circle", 1, {0, -3}, {0, -1}},
                                           ClosestCase{"EdgeEnd", 2, {2, 1}, {1, 0}},
                                           ClosestCase{"EdgeMiddle", 2, {0.5f, -2}, {0.5f, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PhysicsScene, AConcavePolygonLeavesItsNotchEmpty) {
  GameObject* go = Object("L", {0, 0});
  auto* poly = go->AddComponent<PolygonCollider2D>();
  // An L: a 3x1 foot and a 1x3 upright, wound clockwise on purpose.
  poly->SetPoints({{0, 0}, {0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}});
  EXPECT_TRUE(poly->OverlapPoint({0.5f, 2.5f}));
  EXPECT_TRUE(poly->OverlapPoint({2.5f, 0.5f}));
  EXPECT_FALSE(poly->OverlapPoint({2, 2})) << "the notch";
  EXPECT_NEAR(poly->bounds().width, 3, 1e-3);
}

TEST(PolygonSplit, PiecesAreConvexSmallAndCoverTheArea) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    bool ok;
    float area;
  };
  std::vector<Vec2> circle;
  // Twenty corners exceed the limit of 8 per piece, so this outline has to be cut although it is
  // already convex. Its area is twenty triangles of 0.5·sin(2π/20), about 3.09 in total.
  for (int i = 0; i < 20; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 20;
    circle.push_back({std::cos(a), std::sin(a)});
  }
  const Case cases[] = {
      {"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 1},
      {"RepeatedAndCollinearPoints", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true, 1},
      {"ManySidedConvex", circle, true, 20 * 0.5f * std::sin(2 * kPi / 20)},
      {"Concave", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, true, 3},
      {"TooFew", {{0, 0}, {1, 1}}, false, 0},
      {"AllOnALine", {{0, 0}, {1, 1}, {2, 2}}, false, 0},
      {"Crossing", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<Vec2>> pieces;
    EXPECT_EQ(SplitIntoConvex(c.points, 8, pieces), c.ok) << c.name;
    if (!c.ok) continue;
    float total = 0;
    for (const auto& piece : pieces) {
      EXPECT_LE(piece.size(), 8u) << c.name;
      for (size_t i = 0; i < piece.size(); ++i) {
        Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], d = piece[(i + 2) % piece.size()];
        // Strictly positive, so a repeated or collinear corner, whose cross product is 0, fails as
        // well as a clockwise turn.
        EXPECT_GT(Vec2::Cross(b - a, d - b), 0) << c.name << ": convex and counter-clockwise";
        // Shoelace sum: the signed triangles of a piece add up to its area, and the pieces
        // together must match the outline. Concave, for instance, is a 2 by 2 square less a notch
        // of area 1, giving 3.
        total += 0.5f * Vec2::Cross(a, b);
      }
    }
    EXPECT_NEAR(total, c.area, 1e-4) << c.name;
  }
}

TEST_F(PhysicsScene, ShapesWithoutAreaAreLeftOutWithOneLogLine) {
  std::vector<std::string> lines;
  // The sink writes to the local vector by reference, so it has to be removed before lines goes
  // out of scope.
  int sink = log::AddSink([&](log::Level, std::string_view text) { lines.emplace_back(text); });
  GameObject* go = Object("Flat", {0, 0});
  BoxCollider2D* box = Box(go, {2, 0});
  // The height is still 0, so the box still has no area, and this change must not log a second
  // line.
  box->SetSize({3, 0});
  auto* poly = Object("Line", {0, 0})->AddComponent<PolygonCollider2D>();
  poly->SetPoints({{0, 0}, {1, 1}, {2, 2}});
  log::RemoveSink(sink);
  EXPECT_FALSE(box->hasShapes());
  EXPECT_FALSE(poly->hasShapes());
  ASSERT_EQ(lines.size(), 2u) << "once per collider";
  EXPECT_NE(lines[0].find("BoxCollider2D on Flat"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("PolygonCollider2D on Line"), std::string::npos) << lines[1];
  Steps(2);  // nothing to step over, nothing breaks
}

TEST_F(PhysicsScene, AColliderBelongsToTheNearestBodyUpTheTree) {
  GameObject* torso = Object("Torso", {0, 3});
  GameObject* head = world.CreateGameObject("Head", torso);
  head->transform().SetLocalPosition({0, 1, 0});
  CircleCollider2D* headShape = Circle(head, 0.3f);
  EXPECT_EQ(headShape->attachedRigidbody(), nullptr) << "static until a body appears";
  // The head's collider already exists without a body; adding one to its parent has to move it
  // over without touching the collider.
  Rigidbody2D* rb = Body(torso, RigidbodyType2D::Dynamic);
  EXPECT_EQ(headShape->attachedRigidbody(), rb) << "adopted by the new body";
  Steps(10);
  EXPECT_NEAR(headShape->bounds().Center().y, torso->transform().position().y + 1, 1e-3) << "moves with the body";
  // Guards the check above, which would also pass if nothing had moved. Ten steps of 0.02 s drop
  // the torso about 0.2 m.
  EXPECT_LT(torso->transform().position().y, 2.9f);

  world.Destroy(rb);
  Frames(1);
  EXPECT_EQ(headShape->attachedRigidbody(), nullptr);
  EXPECT_TRUE(headShape->hasShapes()) << "static again, still there";
  float y = headShape->bounds().Center().y;
  Steps(10);
  EXPECT_FLOAT_EQ(headShape->bounds().Center().y, y);
}

}  // namespace
}  // namespace physics_test
