#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/game_host.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/script_player.h"
#include "engine/core/log.h"

namespace app {

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr double kDefaultSeconds = 10.0;
constexpr double kAfterScript = 2.0;

int Fail(const std::string& line) {
  std::fprintf(stderr, "longreach: %s\n", line.c_str());
  return 2;
}
}  // namespace

int RunHeadless(const Options& options) {
  std::optional<Script> script;
  if (!options.scriptFile.empty()) {
    std::ifstream in(options.scriptFile, std::ios::binary);
    if (!in) return Fail("cannot read the script '" + options.scriptFile + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    script = ParseScript(ss.str(), options.scriptFile, error);
    if (!script) return Fail(error);
  }

  GameHost host(options);
  std::string error;
  if (!host.Start(true, error)) return Fail(error);
  engine::World& world = host.world();

  // An explicit --seconds is the length of the run (a script may want to watch the end of a
  // level well after its last touch); otherwise the run ends 2 s after the script's last action.
  double seconds = options.seconds ? *options.seconds : script ? script->endTime() + kAfterScript : kDefaultSeconds;
  auto frames = static_cast<long long>(seconds / kFrame + 0.5);

  ScriptPlayer player(world, script ? &*script : nullptr);
  Screenshots shots(host, options.screenshots);
  for (long long f = 0; f < frames; ++f) {
    double now = static_cast<double>(f) * kFrame;
    if (!player.Apply(now, error)) {
      host.Finish();
      return Fail(error);
    }
    host.Step(kFrame);
    if (!shots.Take(world.time().unscaledTime, error)) return Fail(error);
    if (player.quitRequested() || host.quitRequested()) break;
  }
  if (!shots.TakeRemaining(error)) return Fail(error);
  host.Finish();
  return 0;
}

}  // namespace app
