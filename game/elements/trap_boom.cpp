/*
 * Runs a bomb from its looping fuse to a blast that plays once. Contact disarms it, turns its
 * collider off and blasts at once, while a drop hands its body and the blast, as a callback, to
 * hazard_release.
 */
#include "game/elements/trap_boom.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/character/player_controller.h"
#include "game/elements/hazard_release.h"
#include "game/elements/level_host.h"
#include "game/support/sound_manager.h"

void TrapBoom::Awake() {
  isActivated = true;
  trapType = TrapType::Boom;
  ignoreInpact = false;
  if (skeleton) skeleton->AnimationState().SetAnimation(0, kIdle, true);
}

void TrapBoom::Explode() {
  if (skeleton) skeleton->AnimationState().SetAnimation(0, kExplode, false);
}

void TrapBoom::ActiveTrap() {
  isActivated = false;
  SoundManager::PlayEffect("sfx_bomb");
  if (collider) collider->SetEnabled(false);
  Explode();
  LevelHost* host = LevelHost::Current();
  if (PlayerController* player = host ? host->Player() : nullptr) player->PlayHead("z-lose3", false);
}

// Clears only the flag; the fuse animation and the collider stay as they were.
void TrapBoom::Deactivate() { isActivated = false; }

void TrapBoom::StartDestroy() {
  engine::Handle<TrapBoom> self = this;
  hazard_release::Start(*this, gameObject()->GetComponent<engine::Rigidbody2D>(), [self] { self->Explode(); });
}
