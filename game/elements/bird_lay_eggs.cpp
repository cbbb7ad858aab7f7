/*
 * Hands each launched object to its TrapEggs component, if present.
 */
#include "game/elements/bird_lay_eggs.h"

#include "engine/core/game_object.h"
#include "game/elements/trap_eggs.h"

void BirdLayEggs::Launch(engine::GameObject& egg) {
  if (auto* eggs = egg.GetComponent<TrapEggs>()) eggs->StartDestroy();
}
