// A whole headless frame of the engine sandbox: update, tweens, physics and (optionally) drawing
// to the software surface, as the runner does it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "app/game_host.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace {

// Returns null when the host does not start, which both benchmarks turn into a skip.
std::unique_ptr<app::GameHost> MakeSandbox() {
  engine::log::SetEcho(false);
  app::Options o;
  o.headless = true;
  o.sandbox = "figure";
  // The process id in the name gives each running benchmark process its own data directory.
  o.dataDir = (std::filesystem::temp_directory_path() / ("lr_bench_frame_" + std::to_string(::getpid()))).string();
  auto host = std::make_unique<app::GameHost>(o);
  std::string error;
  if (!host->Start(true, error)) return nullptr;
  for (int i = 0; i < 60; ++i) host->world().Step(1.0 / 60);  // settle, warm the caches
  return host;
}

// The host is built and stepped for one game second before the timed loop, so start-up stays out
// of the result.
void BM_SandboxFrameNoDraw(benchmark::State& state) {
  auto host = MakeSandbox();
  if (!host) {
    state.SkipWithError("the sandbox did not start (run from the repository root)");
    return;
  }
  for (auto _ : state) host->world().Step(1.0 / 60);
}
BENCHMARK(BM_SandboxFrameNoDraw)->Unit(benchmark::kMicrosecond);

// The same step followed by an explicit RenderFrame; the gap to the result without drawing is
// roughly the cost of drawing.
void BM_SandboxFrameWithDraw(benchmark::State& state) {
  auto host = MakeSandbox();
  if (!host) {
    state.SkipWithError("the sandbox did not start (run from the repository root)");
    return;
  }
  auto* render = host->world().Get<engine::RenderSystem>();
  for (auto _ : state) {
    host->world().Step(1.0 / 60);
    render->RenderFrame();
  }
}
BENCHMARK(BM_SandboxFrameWithDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
