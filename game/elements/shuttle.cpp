#include "game/elements/shuttle.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/board/play_flags.h"
#include "game/elements/shuttle_step.h"
#include "game/support/planar.h"
#include "game/support/runtime.h"

void Shuttle::InIt() {
  const engine::GameObject* a = pos0.get();
  const engine::GameObject* b = pos1.get();
  // A missing marker leaves the object where it stands at that end.
  engine::Vec2 here = transform().position().xy();
  Tagets = {a ? Planar(a) : here, b ? Planar(b) : here};
  index = 0;
  taget = Tagets[1];
  Snap(Tagets[0]);
  forward = true;
  isMove = false;
  engine::Handle<Shuttle> self = this;
  game::Tweens().DelayedCall(self, delayStart, [self] { self->isMove = true; }, true);
}

void Shuttle::Update() {
  if (!isMove || !PlayFlags::PlayingNotEnding() || Tagets.size() < 2) return;
  if (isFacing) Face();
  Arrive();
  if (!isMove) return;
  StepTo(engine::Vec2::MoveTowards(Where(), taget, speed * world().time().deltaTime));
}

void Shuttle::Arrive() {
  engine::Vec2 at = Where();
  const bool wasForward = forward;
  if (!shuttle::Arrive(Tagets, index, forward, taget, at) || forward == wasForward) return;
  // An end of the track: onto it exactly, and a one-leg shuttle stops there.
  Snap(at);
  if (StopsAfterOneLeg()) isMove = false;
}
