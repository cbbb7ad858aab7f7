/*
 * Keeps a plain, non-owning pointer to the current world and serves the engine's services from it.
 * Prefs, Tweens and Delay go through World(), which aborts the process while the pointer is null,
 * so SetWorld has to come first.
 */
#include "game/support/runtime.h"

#include "engine/core/world.h"
#include "engine/store/preferences.h"
#include "engine/tween/tweens.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace game {

namespace {
engine::World* g_world = nullptr;
}

engine::World& World() {
  if (!g_world) {
    std::fprintf(stderr, "game: no world set before game code ran\n");
    std::abort();
  }
  return *g_world;
}

bool HasWorld() { return g_world != nullptr; }

void SetWorld(engine::World* world) { g_world = world; }

engine::Preferences& Prefs() {
  engine::World& w = World();
  // A store already added to the world wins; the default is created only when the lookup finds
  // none.
  if (auto* p = w.Get<engine::Preferences>()) return *p;
  return w.AddService<engine::Preferences>();
}

engine::Tweens& Tweens() {
  engine::World& w = World();
  if (auto* t = w.Get<engine::Tweens>()) return *t;
  return w.AddService<engine::Tweens>(w);
}

void Delay(float seconds, std::function<void()> fn, bool realTime) {
  Tweens().DelayedCall(seconds, std::move(fn), realTime);
}

}  // namespace game
