#include <cstdio>

#include "app/game_host.h"
#include "app/runner.h"
#include "app/script_player.h"
#include "engine/core/time.h"
#include "engine/render/window.h"

namespace app {

int RunWindow(const Options& options) {
  GameHost host(options);
  std::string error;
  if (!host.Start(false, error)) {
    std::fprintf(stderr, "longreach: %s\n", error.c_str());
    return 2;
  }
  engine::World& world = host.world();
  engine::RealClock clock;
  Screenshots shots(host, options.screenshots);
  // The window presents with vsync; the frame time is whatever the real clock measured.
  while (host.window() && host.window()->PollEvents()) {
    world.Step(clock.Tick());
    if (!shots.Take(world.time().unscaledTime, error)) std::fprintf(stderr, "longreach: %s\n", error.c_str());
    if (options.seconds && world.time().unscaledTime >= *options.seconds) break;
  }
  host.Finish();
  return 0;
}

}  // namespace app
