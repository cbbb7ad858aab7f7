/*
 * Swaps a native between three looks, each an animation plus one of three objects. Contact catches
 * the character through DoloseTrap, while a stone starts two delayed calls. Both paths clear the
 * flag first, so a native hit by a stone is already disarmed while its new look is pending.
 */
#include "game/elements/trap_native.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/character/player_controller.h"
#include "game/elements/level_host.h"
#include "game/elements/move_object.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/support/utils.h"

void TrapNative::Awake() {
  isActivated = true;
  trapType = TrapType::Native;
  Play(animBe);
  Show(true, false, false);
}

// An empty name leaves the current animation running.
void TrapNative::Play(const std::string& name) {
  if (skeleton && !name.empty()) skeleton->AnimationState().SetAnimation(0, name, true);
}

void TrapNative::Show(bool be, bool lose, bool active) {
  if (Be) Be->SetActive(be);
  if (Lose) Lose->SetActive(lose);
  if (Active) Active->SetActive(active);
}

void TrapNative::ActiveTrap() {
  isActivated = false;
  SoundManager::PlayEffect("sfx_lose_lvl136");
  Play(animLose);
  LevelHost* host = LevelHost::Current();
  if (PlayerController* player = host ? host->Player() : nullptr) {
    // Without posLose the character is posed at the trap's own position.
    engine::Vec2 at = posLose ? posLose->transform().position().xy() : transform().position().xy();
    player->DoloseTrap(at, playerAnimation, true, false);
  }
  Show(false, false, true);
}

void TrapNative::Deactivate() { isActivated = false; }

void TrapNative::Pause(bool value) {
  if (skeleton) skeleton->timeScale = value ? 0.0f : 1.0f;
}

void TrapNative::ActionStone() {
  if (!isActivated) return;  // knocked out once only
  isActivated = false;
  engine::Handle<TrapNative> self = this;
  engine::Tweens& tweens = game::Tweens();
  // Both delays count from the hit, not from each other: the patrol goes on until 0.3 s, and the
  // fade runs from 1.5 s to 2.0 s.
  tweens.DelayedCall(
      self, kKnockOut,
      [self] {
        if (auto* patrol = self->move.get()) patrol->StopMove();
        SoundManager::PlayEffect("sfx_136_Native");
        self->Play(self->animWin);
        self->Show(false, true, false);
      },
      true);
  tweens.DelayedCall(self, kFadeAt, [self] { Utils::FadeHide(self->gameObject(), kFade); }, true);
}
