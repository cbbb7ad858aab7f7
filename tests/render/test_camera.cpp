/*
 * Checks a camera's conversions between world, screen and viewport points, and the choice of a
 * world's main camera. The mapping cases place an orthographic camera in a world with a known
 * screen size, send a point out and back, and compare the results with worked numbers. The main
 * camera is tested from fixed sets of enabled, flagged and active states, and then through a chain
 * of changes where each step starts from what the last one left. Each test builds its own world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace {

using engine::Camera;

// Lets gtest print a failing case by its name. The constraint limits it to types with a name
// member, and lookup finds it because the case types share this namespace.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}
using engine::Vec2;
using engine::Vec3;

// Screen points follow from pixels per unit, height / (2 * orthoSize), counted from the middle of
// the screen. For tall that is 200 / 10 = 20, so world (1, 2) lands at (50 + 20, 100 + 40) = (70,
// 140), and dividing by the size gives 0.7 for both viewport values.
struct MappingCase {
  const char* name;
  int width, height;
  float orthoSize;
  Vec2 eye;
  Vec2 world;
  Vec2 screen;    // drawable pixels from the bottom-left
  Vec2 viewport;  // 0..1
};

class CameraMapping : public ::testing::TestWithParam<MappingCase> {
 protected:
  Camera* Make(const MappingCase& c) {
    world_.AddService<engine::RenderSystem>(world_).SetScreenSize(c.width, c.height);
    auto* go = world_.CreateGameObject("Camera");
    // With the eye at z -10, points on the z = 0 plane have depth 10, the value checked in the
    // screen point's z.
    go->transform().SetPosition({c.eye.x, c.eye.y, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = c.orthoSize;
    return cam;
  }
  engine::World world_;
};

TEST_P(CameraMapping, MapsWorldToScreenAndViewportAndBack) {
  const MappingCase& c = GetParam();
  Camera* cam = Make(c);
  EXPECT_EQ(cam->pixelWidth(), c.width);
  EXPECT_EQ(cam->pixelHeight(), c.height);
  EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(c.width) / static_cast<float>(c.height));

  Vec3 s = cam->WorldToScreenPoint(c.world);
  EXPECT_NEAR(s.x, c.screen.x, 1e-3);
  EXPECT_NEAR(s.y, c.screen.y, 1e-3);
  EXPECT_NEAR(s.z, 10, 1e-4);  // in front of a camera at z -10
  Vec3 v = cam->WorldToViewportPoint(c.world);
  EXPECT_NEAR(v.x, c.viewport.x, 1e-4);
  EXPECT_NEAR(v.y, c.viewport.y, 1e-4);

  // s still carries its depth of 10, which is what brings the point back to z = 0.
  Vec3 back = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(back.x, c.world.x, 1e-4);
  EXPECT_NEAR(back.y, c.world.y, 1e-4);
  EXPECT_NEAR(back.z, 0, 1e-4);
  Vec3 fromViewport = cam->ViewportToWorldPoint(v);
  EXPECT_NEAR(fromViewport.x, c.world.x, 1e-4);
  EXPECT_NEAR(fromViewport.y, c.world.y, 1e-4);

  // The corners of the screen are the edges of the view: orthoSize above and below the eye.
  Vec3 topRight = cam->ViewportToWorldPoint({1, 1, 0});
  EXPECT_NEAR(topRight.y, c.eye.y + c.orthoSize, 1e-4);
  EXPECT_NEAR(topRight.x, c.eye.x + c.orthoSize * cam->aspect(), 1e-4);
  Vec3 bottomLeft = cam->ScreenToWorldPoint({0, 0, 0});
  EXPECT_NEAR(bottomLeft.y, c.eye.y - c.orthoSize, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraMapping,
    ::testing::Values(MappingCase{"tall", 100, 200, 5, {0, 0}, {1, 2}, {70, 140}, {0.7f, 0.7f}},
                      MappingCase{"portrait_game_moved", 540, 960, 8, {2, -1}, {4, 3}, {390, 720}, {390.0f / 540, 0.75f}},
                      MappingCase{"wide", 300, 100, 1, {0, 0}, {-2, 0.5f}, {50, 75}, {1.0f / 6, 0.75f}},
                      MappingCase{"off_screen", 200, 100, 2, {1, 1}, {10, -5}, {325, -100}, {1.625f, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraScreen, WithoutARenderSystemIsThePortraitDefault) {
  engine::World world;
  auto* cam = world.CreateGameObject("Camera")->AddComponent<Camera>();
  EXPECT_EQ(cam->pixelWidth(), 540);
  EXPECT_EQ(cam->pixelHeight(), 960);
}

// One entry per camera in each list; the three must be equally long, since the test indexes them
// all by the length of enabled.
struct MainCase {
  const char* name;
  std::vector<bool> enabled;
  std::vector<bool> flagged;
  std::vector<bool> active;
  int expected;  // index, -1 for none
};

class MainCamera : public ::testing::TestWithParam<MainCase> {};

TEST_P(MainCamera, IsTheFlaggedEnabledOneElseTheFirstEnabled) {
  const MainCase& c = GetParam();
  engine::World world;
  std::vector<Camera*> cams;
  for (size_t i = 0; i < c.enabled.size(); ++i) {
    auto* go = world.CreateGameObject("Camera" + std::to_string(i));
    auto* cam = go->AddComponent<Camera>();
    cam->main = c.flagged[i];
    cam->SetEnabled(c.enabled[i]);
    go->SetActive(c.active[i]);
    cams.push_back(cam);
  }
  EXPECT_EQ(Camera::Main(world), c.expected < 0 ? nullptr : cams[static_cast<size_t>(c.expected)]);
}

// The main camera is kept between calls; every change that can pick another one is followed at
// once, within the frame.
TEST(MainCameraKept, FollowsEnableDisableDestroyAndTheMainFlag) {
  engine::World world;
  // Asked before a camera exists, so an empty answer must not be kept once cameras arrive.
  EXPECT_EQ(Camera::Main(world), nullptr);
  Camera* cams[3] = {};
  auto make = [&](int i) { cams[i] = world.CreateGameObject("Camera" + std::to_string(i))->AddComponent<Camera>(); };
  make(0);
  make(1);
  struct Step {
    const char* what;
    std::function<void()> act;
    int expected;  // index into cams, -1 for none
  };
  // The steps run in order and build on each other. Once cams[2] is destroyed, cams[1] has lost
  // its flag, so the choice falls to cams[0] and, when that goes too, to cams[1]. The lambdas hold
  // cams by reference, so cams[2] is read only after make(2) has filled it.
  const std::vector<Step> steps = {
      {"the first enabled", [] {}, 0},
      {"the second flagged main", [&] { cams[1]->SetMain(true); }, 1},
      {"the flagged one disabled", [&] { cams[1]->SetEnabled(false); }, 0},
      {"enabled again", [&] { cams[1]->SetEnabled(true); }, 1},
      {"its object deactivated", [&] { cams[1]->gameObject()->SetActive(false); }, 0},
      {"activated again", [&] { cams[1]->gameObject()->SetActive(true); }, 1},
      {"the flag cleared", [&] { cams[1]->SetMain(false); }, 0},
      {"a new flagged camera",
       [&] {
         make(2);
         cams[2]->SetMain(true);
       },
       2},
      {"destroyed, in the same frame", [&] { world.Destroy(cams[2]->gameObject()); }, 0},
      {"after the frame", [&] { world.Step(1.0 / 60); }, 0},
      {"the first destroyed at once", [&] { world.DestroyImmediate(cams[0]->gameObject()); }, 1},
      {"the last disabled", [&] { cams[1]->SetEnabled(false); }, -1},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Camera::Main(world), s.expected < 0 ? nullptr : cams[s.expected]) << s.what;
    EXPECT_EQ(Camera::Main(world), s.expected < 0 ? nullptr : cams[s.expected]) << s.what << ", asked again";
  }
}

// The none case flags its only camera but disables it: the flag alone doesn't make a camera
// eligible, so the result is null.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainCamera,
    ::testing::Values(MainCase{"first", {true, true}, {false, false}, {true, true}, 0},
                      MainCase{"first_disabled", {false, true}, {false, false}, {true, true}, 1},
                      MainCase{"flagged_wins", {true, true}, {false, true}, {true, true}, 1},
                      MainCase{"flagged_but_disabled", {true, false}, {false, true}, {true, true}, 0},
                      MainCase{"inactive_object", {true, true}, {true, false}, {false, true}, 1},
                      MainCase{"none", {false}, {true}, {true}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
