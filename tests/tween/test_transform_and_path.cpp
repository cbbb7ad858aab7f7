/*
 * Checks the curve that path tweens follow, then tweens that move, scale and turn an object. The
 * CatmullRomPath tests need no world: they call Build and read the samples, the length and At,
 * which takes a fraction of the distance. The other tests make a tween on an object, step the
 * frames up to its due time and compare the transform. Final values are mostly compared with ==,
 * since a tween must land on the number it was given; values along the way get a tolerance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/tween/catmull_rom_path.h"
#include "tests/tween/tween_world.h"

using namespace engine;
using engine::testing::TweenWorld;

namespace {

// Measures to the recorded points, not to the lines between them, so a point on the curve can be
// up to half a step away. An empty trail gives 1e30.
float MinDistanceTo(const std::vector<Vec3>& trail, Vec3 p) {
  float best = 1e30f;
  for (Vec3 q : trail) best = std::min(best, Vec3::Distance(p, q));
  return best;
}

TEST(CatmullRomPath, SamplesRunThroughEveryPointInOrder) {
  const std::vector<Vec3> points = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, -1, 0}};
  CatmullRomPath path;
  path.Build(points);
  // The first point is stored once and each of the three segments adds kSamplesPerSegment samples,
  // so point i sits at index i x kSamplesPerSegment.
  ASSERT_EQ(path.samples().size(), 1 + 3 * CatmullRomPath::kSamplesPerSegment);
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(path.samples()[i * CatmullRomPath::kSamplesPerSegment], points[i]);
  EXPECT_EQ(path.At(0), points.front());
  EXPECT_EQ(path.At(1), points.back());
  EXPECT_GT(path.length(), 3.0f);
}

TEST(CatmullRomPath, PositionIsByDistanceAlongThePathNotBySegment) {
  // A short segment then a long one on a line: by distance, half way is inside the long one.
  CatmullRomPath path;
  const std::vector<Vec3> points = {{0, 0, 0}, {2, 0, 0}, {6, 0, 0}};
  path.Build(points);
  EXPECT_NEAR(path.length(), 6.0f, 1e-4f);
  // Half of the length 2 + 4 is 3. Counted by segment, half way would be the middle point at x =
  // 2.
  EXPECT_NEAR(path.At(0.5f).x, 3.0f, 0.02f);
  EXPECT_NEAR(path.At(0.25f).x, 1.5f, 0.02f);
}

TEST(CatmullRomPath, DegenerateInputs) {
  CatmullRomPath path;
  // No points at all gives the origin.
  path.Build({});
  EXPECT_EQ(path.At(0.5f), Vec3{});
  const std::vector<Vec3> one = {{2, 3, 0}};
  path.Build(one);
  EXPECT_EQ(path.At(0.5f), (Vec3{2, 3, 0}));
  // Equal points make a path of length 0, where dividing by the length would give no usable
  // number; At must return the point itself.
  const std::vector<Vec3> same = {{1, 1, 0}, {1, 1, 0}};
  path.Build(same);
  EXPECT_EQ(path.At(0.3f), (Vec3{1, 1, 0}));
}

using TransformTween = TweenWorld;

TEST_F(TransformTween, EndValuesAreExact) {
  struct Case {
    const char* what;
    // Returns the tween so that the loop below can add the same delay to each kind.
    std::function<TweenRef(Tweens&, GameObject*)> make;
    // Compares with == on purpose: an error of one rounding step has to fail. The relative cases
    // write the expected value as the same float sum, start + offset.
    std::function<bool(GameObject*)> atEnd;
  };
  // Start values far from the end ones, where start + (end - start) * 1 rounds off the end.
  const Case cases[] = {
      {"move", [](Tweens& t, GameObject* go) { return t.Move(go, {0.7f, -0.4f, 0.45f}, 0.4f); },
       [](GameObject* go) { return go->transform().position() == Vec3{0.7f, -0.4f, 0.45f}; }},
      {"move local", [](Tweens& t, GameObject* go) { return t.MoveLocal(go, {0.1f, 0.9f, 0}, 0.4f); },
       [](GameObject* go) { return go->transform().localPosition() == Vec3{0.1f, 0.9f, 0}; }},
      {"move relative", [](Tweens& t, GameObject* go) { return t.MoveLocal(go, {1, 0, 0}, 0.4f).SetRelative(); },
       [](GameObject* go) { return go->transform().localPosition() == Vec3{12.34f + 1, 3.3f, 0}; }},
      {"scale", [](Tweens& t, GameObject* go) { return t.Scale(go, {0.7f, 0.3f, 1}, 0.4f).SetEase(Ease::OutBack); },
       [](GameObject* go) { return go->transform().localScale() == Vec3{0.7f, 0.3f, 1}; }},
      {"rotate", [](Tweens& t, GameObject* go) { return t.Rotate(go, 0.45f, 0.4f).SetEase(Ease::OutElastic); },
       [](GameObject* go) { return go->transform().rotation() == 0.45f; }},
      {"rotate local", [](Tweens& t, GameObject* go) { return t.RotateLocal(go, 7.77f, 0.4f).SetEase(Ease::Flash); },
       [](GameObject* go) { return go->transform().localRotation() == 7.77f; }},
      {"rotate past a turn", [](Tweens& t, GameObject* go) { return t.RotateLocal(go, 360, 0.4f).SetRelative(); },
       [](GameObject* go) { return go->transform().localRotation() == 12.34f + 360; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = world.CreateGameObject("go");
    go->transform().SetLocalPosition({12.34f, 3.3f, 0});
    go->transform().SetLocalScale({12.34f, -2.7f, 1});
    go->transform().SetLocalRotation(12.34f);
    // 0.1 + 0.4 s makes 30 frames, so frame 29 must still be off the target, also with the eases
    // that swing past it, and frame 30 exactly on it.
    c.make(tweens, go).SetDelay(0.1f);
    Frames(29);
    EXPECT_FALSE(c.atEnd(go));
    Frames(1);
    EXPECT_TRUE(c.atEnd(go));
  }
}

TEST_F(TransformTween, WorldMovesAndTurnsHonourTheParent) {
  GameObject* parent = world.CreateGameObject("parent");
  parent->transform().SetLocalPosition({5, 5, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = world.CreateGameObject("child", parent);
  // Two tweens drive one transform side by side, one its position and one its rotation; neither
  // may undo the other.
  tweens.Move(child, {1, 2, 0}, 0.5f);
  tweens.Rotate(child, 30, 0.5f);
  Frames(30);
  EXPECT_NEAR(child->transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(child->transform().position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(child->transform().rotation(), 30.0f, 1e-4f);
  // The parent is turned by 90, so a world angle of 30 is 30 - 90 as a local one.
  EXPECT_NEAR(child->transform().localRotation(), -60.0f, 1e-4f);
}

using PathTween = TweenWorld;

TEST_F(PathTween, PassesThroughEveryWaypointAtEvenSpeedAndEndsOnTheLast) {
  GameObject* hand = world.CreateGameObject("hand");
  // The path begins here, ahead of the first waypoint, so the curve has four segments.
  hand->transform().SetPosition({-2, 0, 0});
  // Uneven gaps between the waypoints: constant speed must not depend on them.
  const std::vector<Vec3> waypoints = {{-1.5f, 0.5f, 0}, {1, 1, 0}, {4, -1, 0}, {4.5f, -1.2f, 0}};
  bool completed = false;
  tweens.Path(hand, waypoints, 4.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  std::vector<Vec3> trail{hand->transform().position()};
  // The limit ends the loop if the tween does not complete; the assertion after it then reports
  // that.
  while (!completed && trail.size() < 400) {
    Frames(1);
    trail.push_back(hand->transform().position());
  }
  ASSERT_TRUE(completed);
  // 4 s at 60 frames a second, plus the starting position put in before the loop.
  EXPECT_EQ(trail.size(), 241u);  // 240 frames
  EXPECT_EQ(trail.back(), waypoints.back());
  // Every waypoint lies on the trail within half a frame's travel.
  float minStep = 1e30f, maxStep = 0;
  // Leaves out the first and the last step, so the speed is judged on the frames between them.
  for (size_t i = 2; i + 1 < trail.size(); ++i) {
    float step = Vec3::Distance(trail[i - 1], trail[i]);
    minStep = std::min(minStep, step);
    maxStep = std::max(maxStep, step);
  }
  // At even speed the recorded points are at most maxStep apart along the curve, so a waypoint
  // between two of them is within half of that of the nearer one.
  for (Vec3 w : waypoints) EXPECT_LE(MinDistanceTo(trail, w), maxStep * 0.5f + 1e-4f) << w.x << "," << w.y;
  EXPECT_LT(maxStep / minStep, 1.1f);
}

TEST_F(PathTween, StartsFromWhereTheTargetIsWhenItStarts) {
  GameObject* hand = world.CreateGameObject("hand");
  tweens.Path(hand, {{1, 0, 0}, {2, 0, 0}}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  hand->transform().SetPosition({-2, 0, 0});  // moved before the delay is over
  Frames(30);
  // Frame 30 ends the delay: the hand is at the start of the path, which is the moved position and
  // not the origin it had when the tween was made.
  EXPECT_EQ(hand->transform().position(), (Vec3{-2, 0, 0}));
  Frames(30);
  // From -2 through 1 to 2 is 4 units, and half of them lead to x = 0.
  EXPECT_NEAR(hand->transform().position().x, 0.0f, 0.05f);  // half of the 4 units
  Frames(30);
  EXPECT_EQ(hand->transform().position(), (Vec3{2, 0, 0}));
}

}  // namespace
