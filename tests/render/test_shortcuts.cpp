// The software renderer's shortcuts (stretched copies kept between frames, plain shapes filled
// as rows, no clear under a full-frame opaque picture) must draw what the general way draws.
// Each scene runs in two worlds, one with the shortcuts and one without, frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "engine/assets/asset_database.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/picture_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "render_fixture.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rgba8;
using engine::Vec2;
using engine::World;
using render_test::PrintTo;

constexpr int kWidth = 120, kHeight = 160;  // 20 pixels a unit through an orthographic size of 4
constexpr int kFrames = 5;                  // copies are made from the second frame on
const Color kBackground{0.9f, 0.3f, 0.6f, 1};
constexpr Rgba8 kBackgroundPixel{230, 77, 153, 255};
// Kept copies blend through another of SDL's blitters, which may round each translucent layer a
// level or two differently.
constexpr int kTolerance = 4;

struct Drawn {
  World world;
  engine::RenderSystem* render = nullptr;
  Drawn(const std::filesystem::path& dir, bool shortcuts) {
    world.AddService<engine::AssetDatabase>(std::vector<std::filesystem::path>{dir});
    render = &world.AddService<engine::RenderSystem>(world, engine::HeadlessSurface::Create(kWidth, kHeight));
    render->SetSoftwareShortcuts(shortcuts);
    auto* eye = world.CreateGameObject("Main Camera");
    eye->transform().SetPosition({0, 0, -10});
    auto* cam = eye->AddComponent<engine::Camera>();
    cam->orthographicSize = 4;
    cam->backgroundColor = kBackground;
  }
};

engine::SpriteRenderer* Sprite(World& w, const char* picture, Vec2 at, Vec2 size, Color color = Color::White()) {
  auto* go = w.CreateGameObject(picture);
  go->transform().SetPosition({at.x, at.y, 0});
  auto* s = go->AddComponent<engine::SpriteRenderer>();
  s->picture = picture;
  s->size = size;
  s->color = color;
  return s;
}

struct SceneCase {
  const char* name;
  std::function<void(World&)> build;
  std::function<void(World&, int frame)> animate;  // before each frame, may be empty
  // A pixel (rows from the top) that must show the camera's background in the last frame.
  int backgroundX = -1, backgroundY = -1;
};

// The pictures of the scenes.
class Pictures : public render_test::RenderScene {
 protected:
  void SetUp() override {
    RenderScene::SetUp();
    using render_test::Rect;
    using render_test::Svg;
    // Opaque, larger than the frame, at a size between raster buckets.
    WriteFile("Sky.svg", Svg(108, 192,
                             Rect(0, 0, 108, 192, "#fff4e3") + Rect(0, 0, 108, 64, "#cfeeff") +
                                 "<ellipse cx='30' cy='40' rx='20' ry='8' fill='#ffffff'/>"));
    // Bands that meet at fractions of a raster pixel: the seams are not quite opaque.
    std::string bands;
    for (int i = 0; i < 8; ++i) {
      const char* fills[] = {"#cdeeff", "#d3f0fd", "#daf2fb", "#e1f4f8", "#e8f5f3", "#eff6ee", "#f6f5e9", "#fbf5e5"};
      bands += Rect(0, i * 24, 108, 24, fills[i]);
    }
    WriteFile("Bands.svg", Svg(108, 192, bands));
    // Opaque but for a clear quarter on the right.
    WriteFile("Margin.svg", Svg(40, 40, Rect(0, 0, 30, 40, "#3366cc")));
    WriteFile("Dot.svg", Svg(20, 20, "<circle cx='10' cy='10' r='8' fill='#e04040'/>"));
    WriteFile("Halves.svg", Svg(20, 10, Rect(0, 0, 10, 10, "#ff0000") + Rect(10, 0, 10, 10, "#0000ff")));
    // A backdrop whose raster's last row is cut (129 x 229.3 px at the size it covers the frame).
    WriteFile("Cover.svg", Svg(108, 192, Rect(0, 0, 108, 192, "#203060") + "<circle cx='54' cy='96' r='30' fill='#f0c040'/>"));
  }
};

