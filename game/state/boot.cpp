#include "game/state/boot.h"

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/state/game_manager.h"

namespace game {

void RegisterGameComponents(engine::TypeRegistry& types) {
  types.Register<GameManager>("GameManager").Field("IsUnlockAllLevel", &GameManager::IsUnlockAllLevel);
}

void BuildFirstScene(engine::World& world) {
  world.CreateGameObject("GameManager")->AddComponent<GameManager>();
}

void TraceState(engine::World& world) {
  engine::TraceLine(world.trace(), "state")
      .Int("CurrentLevel", GameManager::CurrentLevel)
      .Int("BiggestPlayLevel", GameManager::BiggestPlayLevel)
      .Int("Coin", GameManager::Coin)
      .Int("Hint", GameManager::Hint);
}

void ResetGameState() { GameManager::ResetForTests(); }

}  // namespace game
