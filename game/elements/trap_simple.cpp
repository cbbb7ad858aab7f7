/*
 * Arms four kinds of trap, each in its own Awake with its own trapType. TrapNormal2 also starts
 * and ends an effect on the character, found through the current level host.
 */
#include "game/elements/trap_simple.h"

#include "game/character/player_controller.h"
#include "game/elements/level_host.h"

namespace {
PlayerController* Character() {
  LevelHost* host = LevelHost::Current();
  return host ? host->Player() : nullptr;
}
}  // namespace

void TrapNormal::Awake() {
  isActivated = true;
  trapType = TrapType::Normal;
}

void TrapSpring::Awake() {
  isActivated = true;
  trapType = TrapType::Springs;
}

void TrapSpider::Awake() {
  isActivated = true;
  trapType = TrapType::Spider;
}

void TrapNormal2::Awake() {
  isActivated = true;
  trapType = TrapType::Normal2;
}

void TrapNormal2::ActiveTrap() {
  // With no host or no player the effect is skipped, but the trap still disarms.
  if (PlayerController* p = Character()) p->BodyInPact();
  isActivated = false;
}

void TrapNormal2::Deactivate() {
  if (PlayerController* p = Character()) p->UnBodyInPact();
  isActivated = false;
}