class Shortcuts : public Pictures, public ::testing::WithParamInterface<SceneCase> {};

engine::SpriteRenderer* CoverTheFrame(World& w) {
  auto* cover = Sprite(w, "Cover", {0, 0}, {6, 8});
  cover->sortingOrder = 10;
  return cover;
}

TEST_P(Shortcuts, DrawWhatTheGeneralWayDraws) {
  const SceneCase& c = GetParam();
  Drawn fast(dir_, true), general(dir_, false);
  c.build(fast.world);
  c.build(general.world);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (c.animate) {
      c.animate(fast.world, frame);
      c.animate(general.world, frame);
    }
    fast.world.Step(1.0 / 60);
    general.world.Step(1.0 / 60);
    Image a, b;
    ASSERT_TRUE(fast.render->ReadPixels(a));
    ASSERT_TRUE(general.render->ReadPixels(b));
    int off = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!render_test::Near(a.At(x, y), b.At(x, y), kTolerance) && off++ == 0) {
          firstX = x;
          firstY = y;
        }
    ASSERT_EQ(off, 0) << "frame " << frame << ": first at (" << firstX << "," << firstY << ") "
                      << render_test::Str(a.At(firstX, firstY)) << " instead of "
                      << render_test::Str(b.At(firstX, firstY));
    if (frame == kFrames - 1 && c.backgroundX >= 0) {
      EXPECT_TRUE(render_test::Near(a.At(c.backgroundX, c.backgroundY), kBackgroundPixel))
          << render_test::Str(a.At(c.backgroundX, c.backgroundY));
    }
  }
}

