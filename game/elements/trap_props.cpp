/*
 * Three traps arm themselves in Awake, and each switches or fades its linked scene objects as it
 * disarms. An empty link is skipped when switching on or off.
 */
#include "game/elements/trap_props.h"

#include "engine/core/game_object.h"
#include "game/support/utils.h"

namespace {
constexpr float kFade = 0.2f;
}

void TrapFire::Awake() {
  isActivated = true;
  trapType = TrapType::Fire;
}

void TrapFire::Deactivate() {
  isActivated = false;
  if (auto* f = fire.get()) f->SetActive(false);
}

void TrapBoxing::Awake() {
  isActivated = true;
  trapType = TrapType::Boxing;
}

void TrapBoxing::Deactivate() {
  isActivated = false;
  Utils::FadeHide(container.get(), kFade);
}

void TrapHive::Awake() {
  isActivated = true;
  trapType = TrapType::Hive;
  // Puts both pictures in their starting state, so the cross-fade in ActiveTrap begins from the
  // quiet hive alone.
  if (auto* b = be.get()) b->SetActive(true);
  if (auto* a = active.get()) a->SetActive(false);
}

void TrapHive::ActiveTrap() {
  Utils::FadeHide(be.get(), kFade);
  Utils::FadeShow(active.get(), kFade);
  isActivated = false;
}
