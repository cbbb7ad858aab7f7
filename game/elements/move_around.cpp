#include "game/elements/move_around.h"

#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/elements/trap.h"
#include "game/support/runtime.h"

// Without its trap the carrier has nothing to spin for.
bool MoveAround::Armed() const {
  const Trap* t = trap.get();
  return t && t->isActivated;
}

void MoveAround::Move() {
  engine::Handle<MoveAround> self = this;
  sequence = game::Tweens()
                 .RotateLocal(gameObject(), transform().localRotation() + 360, kTurnSeconds)
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([self] {
                   // Disarmed exactly as the turn ends: no further turn.
                   if (self && self->Armed()) self->Move();
                 });
}

void MoveAround::Update() {
  if (!Armed()) sequence.Pause();
}
