/*
 * Connects the game's state to the engine: it registers the component types with the fields that
 * can be set by name, creates the object holding GameManager, and writes or resets the shared
 * state. Types should be registered before anything looks them up by name.
 */
#include "game/state/boot.h"

#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/state/game_manager.h"
#include "game/play/register_play.h"
#include "game/support/sound_manager.h"
#include "engine/audio/audio_source.h"

namespace game {

void RegisterGameComponents(engine::TypeRegistry& types) {
  // Each string is paired with a member pointer, so renaming a member leaves the registered name
  // as it was.
  types.Register<GameManager>("GameManager").Field("IsUnlockAllLevel", &GameManager::IsUnlockAllLevel);
  types.Register<SoundManager>("SoundManager")
      .Field("listMusicGamePlay", &SoundManager::listMusicGamePlay)
      .Field("listMusicMainMenu", &SoundManager::listMusicMainMenu)
      .Field("listMusicSelectLevel", &SoundManager::listMusicSelectLevel)
      .Field("listDialogWin", &SoundManager::listDialogWin)
      .Field("listDialogLose", &SoundManager::listDialogLose)
      .Field("audioSource", &SoundManager::audioSource)
      .Field("backgroundSound", &SoundManager::backgroundSound)
      .Field("winSound", &SoundManager::winSound)
      .Field("loseSound", &SoundManager::loseSound);
  RegisterPlayComponents(types);
}

void BuildFirstScene(engine::World& world) {
  world.CreateGameObject("GameManager")->AddComponent<GameManager>();
}

// Reads class-level values, so it needs no GameManager instance; before Init has run they are all
// 0.
void TraceState(engine::World& world) {
  engine::TraceLine(world.trace(), "state")
      .Int("CurrentLevel", GameManager::CurrentLevel)
      .Int("BiggestPlayLevel", GameManager::BiggestPlayLevel)
      .Int("Coin", GameManager::Coin)
      .Int("Hint", GameManager::Hint);
}

void ResetGameState() { GameManager::ResetForTests(); }

}  // namespace game
