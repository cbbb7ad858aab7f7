// The World the game runs in. Game code reaches the engine through here (the managers are the
// game's own singletons; the engine itself keeps no globals).
#pragma once

namespace engine {
class World;
}

namespace game {

engine::World& World();
bool HasWorld();
// Set by the app (or a test fixture) before any game component is created.
void SetWorld(engine::World* world);

}  // namespace game
