// Bodies drawn between physics steps in a window, and exactly at the physics pose headless.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/draw_interpolation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/headless_surface.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Vec2;

// A ball gliding right at 3 units a second with no gravity, drawn every 1/60 s frame.
class Glide : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    world.AddService<engine::Physics2D>(world).SetGravity({0, 0});
    world.AddService<engine::RenderSystem>(world, engine::HeadlessSurface::Create(32, 32));
    world.CreateGameObject("camera")->AddComponent<engine::Camera>()->main = true;
    engine::GameObject* ball = world.CreateGameObject("ball");
    auto* sprite = ball->AddComponent<engine::SpriteRenderer>();
    sprite->picture = "ball";
    sprite->size = {1, 1};
    body = ball->AddComponent<engine::Rigidbody2D>();
    body->SetVelocity({3, 0});
    transform = &ball->transform();
  }
  // Where the ball was drawn, and where physics had it, frame by frame.
  struct Frame {
    float drawn, physics;
  };
  std::vector<Frame> Run(int frames) {
    std::vector<Frame> out;
    for (int i = 0; i < frames; ++i) {
      world.Step(1.0 / 60);
      const auto& items = world.Get<engine::RenderSystem>()->lastFrame().items();
      EXPECT_EQ(items.size(), 1u);
      out.push_back({items.empty() ? 0 : items[0].sprite.transform.tx, transform->position().x});
    }
    return out;
  }

  engine::World world;
  engine::Rigidbody2D* body = nullptr;
  engine::Transform* transform = nullptr;
};

TEST_F(Glide, InterpolatedTheBallIsDrawnSomewhereNewOnEveryFrame) {
  app::InterpolateBodies(world);
  auto frames = Run(30);
  for (size_t i = 2; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(frames[i].drawn, frames[i - 1].drawn);
    // Never ahead of physics, and never more than one step behind it.
    EXPECT_LE(frames[i].drawn, frames[i].physics + 1e-5f);
    EXPECT_GE(frames[i].drawn, frames[i].physics - 3 * 0.02f - 1e-5f);
  }
  // Drawing put every transform back: physics moved on undisturbed, at exactly 3 units a second.
  EXPECT_NEAR(transform->position().x, 3 * 0.02f * 25, 1e-4f);
  EXPECT_NEAR(body->velocity().x, 3, 1e-5f);
}

TEST_F(Glide, WithoutInterpolationDrawingIsThePhysicsPose) {
  auto frames = Run(30);
  int unchanged = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].drawn, frames[i].physics) << i;
    if (i > 0 && frames[i].drawn == frames[i - 1].drawn) ++unchanged;
  }
  EXPECT_EQ(unchanged, 4);  // 50 steps under 60 frames: every sixth frame shows no motion
}

TEST_F(Glide, ATeleportedBodyIsDrawnWhereItWasPutNotSweptThere) {
  app::InterpolateBodies(world);
  Run(7);
  const struct {
    const char* how;
    std::function<void()> teleport;
  } ways[] = {
      {"through its transform", [this] { transform->SetPosition({-4, 2, 0}); }},
      {"through its body", [this] { body->SetPosition({-4, 2}); }},
  };
  for (const auto& way : ways) {
    way.teleport();  // as a level reset would, between steps
    world.Get<engine::RenderSystem>()->RenderFrame();
    const auto& items = world.Get<engine::RenderSystem>()->lastFrame().items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].sprite.transform.tx, -4) << way.how;
    EXPECT_EQ(items[0].sprite.transform.ty, 2) << way.how;
    // And from there it glides on, never drawn back towards where it was.
    for (const Frame& f : Run(4)) EXPECT_GE(f.drawn, -4) << way.how;
  }
}

}  // namespace
