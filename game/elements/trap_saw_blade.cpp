/*
 * Moves a blade back and forth between two marker positions on the physics step. InIt copies the
 * markers into waypoints once, and FixedUpdate then steers by those copies, so a marker moved
 * later has no effect until InIt runs again. Both ways of disarming clear isMove, which stops the
 * stepping.
 */
#include "game/elements/trap_saw_blade.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/board/play_flags.h"
#include "game/elements/shuttle_step.h"
#include "game/elements/spin_tween.h"

void TrapSawBlade::Awake() {
  isActivated = true;
  trapType = TrapType::SawBlade;
  InIt();
}

void TrapSawBlade::InIt() {
  // Emptied first, so that a rebuild does not append a second pair of waypoints.
  Tagets.clear();
  // Without both ends or the blade there is nothing to move.
  if (!pos0 || !pos1 || !Skeleton) {
    isMove = false;
    return;
  }
  Tagets.push_back(pos0->transform().position().xy());
  Tagets.push_back(pos1->transform().position().xy());
  taget = Tagets[1];
  Skeleton->transform().SetPosition({Tagets[0].x, Tagets[0].y, 0});
  index = 0;
  forward = true;
  isMove = true;
  Skeleton->SetActive(true);
}

void TrapSawBlade::FixedUpdate() {
  if (!PlayFlags::PlayingNotEnding() || !isActivated || !isMove) return;
  engine::GameObject* blade = Skeleton.get();
  if (!blade || Tagets.size() < 2) return;
  engine::Transform& t = blade->transform();
  shuttle::FaceTowards(t, taget);
  engine::Vec2 p = t.position().xy();
  shuttle::Arrive(Tagets, index, forward, taget, p);
  // MoveTowards does not overshoot: with a 0.02 s step the blade moves at most 0.02 units.
  p = engine::Vec2::MoveTowards(p, taget, kSpeed * world().time().fixedDeltaTime);
  t.SetPosition({p.x, p.y, 0});
}

void TrapSawBlade::ActiveTrap() {
  isActivated = false;
  isMove = false;
}

void TrapSawBlade::Deactivate() {
  isActivated = false;
  isMove = false;
  if (!Skeleton) return;
  if (auto* spin = Skeleton->GetComponentInChildren<SpinTween>(true)) spin->Pause();
}