// What an opaque picture over the whole frame hides is not rasterised for the first frame; it is
// from the second on, so it is ready when uncovered. The cover's cut last row is sealed either
// way: nothing under it shows through the frame's bottom row.
TEST_F(Pictures, WhatAnOpaqueCoverHidesIsMadeReadyAfterTheFirstFrame) {
  for (bool shortcuts : {true, false}) {
    SCOPED_TRACE(shortcuts ? "shortcuts" : "general");
    Drawn d(dir_, shortcuts);
    Sprite(d.world, "Sky", {0, 0}, {6.3f, 8.5f})->sortingOrder = -10;
    CoverTheFrame(d.world);
    d.world.Step(1.0 / 60);
    EXPECT_EQ(d.render->pictures().rasterCount(), shortcuts ? 1 : 2);
    Image first;
    ASSERT_TRUE(d.render->ReadPixels(first));
    for (int x : {0, kWidth / 2, kWidth - 1})
      EXPECT_TRUE(render_test::Near(first.At(x, kHeight - 1), Rgba8{32, 48, 96, 255}, 2))
          << x << ": " << render_test::Str(first.At(x, kHeight - 1));
    d.world.Step(1.0 / 60);
    EXPECT_EQ(d.render->pictures().rasterCount(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shortcuts,
    ::testing::Values(
        SceneCase{"backdrop_over_the_whole_frame",
                  [](World& w) {
                    Sprite(w, "Sky", {0.1f, -0.05f}, {6.3f, 8.5f})->sortingOrder = -10;
                    Sprite(w, "Dot", {-1, 1}, {1.5f, 1.5f}, Color(0.2f, 0.8f, 0.4f, 0.6f));
                    Sprite(w, "Halves", {1, -1}, {2.2f, 1.1f})->flipX = true;
                    Sprite(w, "Dot", {0, -2.5f}, {1.2f, 1.2f})->transform().SetRotation(30);
                  }},
        SceneCase{"banded_backdrop_with_a_sprite_passing",
                  [](World& w) {
                    Sprite(w, "Bands", {0, 0}, {6.3f, 8.5f})->sortingOrder = -10;
                    Sprite(w, "Dot", {-2, 0}, {1.5f, 1.5f});
                  },
                  [](World& w, int frame) {
                    auto* dot = w.FindObjectsOfType<engine::SpriteRenderer>().back();
                    const float f = static_cast<float>(frame);
                    dot->transform().SetPosition({-2 + 0.9f * f, 0.2f * f, 0});
                  }},
        SceneCase{"backdrop_sliding_off_the_frame",
                  [](World& w) { Sprite(w, "Sky", {0, 0}, {6.3f, 8.5f})->sortingOrder = -10; },
                  [](World& w, int frame) {
                    auto* sky = w.FindObjectsOfType<engine::SpriteRenderer>().front();
                    sky->transform().SetPosition({0.4f * static_cast<float>(frame), 0, 0});
                  },
                  0, 80},
        SceneCase{"opaque_cover_over_the_scene_then_lifted",
                  [](World& w) {
                    Sprite(w, "Sky", {0.1f, -0.05f}, {6.3f, 8.5f})->sortingOrder = -10;
                    Sprite(w, "Dot", {-1, 1}, {1.5f, 1.5f}, Color(0.2f, 0.8f, 0.4f, 0.6f));
                    Sprite(w, "Halves", {1, -1}, {2.2f, 1.1f})->flipX = true;
                    CoverTheFrame(w);
                  },
                  [](World& w, int frame) {
                    // Lifted off for the last frames: what it hid must show as it would have.
                    if (frame >= 3)
                      w.FindObjectsOfType<engine::SpriteRenderer>().back()->transform().SetPosition({0, 10, 0});
                  }},
        SceneCase{"clear_margin_shows_the_background",
                  [](World& w) { Sprite(w, "Margin", {0, 0}, {8.4f, 8.4f}); }, nullptr, kWidth - 2, 80},
        SceneCase{"tints_fades_and_mirrors",
                  [](World& w) {
                    Sprite(w, "Sky", {0, 0}, {6.3f, 8.5f}, Color(0.9f, 0.7f, 0.5f, 1))->sortingOrder = -10;
                    Sprite(w, "Dot", {-1.5f, 2}, {1.3f, 1.3f}, Color(1, 1, 1, 0.5f));
                    Sprite(w, "Halves", {1.5f, 2}, {1.7f, 0.9f}, Color(0.5f, 1, 0.5f, 1))->flipY = true;
                    // At the raster's own size: copied, not stretched.
                    Sprite(w, "Halves", {0.02f, 0.03f}, {1, 0.5f})->flipX = true;
                    Sprite(w, "Dot", {0, -2}, {1, 1}, Color(0.3f, 0.3f, 1, 1));
                  }},
        SceneCase{"lines_quads_and_particles",
                  [](World& w) {
                    auto* arm = w.CreateGameObject("Arm")->AddComponent<engine::LineRenderer>();
                    arm->positions = {{-2.5f, 3, 0}, {0.2f, 0.4f, 0}, {2.4f, 2.1f, 0}};
                    arm->startWidth = 0.35f;
                    arm->endWidth = 0.2f;
                    arm->numCapVertices = 4;
                    arm->SetColor(Color(0.1f, 0.1f, 0.1f, 0.7f));
                    auto* loop = w.CreateGameObject("Loop")->AddComponent<engine::LineRenderer>();
                    loop->positions = {{-2.2f, 0.6f, 0}, {2.1f, -0.7f, 0}, {2.3f, 0.5f, 0}, {-2, -0.6f, 0}};
                    loop->SetWidth(0.5f);  // crosses itself: the crossing is blended twice
                    loop->SetColor(Color(0.2f, 0.3f, 0.9f, 0.5f));
                    auto* ramp = w.CreateGameObject("Ramp")->AddComponent<engine::LineRenderer>();
                    ramp->positions = {{-2.5f, -1, 0}, {2.5f, -1.8f, 0}};
                    ramp->SetWidth(0.3f);
                    ramp->startColor = Color(1, 0, 0, 1);
                    ramp->endColor = Color(0, 0, 1, 1);
                    auto* level = w.CreateGameObject("Level")->AddComponent<engine::LineRenderer>();
                    level->positions = {{-2, -3, 0}, {2, -3, 0}};  // square-on: a pair of triangles
                    level->SetWidth(0.4f);
                    auto* fx = w.CreateGameObject("Fx")->AddComponent<engine::ParticleSystem>();
                    fx->rateOverTime = 0;
                    fx->bursts = {{0, 40}};
                    fx->startSpeed = engine::MinMax{0.5f, 3};
                    fx->startSize = engine::MinMax{0.05f, 0.6f};
                    fx->startColor = Color(1, 0.7f, 0.2f, 0.8f);
                    fx->shape = engine::ParticleShape::Circle;
                    fx->radius = 1;
                    w.Get<engine::RenderSystem>()->AddOverlay([](engine::DrawList& out) {
                      engine::Quad button;  // opaque, then translucent ones after it
                      button.transform = engine::Affine2::TRS({60, 140}, 0, {1, 1});
                      button.size = {70, 24};
                      button.cornerRadius = 12;
                      button.color = Color(0.94f, 0.42f, 0.23f, 1);
                      out.FillQuad(engine::DrawList::kScreenLayer, 0, button);
                      engine::Quad q;
                      // Mirrored, the renderer fills the pair of triangles as one rectangle, whose
                      // size it truncates: its edges are not the triangles' edges.
                      q.transform = engine::Affine2::TRS({30.3f, 20.6f}, 0, {1, -1});
                      q.size = {25.8f, 12.7f};
                      q.color = Color(0, 0.6f, 0.3f, 0.5f);
                      out.FillQuad(engine::DrawList::kScreenLayer, 0, q);
                      q.transform = engine::Affine2::TRS({85, 24}, 0, {1, 1});
                      q.cornerRadius = 5;
                      out.FillQuad(engine::DrawList::kScreenLayer, 0, q);
                    });
                  }},
        SceneCase{"turned_pictures_roped_and_turned_text",
                  [](World& w) {
                    Sprite(w, "Sky", {0, 0}, {6.3f, 8.5f})->sortingOrder = -10;
                    Sprite(w, "Dot", {-1.5f, 2}, {1.6f, 1.6f}, Color(0.3f, 0.9f, 0.6f, 1))->transform().SetRotation(25);
                    Sprite(w, "Halves", {1.2f, 1.8f}, {2.2f, 1.1f}, Color(1, 1, 1, 0.55f))->transform().SetRotation(-70);
                    auto* rope = w.CreateGameObject("Rope")->AddComponent<engine::LineRenderer>();
                    rope->positions = {{-2.5f, -0.5f, 0}, {0, -1.5f, 0}, {2.5f, -0.2f, 0}};
                    rope->SetWidth(0.45f);
                    rope->material.texture = "Halves";
                    auto* go = w.CreateGameObject("Tilted");
                    go->transform().SetPosition({0, -2.8f, 0});
                    go->transform().SetRotation(12);
                    auto* label = go->AddComponent<engine::TextRenderer>();
                    label->text = "level 12";
                    label->fontSize = 0.8f;
                    label->color = Color(0.15f, 0.2f, 0.35f, 1);
                  }},
        SceneCase{"labels_over_a_backdrop",
                  [](World& w) {
                    Sprite(w, "Sky", {0, 0}, {6.3f, 8.5f})->sortingOrder = -10;
                    for (auto [text, y, color] : {std::tuple{"passes: 12", 1.5f, Color(0.18f, 0.62f, 0.38f, 1)},
                                                  std::tuple{"关卡 7", -1.0f, Color::White()}}) {
                      auto* go = w.CreateGameObject("Label");
                      go->transform().SetPosition({0, y, 0});
                      auto* label = go->AddComponent<engine::TextRenderer>();
                      label->text = text;
                      label->fontSize = 0.73f;
                      label->color = color;
                      label->bold = true;
                    }
                  }}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
