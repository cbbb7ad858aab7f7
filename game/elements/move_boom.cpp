/*
 * Moves both bombs toward pos2 by the same step each frame, then tests the leading one against the
 * end. On arrival the handles shift by one and a clone of goTemp fills the gap. Start has to
 * resolve go1 and go2 to their TrapBoom components before Update can carry anything.
 */
#include "game/elements/move_boom.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/board/play_flags.h"
#include "game/elements/trap_boom.h"

void MoveBoom::Start() {
  boom1 = go1 ? go1->GetComponent<TrapBoom>() : nullptr;
  boom2 = go2 ? go2->GetComponent<TrapBoom>() : nullptr;
  isMove = true;
}

void MoveBoom::Update() {
  if (!isMove || !PlayFlags::PlayingNotEnding() || !pos2) return;
  float step = kSpeed * world().time().deltaTime;
  Carry(boom1.get(), step);
  Carry(boom2.get(), step);
  TrapBoom* last = boom2.get();
  if (!last) return;
  engine::Vec2 end = pos2->transform().position().xy();
  if (engine::Vec2::Distance(last->transform().position().xy(), end) >= kAtEnd) return;
  last->StartDestroy();
  // boom1 must be passed on before it is overwritten, or the bomb still riding would no longer be
  // carried.
  boom2 = boom1;
  boom1 = NewBomb();
}

void MoveBoom::Carry(TrapBoom* bomb, float step) {
  if (!bomb) return;
  engine::Transform& t = bomb->transform();
  engine::Vec2 p = engine::Vec2::MoveTowards(t.position().xy(), pos2->transform().position().xy(), step);
  t.SetPosition({p.x, p.y, 0});
}

TrapBoom* MoveBoom::NewBomb() {
  if (!goTemp) return nullptr;
  engine::GameObject* bomb = world().Instantiate(goTemp.get(), gameObject());
  if (!bomb) return nullptr;
  // Without pos0 the new bomb enters at the conveyor's own position.
  engine::Vec3 at = pos0 ? pos0->transform().position() : transform().position();
  bomb->transform().SetPosition(at);
  bomb->SetActive(true);
  return bomb->GetComponent<TrapBoom>();
}
