#include "game/elements/shuttle.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/board/play_flags.h"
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
  if (engine::Vec2::Distance(Where(), taget) < kArrived) Arrive();
  if (!isMove) return;
  StepTo(engine::Vec2::MoveTowards(Where(), taget, speed * world().time().deltaTime));
}

void Shuttle::Arrive() {
  const int last = static_cast<int>(Tagets.size()) - 1;
  if (forward) {
    ++index;
    if (index >= last) {
      index = last;
      Snap(Tagets[static_cast<size_t>(last)]);
      taget = Tagets[static_cast<size_t>(last - 1)];
      forward = false;
      if (StopsAfterOneLeg()) isMove = false;
    } else {
      taget = Tagets[static_cast<size_t>(index + 1)];
    }
    return;
  }
  --index;
  if (index <= 0) {
    index = 0;
    Snap(Tagets[0]);
    taget = Tagets[1];
    forward = true;
    if (StopsAfterOneLeg()) isMove = false;
  } else {
    taget = Tagets[static_cast<size_t>(index - 1)];
  }
}
