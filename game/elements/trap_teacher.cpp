/*
 * Runs two catchers that share a pattern: an idle loop from Awake, then either a catch or a win
 * reaction, each played through a delayed call. The catch disarms at once and poses the character
 * 0.1 s later, while the win reaction waits for delayTime.
 */
#include "game/elements/trap_teacher.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "game/support/sound_manager.h"
#include "game/support/utils.h"

namespace {
constexpr float kCatchDelay = 0.1f;
constexpr float kFade = 0.2f;
// Where the caught character stands: to the grown-up's left, a little up.
constexpr engine::Vec2 kCaughtOffset{-1.6f, 0.8f};
constexpr const char* kCaughtPose = "z-02-1-lose";
}  // namespace

void TrapTeacher::Awake() {
  isActivated = true;
  trapType = TrapType::Teacher;
  SetTimeScale(1);
  PlayLoop(animBe);
}

void TrapTeacher::ActiveTrap() {
  isActivated = false;
  SetTimeScale(0);
  After(kCatchDelay, [this] {
    PlayLoop(animLose);
    SoundManager::PlayEffect("sfx_Trap_lvl2");
    PoseCharacter(Beside(kCaughtOffset), kCaughtPose);
  });
}

void TrapTeacher::Deactivate() {
  // The flag drops inside the delayed call, so the trap stays armed until delayTime has passed,
  // 0.5 s by default.
  After(delayTime, [this] {
    isActivated = false;
    SetTimeScale(1);
    PlayLoop(animWin);
  });
}

void TrapFather::Awake() {
  isActivated = true;
  trapType = TrapType::Father;
  SetTimeScale(1);
  PlayLoop(animBe);
  if (auto* h = hide.get()) h->SetActive(true);
}

void TrapFather::ActiveTrap() {
  isActivated = false;
  SetTimeScale(1);
  After(kCatchDelay, [this] {
    PlayLoop(animLose);
    PoseCharacter(Beside(kCaughtOffset), kCaughtPose);
    SoundManager::PlayEffect("sfx_lose_lvl8");
  });
  // Starts outside the delayed call: the cover is already halfway through its 0.2 s fade when the
  // catch plays at 0.1 s.
  Utils::FadeHide(hide.get(), kFade);
}

void TrapFather::Deactivate() {
  After(delayTime, [this] {
    isActivated = false;
    SetTimeScale(1);
    if (auto* s = skeleton.get()) {
      engine::Vec3 scale = s->transform().localScale();
      // Mirrors the figure and keeps its size, for example 1 becomes -1; running this twice would
      // turn it back.
      scale.x = -scale.x;
      s->transform().SetLocalScale(scale);
    }
    PlayLoop(animWin);
    Utils::FadeHide(hide.get(), kFade);
  });
}
