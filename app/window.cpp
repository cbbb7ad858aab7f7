#include <cstdio>

#include "app/game_host.h"
#include "app/runner.h"
#include "app/script_player.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace app {

namespace {
constexpr double kAwayPoll = 0.1;  // how often a window that is away looks for events
}

int RunWindow(const Options& options) {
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
