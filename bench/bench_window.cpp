// The game window from nothing to its first drawn frame: SDL's video start, the window, the
// renderer (software where the only OpenGL would be a software rasteriser), the first scene and
// its first frame. Needs a display; on a machine without one run it under a virtual one:
//
//   xvfb-run -s "-screen 0 1366x768x24" build/release/bench/bench_window
//
// An X server resets itself when its last client leaves, and the next one to connect waits out
// the reset (50 ms and more on a virtual display). A game starts on a display other programs
// use, so the bench holds a connection of its own for the whole run: each start then costs what
// the first one does.
#include <benchmark/benchmark.h>
#if LR_BENCH_HOLD_DISPLAY
#include <xcb/xcb.h>
#endif

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_host.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace {

// The process's peak resident memory in MB (VmHWM), 0 where it cannot be read.
double PeakResidentMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

void BM_FirstWindowFrame(benchmark::State& state) {
  engine::log::SetEcho(false);
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run it under xvfb-run)");
    return;
  }
#if LR_BENCH_HOLD_DISPLAY
  struct HeldDisplay {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ~HeldDisplay() { xcb_disconnect(c); }
  } held;
#endif
  app::Options o;
  o.dataDir = (std::filesystem::temp_directory_path() / ("lr_bench_window_" + std::to_string(::getpid()))).string();
  bool software = false;
  for (auto _ : state) {
    app::GameHost host(o);
    std::string error;
    if (!host.Start(false, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    host.Step(1.0 / 60);  // the first frame, drawn and presented
    software = host.window()->softwareDrawing();
    state.PauseTiming();
    host.Finish();
    state.ResumeTiming();
  }
  state.counters["software"] = software ? 1 : 0;
  state.counters["peak_MB"] = PeakResidentMb();
  std::filesystem::remove_all(o.dataDir);
}
BENCHMARK(BM_FirstWindowFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
