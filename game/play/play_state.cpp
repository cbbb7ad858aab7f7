/*
 * Answers whether play is running and whether hands may be dragged from the current
 * GameController's flags, and passes sounds on if a manager exists.
 */
#include "game/play/play_state.h"

#include "game/play/game_controller.h"
#include "game/support/sound_manager.h"

namespace play {

GameController* Controller() { return GameController::Get(); }

bool PlayingNotEnding() {
  GameController* gc = Controller();
  return gc && gc->IsPlaying && !gc->IsEnding;
}

bool HandsFree() { return PlayingNotEnding() && !Controller()->IsLockHande.locked(); }

void PlaySound(const std::string& name) {
  if (auto* sm = SoundManager::Instance()) sm->PlaySoundEffect(name, 1);
}

}  // namespace play
