// The World the game runs in. Game code reaches the engine through here (the managers are the
// game's own singletons; the engine itself keeps no globals).
#pragma once

#include <functional>

namespace engine {
class World;
class Tweens;
class Preferences;
}

namespace game {

engine::World& World();
bool HasWorld();
// Set by the app (or a test fixture) before any game component is created.
void SetWorld(engine::World* world);

// The world's preferences store (an unopened, in-memory one when none was added).
engine::Preferences& Prefs();
// The world's tween scheduler (added on first use).
engine::Tweens& Tweens();
// A delayed call: game time (scaled, stops while the time scale is 0) unless `realTime`.
void Delay(float seconds, std::function<void()> fn, bool realTime = false);

}  // namespace game
