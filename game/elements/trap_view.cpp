/*
 * Reveals the watcher and poses the character shortly after being sprung; standing down hides both
 * of its objects and disables its collider.
 */
#include "game/elements/trap_view.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "game/support/planar.h"
#include "game/support/sound_manager.h"

void TrapView::Awake() {
  isActivated = true;
  trapType = TrapType::View;
}

void TrapView::ActiveTrap() {
  After(0.1f, [this] {
    if (auto* p = poseActive.get()) p->SetActive(true);
    SoundManager::PlayEffect("sfx_lose_lvl126");
    if (auto* p = posLose.get()) PoseCharacter(Planar(p), playerAnimation);
  });
  // Runs before the delayed call above, so the trap is already disarmed when the pose appears.
  isActivated = false;
}

void TrapView::Deactivate() {
  isActivated = false;
  if (auto* p = poseActive.get()) p->SetActive(false);
  if (auto* v = view.get()) v->SetActive(false);
  if (auto* c = collider.get()) c->SetEnabled(false);
}
