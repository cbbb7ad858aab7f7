/*
 * Plays a break sound at once, then schedules the particle start and the removal of the object.
 */
#include "game/support/fx_player.h"

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"

void FxPlayer::Play(float timeDelay, float timeDetroy) {
  SoundManager::PlayEffect("sfx_TRAP_BREAK");
  engine::Handle<FxPlayer> self = this;
  game::Tweens().DelayedCall(self, timeDelay, [self] {
    if (auto* p = self->particle.get()) p->Play();
  }, true);
  // Counted from the call to Play, not from the particle start: delays of 0.01 and 2 leave the
  // particles about 1.99 s.
  game::Tweens().DelayedCall(self, timeDetroy, [self] { self->world().Destroy(self->gameObject()); }, true);
}
