// How the game starts inside a World: its component types, its first scene, and the state line
// the headless runner writes at the end of a run.
#pragma once

namespace engine {
class World;
class TypeRegistry;
}  // namespace engine

namespace game {

void RegisterGameComponents(engine::TypeRegistry& types);
// Every component type a prefab of the game may name: the engine modules' and the game's.
void RegisterAllComponents(engine::TypeRegistry& types);
// The objects of the first scene: the game-state manager and whatever starts play.
void BuildFirstScene(engine::World& world);
// One `state` trace line with the game state as it stands.
void TraceState(engine::World& world);
// Clears every manager's class-level state (between tests, or before a second World).
void ResetGameState();

}  // namespace game
