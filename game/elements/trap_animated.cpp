/*
 * Drives a trap's skeleton through its time scale and looping track 0 animations; without a
 * skeleton each call does nothing.
 */
#include "game/elements/trap_animated.h"

#include "engine/anim/skeleton_animation.h"

void TrapAnimated::Pause(bool enable) { SetTimeScale(enable ? 0.0f : 1.0f); }

void TrapAnimated::SetTimeScale(float value) {
  if (auto* s = skeleton.get()) s->timeScale = value;
}

void TrapAnimated::PlayLoop(const std::string& name) {
  if (auto* s = skeleton.get()) s->AnimationState().SetAnimation(0, name, true);
}
