/*
 * Cycles on one flag: Update finds `layEggs` set, spawns a copy, clears the flag and books the
 * call that sets it again.
 */
#include "game/elements/hazard_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/board/play_flags.h"
#include "game/support/runtime.h"

void HazardSpawner::Start() { layEggs = true; }

void HazardSpawner::Update() {
  if (!layEggs || !PlayFlags::PlayingNotEnding()) return;
  Spawn();
  // Cleared even when Spawn made nothing, so a missing template waits out the interval like a real
  // spawn instead of retrying on every frame.
  layEggs = false;
  CountDown();
}

void HazardSpawner::Spawn() {
  if (!goTemp) return;
  engine::GameObject* hazard = world().Instantiate(goTemp.get(), gameObject());
  if (!hazard) return;
  engine::Vec3 at = pos0 ? pos0->transform().position() : transform().position();
  hazard->transform().SetPosition(at);
  hazard->SetActive(true);
  Launch(*hazard);
}

void HazardSpawner::CountDown() {
  engine::Handle<HazardSpawner> self = this;
  game::Tweens().DelayedCall(
      self, Interval(),
      [self] {
        if (PlayFlags::PlayingNotEnding()) self->layEggs = true;
      },
      true);
}
