#include <cstdio>

#include "app/game_host.h"
#include "app/runner.h"
#include "app/script_player.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cmath>

#include "app/screen_mapping.h"
#endif

namespace app {

#if defined(__EMSCRIPTEN__)
namespace {
// The browser owns the loop: it asks for one frame at a time and the page never ends, so what
// the frames use lives on the heap for the page's lifetime.
struct BrowserLoop {
  explicit BrowserLoop(const Options& options) : host(options) {}
  GameHost host;
  engine::RealClock clock;
};

BrowserLoop* theLoop = nullptr;

void BrowserFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  loop->host.window()->PollEvents();
  loop->host.Step(loop->clock.Tick());
}

int RunInBrowser(const Options& options) {
  auto* loop = theLoop = new BrowserLoop(options);
  // A page that watches play (the browser tests do) is handed every trace line as it is written.
  if (EM_ASM_INT({ return Module['onTraceLine'] ? 1 : 0; }))
    loop->host.world().trace().SetListener([](const std::string& line) {
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"  // EM_ASM names its arguments $0...
      EM_ASM({ Module['onTraceLine'](UTF8ToString($0)); }, line.c_str());
#pragma clang diagnostic pop
    });
  std::string error;
  if (!loop->host.Start(false, error) || !loop->host.window()) {
    std::fprintf(stderr, "longreach: %s\n", error.c_str());
    return 2;
  }
  loop->clock = engine::RealClock();  // start-up time is not play time
  emscripten_set_main_loop_arg(BrowserFrame, loop, 0, 1);
  return 0;
}
}  // namespace

// For a page that plays the game (the browser tests): where a world point is on the drawable,
// in pixels from its bottom-left corner, through the main camera (axis 0: x, 1: y; NaN when
// there is no camera).
extern "C" EMSCRIPTEN_KEEPALIVE double lr_world_to_screen(double x, double y, int axis) {
  std::string error;
  auto p = theLoop ? WorldToScreen(theLoop->host.world(), {static_cast<float>(x), static_cast<float>(y)}, error)
                   : std::nullopt;
  return p ? (axis == 0 ? p->x : p->y) : std::nan("");
}
#endif

namespace {
constexpr double kAwayPoll = 0.1;  // how often a window that is away looks for events
}

int RunWindow(const Options& options) {
#if defined(__EMSCRIPTEN__)
  return RunInBrowser(options);
#endif
  GameHost host(options);
  std::string error;
  if (!host.Start(false, error)) {
    std::fprintf(stderr, "longreach: %s\n", error.c_str());
    return host.windowFailed() ? 1 : 2;
  }
  engine::World& world = host.world();
  engine::Window& window = *host.window();
  engine::RealClock clock;
  Screenshots shots(host, options.screenshots);
  // The frame time is whatever the real clock measured. Frames come no faster than the display
  // refreshes, even where vsync is not honoured; while the window is away nothing advances and
  // the loop sleeps between looks at the event queue.
  while (window.PollEvents() && !host.quitRequested()) {
    host.SetSuspended(window.away());
    if (host.suspended()) {
      window.WaitForEvent(kAwayPoll);
      clock.Tick();  // the time away is not played
      if (world.Get<engine::RenderSystem>()->framesDrawn() > 0) window.Present();  // uncovered parts show the game
      continue;
    }
    window.PaceFrame();
    host.Step(clock.Tick());
    if (!shots.Take(world.time().unscaledTime, error)) std::fprintf(stderr, "longreach: %s\n", error.c_str());
    if (options.seconds && world.time().unscaledTime >= *options.seconds) break;
  }
  host.Finish();
  return 0;
}

}  // namespace app
