// Every shipped level's board fits the screen at any shape: on a narrow phone, on the reference
// 9:16 and in a landscape window, the nodes and platforms lie inside what the camera sees (a
// floor may run on below the bottom edge), and the backdrop covers the whole view.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/game_host.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "game/state/game_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::Rect;
using engine::Vec2;

constexpr int kLevels = 10;

// Returns the world-space bounding box of a sprite. The four corners of its drawn rectangle go
// through the local-to-world matrix one by one, so rotation and scale count. A 2 by 4 sprite with
// pivot (0.5, 0.5) and an identity transform gives {-1, -2, 2, 4}. A sprite with no drawn size
// shrinks to a single point at its transform.
Rect Around(const engine::SpriteRenderer& sprite) {
  auto size = sprite.DrawnSize().value_or(Vec2{0, 0});
  engine::Affine2 m = sprite.transform().localToWorld();
  // Inverted limits, so the first corner replaces both.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (float u : {0.0f, 1.0f})
    for (float v : {0.0f, 1.0f}) {
      Vec2 p = m.Apply({(u - sprite.pivot.x) * size.x, (v - sprite.pivot.y) * size.y});
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Touching edges count as inside; the slack of 0.001 units absorbs float rounding.
bool Inside(const Rect& inner, const Rect& outer) {
  const float eps = 1e-3f;
  return inner.x >= outer.x - eps && inner.y >= outer.y - eps && inner.x + inner.width <= outer.x + outer.width + eps &&
         inner.y + inner.height <= outer.y + outer.height + eps;
}

// Prints opposite corners rather than a size, so a failure can be compared edge by edge.
std::string Str(const Rect& r) {
  return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + " .. " + std::to_string(r.x + r.width) + ", " +
         std::to_string(r.y + r.height) + "]";
}

// The name ends up in both the data directory and the test name, so it must be unique and use only
// letters, digits and underscores.
struct Screen {
  const char* name;
  int width, height;
};

class LevelFit : public ::testing::TestWithParam<Screen> {};

TEST_P(LevelFit, NodesAndPlatformsOfEveryLevelAreInViewAndTheBackdropCoversIt) {
  engine::log::SetEcho(false);
  const Screen screen = GetParam();
  // Process id and screen name keep parallel runs from sharing saved data.
  fs::path dir = fs::temp_directory_path() / ("lr_fit_" + std::to_string(::getpid()) + "_" + screen.name);
  fs::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.dataDir = (dir / "data").string();
  o.width = screen.width;
  o.height = screen.height;
  o.ads = "nofill";
  {
    // The inner block destroys the host before its data directory is deleted.
    app::GameHost host(o);
    std::string error;
    ASSERT_TRUE(host.Start(true, error)) << error;
    engine::World& world = host.world();
    for (int f = 0; f < 3; ++f) host.Step(1.0 / 60);
    GameController* gc = GameController::Get();
    ASSERT_NE(gc, nullptr);
    for (int n = 1; n <= kLevels; ++n) {
      SCOPED_TRACE("level " + std::to_string(n));
      // LoadDataLevel is given no level number, so this has to be set first.
      GameManager::CurrentLevel = n;
      ASSERT_TRUE(gc->LoadDataLevel(false));
      host.Step(1.0 / 60);
      engine::Camera* cam = engine::Camera::Main(world);
      ASSERT_NE(cam, nullptr);
      Vec2 eye = cam->transform().position().xy();
      // The orthographic size is half the view's height: a size of 8 at aspect 0.5625 gives a view
      // 9 wide and 16 high.
      float h = cam->orthographicSize, w = h * cam->aspect();
      Rect view{eye.x - w, eye.y - h, 2 * w, 2 * h};

      int checked = 0;
      for (auto* sprite : gc->level->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        engine::GameObject* go = sprite->gameObject();
        // Looks up the hierarchy, so a sprite nested under a node counts as part of it.
        bool node = go->GetComponentInParent<Node>() != nullptr;
        auto* collider = go->GetComponent<engine::Collider2D>();
        // Only solid colliders without a rigidbody count; triggers and moving bodies are skipped.
        bool platform = collider && !collider->attachedRigidbody() && !collider->isTrigger();
        if (!node && !platform) continue;
        ++checked;
        // With the view's bottom at -8, a floor from -12 to -5 is cut to -8 .. -5 before the
        // check.
        Rect r = Around(*sprite);
        // A floor may run on below the bottom edge (the pit's floor does); what is stood on, its
        // top, must be in view, and all of its width.
        if (platform && !node) r = {r.x, std::max(r.y, view.y), r.width, r.y + r.height - std::max(r.y, view.y)};
        EXPECT_TRUE(Inside(r, view)) << go->Path() << " at " << Str(Around(*sprite)) << " outside the view " << Str(view);
      }
      // Keeps a level from passing because the filter matched nothing.
      EXPECT_GE(checked, 3);

      engine::GameObject* backdrop = world.Find("Background");
      ASSERT_NE(backdrop, nullptr);
      Rect cover = Around(*backdrop->GetComponent<engine::SpriteRenderer>());
      // The arguments swap roles here: the view must lie within the backdrop.
      EXPECT_TRUE(Inside(view, cover)) << "backdrop " << Str(cover) << " leaves part of the view " << Str(view) << " bare";
    }
    host.Finish();
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelFit,
                         ::testing::Values(Screen{"narrow_phone", 450, 1000}, Screen{"reference", 1080, 1920},
                                           Screen{"landscape", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
