// Frame cost of the headless renderer on a play-sized scene, and of building thick lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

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

// 540x960: a background, 30 sprites, two arms and a laser, 200 particles and a label.
void BM_HeadlessPlayFrame(benchmark::State& state) {
  log::SetEcho(false);
  auto dir = std::filesystem::temp_directory_path() / "lr_bench_render";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Node.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                     "<circle cx='20' cy='20' r='16' fill='#8a8f99'/></svg>";
  std::ofstream(dir / "Back.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='540' height='960'>"
                                     "<rect width='540' height='960' fill='#fff7eb'/></svg>";
  World world;
  world.AddService<AssetDatabase>(std::vector<std::filesystem::path>{dir});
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
