// Frame cost of the headless renderer: a play-sized scene, each kind of draw on its own, and
// building thick lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/geometry.h"
#include "engine/render/headless_surface.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"

namespace {

using namespace engine;

std::filesystem::path PictureDir() {
  auto dir = std::filesystem::temp_directory_path() / "lr_bench_render";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Node.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                     "<circle cx='20' cy='20' r='16' fill='#8a8f99'/></svg>";
  std::ofstream(dir / "Back.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='540' height='960'>"
                                     "<rect width='540' height='960' fill='#fff7eb'/></svg>";
  // A sky: opaque, larger than the screen, at a size that is not one of its raster buckets.
  std::ofstream(dir / "Sky.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='1080' height='1920'>"
                                    "<rect width='1080' height='1920' fill='#fff4e3'/>"
                                    "<rect width='1080' height='640' fill='#cfeeff'/>"
                                    "<ellipse cx='220' cy='300' rx='150' ry='55' fill='#ffffff'/></svg>";
  return dir;
}

// A 540x960 headless world whose camera sees 17.8 units top to bottom, as the sandbox's does.
struct Scene {
  World world;
  RenderSystem* render = nullptr;
  Scene() {
    log::SetEcho(false);
    world.AddService<AssetDatabase>(std::vector<std::filesystem::path>{PictureDir()});
    render = &world.AddService<RenderSystem>(world, HeadlessSurface::Create());
    render->SetAutoRender(false);
    world.CreateGameObject("Camera")->AddComponent<Camera>()->orthographicSize = 8.9f;
  }
  SpriteRenderer* Sprite(const char* picture, Vec2 at, Vec2 size, float degrees = 0) {
    auto* go = world.CreateGameObject(picture);
    go->transform().SetPosition({at.x, at.y, 0});
    go->transform().SetRotation(degrees);
    auto* s = go->AddComponent<SpriteRenderer>();
    s->picture = picture;
    s->size = size;
    return s;
  }
  void Run(benchmark::State& state) {
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60), render->RenderFrame();  // rasters settle
    for (auto _ : state) {
      world.Step(1.0 / 60);
      render->RenderFrame();
    }
  }
};

// 540x960: a background, 30 sprites, two arms and a laser, 200 particles and a label.
void BM_HeadlessPlayFrame(benchmark::State& state) {
  log::SetEcho(false);
  World world;
  world.AddService<AssetDatabase>(std::vector<std::filesystem::path>{PictureDir()});
  auto& render = world.AddService<RenderSystem>(world, HeadlessSurface::Create());
  auto* cam = world.CreateGameObject("Camera")->AddComponent<Camera>();
  cam->orthographicSize = 8;
  auto* back = world.CreateGameObject("Back")->AddComponent<SpriteRenderer>();
  back->picture = "Back";
  back->size = {9, 16};
  back->sortingOrder = -10;
  for (int i = 0; i < 30; ++i) {
    auto* s = world.CreateGameObject("Node")->AddComponent<SpriteRenderer>();
    s->picture = "Node";
    s->size = {0.6f, 0.6f};
    s->transform().SetPosition({static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) * 2 - 4, 0});
  }
  for (float side : {-1.0f, 1.0f}) {
    auto* arm = world.CreateGameObject("Arm")->AddComponent<LineRenderer>();
    arm->positions = {{side * 2, 3, 0}, {0, 0, 0}};
    arm->SetWidth(0.15f);
    arm->numCapVertices = 4;
  }
  auto* laser = world.CreateGameObject("Laser")->AddComponent<LineRenderer>();
  laser->positions = {{-4, -2, 0}, {1, -6, 0}, {4, -3, 0}};
  laser->SetWidth(0.08f);
  auto* fx = world.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  fx->rateOverTime = 200;
  fx->startLifetime = 1;
  fx->maxParticles = 200;
  auto* label = world.CreateGameObject("Label")->AddComponent<TextRenderer>();
  label->text = "关卡 7";
  for (int i = 0; i < 90; ++i) world.Step(1.0 / 60);  // rasters and particles settle
  for (auto _ : state) world.Step(1.0 / 60);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(render.framesDrawn());
}
BENCHMARK(BM_HeadlessPlayFrame)->Unit(benchmark::kMillisecond);

// Only the sky, 10.8 x 19.2 units: a little larger than the screen, scaled from its raster.
void BM_FullScreenPicture(benchmark::State& state) {
  Scene scene;
  scene.Sprite("Sky", {0, 0}, {10.8f, 19.2f});
  scene.Run(state);
}
BENCHMARK(BM_FullScreenPicture)->Unit(benchmark::kMicrosecond);

// Nothing drawn but the camera's background: the cost of a frame's clear.
void BM_EmptyFrame(benchmark::State& state) {
  Scene scene;
  scene.Run(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Eight small pictures turned at an angle, so they go through textured triangles.
void BM_RotatedSprites(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 8; ++i) {
    const float f = static_cast<float>(i);
    scene.Sprite("Node", {static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4)}, {1, 1}, 20 + 10 * f);
  }
  scene.Run(state);
}
BENCHMARK(BM_RotatedSprites)->Unit(benchmark::kMicrosecond);

// 60 fading sparks of 0.05 to 0.2 units, as the sandbox's emitters make.
void BM_Sparks(benchmark::State& state) {
  Scene scene;
  auto* fx = scene.world.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
  fx->rateOverTime = 40;
  fx->startLifetime = MinMax{1.2f, 2.0f};
  fx->startSize = MinMax{0.05f, 0.2f};
  fx->startColor = Color{1, 1, 1, 0.8f};
  fx->colorOverLifetime = true;
  fx->endColor = Color{1, 1, 1, 0};
  fx->shape = ParticleShape::Circle;
  fx->radius = 3;
  scene.Run(state);
}
BENCHMARK(BM_Sparks)->Unit(benchmark::kMicrosecond);

// Three strings 0.08 to 0.14 units wide with round ends, slanting across the screen.
void BM_Strings(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 3; ++i) {
    auto* line = scene.world.CreateGameObject("String")->AddComponent<LineRenderer>();
    float x = static_cast<float>(i) * 2 - 2;
    line->positions = {{x - 1.5f, 4.6f, 0}, {x, 2.4f, 0}};
    line->startWidth = 0.14f;
    line->endWidth = 0.1f;
    line->numCapVertices = 4;
  }
  scene.Run(state);
}
BENCHMARK(BM_Strings)->Unit(benchmark::kMicrosecond);

// A bold title and a small label.
void BM_Labels(benchmark::State& state) {
  Scene scene;
  for (auto [text, y, size] : {std::tuple{"沙盒 · engine sandbox", 7.3f, 0.55f}, std::tuple{"passes: 0", -5.0f, 0.42f}}) {
    auto* go = scene.world.CreateGameObject("Label");
    go->transform().SetPosition({0, y, 0});
    auto* t = go->AddComponent<TextRenderer>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
  }
  scene.Run(state);
}
BENCHMARK(BM_Labels)->Unit(benchmark::kMicrosecond);

void BM_LineMesh(benchmark::State& state) {
  std::vector<LinePoint> pts;
  for (int i = 0; i < state.range(0); ++i)
    pts.push_back({{static_cast<float>(i) * 10, static_cast<float>((i % 2) * 15)}, 8, Color::White()});
  LineStyle style;
  style.capVertices = 4;
  Mesh mesh;
  for (auto _ : state) {
    mesh.Clear();
    AppendLine(mesh, pts, style);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
}
BENCHMARK(BM_LineMesh)->Arg(2)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
