#include "game/support/runtime.h"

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

}  // namespace game
