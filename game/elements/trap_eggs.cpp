#include "game/elements/trap_eggs.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"
#include "game/elements/hazard_release.h"
#include "game/support/sound_manager.h"

void TrapEggs::Awake() {
  isActivated = true;
  trapType = TrapType::Eggs;
  body = gameObject()->GetComponent<engine::Rigidbody2D>();
}

void TrapEggs::ActiveTrap() {
  isActivated = false;
  SoundManager::PlayEffect("sfx_bomb");
  hazard_release::Stop(body.get());
  // Hidden, not destroyed: the hit's revive offer and loss are delayed calls owned by this trap,
  // and destroying the egg now would cancel them and leave the level hanging.
  gameObject()->SetActive(false);
}

void TrapEggs::Deactivate() { isActivated = false; }

void TrapEggs::StartDestroy() { hazard_release::Start(*this, body.get()); }
